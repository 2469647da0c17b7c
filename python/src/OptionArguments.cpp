// The keyword options of norvane.test and norvane.test_files.
#include "OptionArguments.h"

#include <array>
#include <functional>
#include <string>

#include "NumpyArrays.h"

namespace norvane::python {

namespace {

using Setter = std::function<void(engine::TestOptions&, const py::handle&, const std::string&)>;

// Ties an option's keyword to the setter that checks its value and writes it to the matching
// field. The setter gets the name as well, for its error texts only.
struct OptionRule {
    const char* name;
    Setter set;
};

// Never returns, so a caller goes on after it as if its type check had passed, with no else
// branch.
[[noreturn]] void wrongType(const std::string& name, const char* expected)
{
    throw py::value_error("option " + name + " must be " + expected);
}

// The abstract number classes, which numpy's scalars are registered with; looked up once and
// kept for the life of the process.
bool isInstance(const py::handle& v, const char* abstractClass)
{
    // The pointer is never deleted, so no static destructor drops a Python reference after the
    // interpreter has shut down.
    static const py::object* numbers = new py::object(py::module_::import("numbers"));
    return py::isinstance(v, numbers->attr(abstractClass));
}

// Python counts True and False as numbers; an option does not.
bool isBool(const py::handle& v)
{
    return PyBool_Check(v.ptr()) || std::string(py::str(py::type::of(v).attr("__name__"))) == "bool_";
}

bool boolValue(const py::handle& v, const std::string& name)
{
    // The numbers 1 and 0 are refused too, although Python would count them as true and false.
    if (!isBool(v)) wrongType(name, "True or False");
    return PyObject_IsTrue(v.ptr()) == 1;
}

bool isReal(const py::handle& v)
{
    // The bool test has to come first: Python's bool is a subclass of int and would pass
    // PyLong_Check. The abstract class is looked up only for values that are neither a Python
    // float nor a Python int.
    return !isBool(v) && (PyFloat_Check(v.ptr()) || PyLong_Check(v.ptr()) || isInstance(v, "Real"));
}

double realValue(const py::handle& v, const std::string& name)
{
    if (!isReal(v)) wrongType(name, "a real number");
    // py::float_ converts as Python's float() does, so 3 arrives as 3.0. No range is checked here;
    // TestOptionsFrom leaves that to OptionsProblem.
    return py::cast<double>(py::float_(py::reinterpret_borrow<py::object>(v)));
}

std::optional<double> optionalReal(const py::handle& v, const std::string& name)
{
    if (v.is_none()) return std::nullopt;
    return realValue(v, name);
}

std::optional<int> optionalWhole(const py::handle& v, const std::string& name)
{
    // None is a valid value and leaves the option unset, which is not the same as 0.
    if (v.is_none()) return std::nullopt;
    if (isBool(v) || !(PyLong_Check(v.ptr()) || isInstance(v, "Integral"))) wrongType(name, "a whole number or None");
    const py::int_ whole(py::reinterpret_borrow<py::object>(v));
    constexpr long long Largest = 100000;
    // The limits are compared as Python integers of unlimited size, so a value such as 10**30 is
    // refused here and never reaches the casts below. Both ends, 0 and 100000, are accepted.
    const bool inRange = whole >= py::int_(0) && whole <= py::int_(Largest);
    if (!inRange) throw py::value_error("option " + name + " must be a whole number from 0 to 100000");
    return static_cast<int>(py::cast<long long>(whole));
}

// Returns the position of the text in `names`, which the setters cast straight to an enum. The
// name tables must therefore keep the order of their enums' values. The comparison is exact, so a
// different case does not match.
template <std::size_t N>
int choice(const py::handle& v, const std::string& name, const std::array<std::string_view, N>& names)
{
    std::string list;
    for (std::string_view n : names) list += (list.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    if (!py::isinstance<py::str>(v)) wrongType(name, ("one of " + list).c_str());
    const std::string text = py::cast<std::string>(v);
    for (std::size_t k = 0; k < N; ++k)
        if (names[k] == text) return static_cast<int>(k);
    throw py::value_error("option " + name + " must be one of " + list + ", not \"" + text + "\"");
}

std::vector<double> frequencies(const py::handle& v, const std::string& name)
{
    // None gives an empty list and a single number a list of one, so 50 becomes {50.0}. The number
    // has to be caught here because RealVector refuses scalars.
    if (v.is_none()) return {};
    if (isReal(v)) return {realValue(v, name)};
    return RealVector(v, "option " + name);
}

const std::array<OptionRule, 11>& rules()
{
    // Built at the first call and shared from then on. The keywords must stay distinct, since
    // TestOptionsFrom searches the table by name, and a new option needs an entry both here and in
    // DefaultOptions.
    static const std::array<OptionRule, 11> table = {{
        {"test",
         [](auto& o, auto& v, auto& n) {
             o.test = static_cast<engine::TestKind>(choice(v, n, engine::TestKindNames));
         }},
        {"mode",
         [](auto& o, auto& v, auto& n) { o.model = static_cast<engine::Model>(choice(v, n, engine::ModelNames)); }},
        {"auto", [](auto& o, auto& v, auto& n) { o.automatic = boolValue(v, n); }},
        {"num_tau", [](auto& o, auto& v, auto& n) { o.numTau = optionalWhole(v, n); }},
        {"tau_per_decade", [](auto& o, auto& v, auto& n) { o.tauPerDecade = realValue(v, n); }},
        {"fmin", [](auto& o, auto& v, auto& n) { o.fmin = optionalReal(v, n); }},
        {"fmax", [](auto& o, auto& v, auto& n) { o.fmax = optionalReal(v, n); }},
        {"exclude", [](auto& o, auto& v, auto& n) { o.excludeFrequencies = frequencies(v, n); }},
        {"capacitance", [](auto& o, auto& v, auto& n) { o.capacitance = boolValue(v, n); }},
        {"inductance", [](auto& o, auto& v, auto& n) { o.inductance = boolValue(v, n); }},
        {"mu_crit", [](auto& o, auto& v, auto& n) { o.muCrit = realValue(v, n); }},
    }};
    return table;
}

std::string optionList()
{
    std::string list;
    for (const OptionRule& rule : rules()) list += (list.empty() ? "" : ", ") + std::string(rule.name);
    return list;
}

}  // namespace

engine::TestOptions TestOptionsFrom(const py::dict& options)
{
    // Starts from the engine's defaults, and each setter overwrites one field, so an option that
    // is not given keeps its default.
    engine::TestOptions result;
    for (const auto& [key, value] : options) {
        const std::string name = py::str(key);
        const OptionRule* rule = nullptr;
        for (const OptionRule& r : rules())
            if (name == r.name) rule = &r;
        if (!rule) throw py::value_error("unknown option " + name + "; the options are " + optionList());
        rule->set(result, value, name);
    }
    // The options are judged together once all are set, so the outcome does not depend on the
    // order of the keywords.
    if (const auto problem = engine::OptionsProblem(result)) throw py::value_error(*problem);
    return result;
}

// Reads most values from a default-made TestOptions, so a change of default in the engine shows up
// here. The None values and the empty tuple are written out by hand and must be kept in step with
// it.
py::dict DefaultOptions()
{
    const engine::TestOptions o;
    py::dict d;
    d["test"] = std::string(engine::TestKindNames.at(static_cast<std::size_t>(o.test)));
    d["mode"] = std::string(engine::ModelNames.at(static_cast<std::size_t>(o.model)));
    d["auto"] = o.automatic;
    d["num_tau"] = py::none();
    d["tau_per_decade"] = o.tauPerDecade;
    d["fmin"] = py::none();
    d["fmax"] = py::none();
    d["exclude"] = py::tuple();
    d["capacitance"] = o.capacitance;
    d["inductance"] = o.inductance;
    d["mu_crit"] = o.muCrit;
    return d;
}

}  // namespace norvane::python
