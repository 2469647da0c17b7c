// norvane.Result and norvane.Criterion.
#include "PythonResult.h"

#include <cmath>
#include <variant>

#include <pybind11/stl.h>

#include "NumpyArrays.h"

namespace norvane::python {

namespace {

constexpr double Percent = 100.0;

// Scales each residual from a fraction to percent, so 0.012 becomes 1.2. An empty list stays
// empty.
std::vector<double> inPercent(const std::vector<double>& fractions)
{
    std::vector<double> out(fractions.size());
    for (std::size_t k = 0; k < fractions.size(); ++k) out[k] = Percent * fractions[k];
    return out;
}

// A real as norvane-kk's JSON writes it: null (None) when it is not finite.
py::object jsonReal(double x)
{
    // Both branches are made py::object because a conditional expression needs one common type.
    return std::isfinite(x) ? py::object(py::float_(x)) : py::object(py::none());
}

// The enum's value is used as an index, so VerdictNames must list the names in the order of the
// enum. A value beyond the table makes at() throw instead of reading past its end.
std::string verdictName(const ResultRecord& r)
{
    return std::string(engine::VerdictNames.at(static_cast<std::size_t>(r.result.summary.verdict)));
}

// Works as verdictName does, on the same TestKindNames table that turns the "test" option into an
// enum, so a result reports the word the option was given as.
std::string testName(const ResultRecord& r)
{
    return std::string(engine::TestKindNames.at(static_cast<std::size_t>(r.result.summary.kind)));
}

// The columns of the engine's one table, as norvane-kk's JSON writes them.
py::dict toDict(const ResultRecord& r)
{
    py::dict d;
    // Keys and their order come from the engine's column table, so a column added there appears in
    // the dictionary without a change here. The key list in the to_dict docstring is written by
    // hand and has to follow.
    for (const engine::ResultColumn& column : engine::ResultColumns()) {
        const engine::ColumnValue value = column.value(r.row);
        py::object item;
        // A column holds text, a whole number or a real. The last branch takes whatever is neither
        // of the first two as a double, so a further kind of value would need its own branch
        // before it, or std::get would throw.
        if (const auto* text = std::get_if<std::string>(&value))
            item = py::str(*text);
        else if (const auto* whole = std::get_if<std::int64_t>(&value))
            item = py::int_(*whole);
        else
            item = jsonReal(std::get<double>(value));
        d[py::str(std::string(column.key))] = item;
    }
    return d;
}

// Works the criteria out anew from the stored result at each access and copies each into its own
// Python object. Changing the returned dictionary therefore leaves the Result as it was, and a
// Criterion can outlive it.
py::dict criteria(const ResultRecord& r)
{
    py::dict d;
    for (const engine::NamedCriterion& c : engine::Criteria(r.result)) d[py::str(std::string(c.name))] = py::cast(c);
    return d;
}

std::string reprOf(const ResultRecord& r)
{
    std::string text = "<norvane.Result " + verdictName(r);
    if (!r.result.summary.reason.empty()) text += " (" + r.result.summary.reason + ")";
    text += ", num_tau=" + std::to_string(r.result.summary.numTau);
    // Python's repr gives the shortest digits that read back as the same number: 1.5e-07 stays
    // 1.5e-07, where std::to_string would print 0.000000. The whole text then looks like
    // <norvane.Result pass, num_tau=12, chi_sq=1.5e-07, noise_pct=0.2>.
    text += ", chi_sq=" + py::cast<std::string>(py::repr(py::float_(r.result.chiSq)));
    text += ", noise_pct=" + py::cast<std::string>(py::repr(py::float_(r.result.summary.noisePct)));
    return text + ">";
}

// Gives a reference into the record held by the Python object, not a copy. The array properties
// depend on this, as their views point at the record's own vectors, so the reference is good only
// while `self` lives.
const ResultRecord& recordOf(const py::object& self)
{
    return self.cast<const ResultRecord&>();
}

void bindCriterion(py::module_& m)
{
    // No constructor is bound, so Python code gets a Criterion only from Result.criteria, and the
    // fields are read-only.
    py::class_<engine::NamedCriterion>(m, "Criterion", "One criterion of the verdict: its value and its limit.")
        .def_property_readonly(
            "name", [](const engine::NamedCriterion& c) { return std::string(c.name); },
            "\"running_mean\", \"largest_residual\" or \"prediction_ratio\".")
        .def_readonly("value", &engine::NamedCriterion::value, "The criterion's value on the residuals.")
        .def_readonly("limit", &engine::NamedCriterion::limit,
                      "The most the value may be for the spectrum to pass (inf: shown for information only).")
        .def_property_readonly("passes", &engine::NamedCriterion::passes, "Whether the value is within its limit.")
        .def("__repr__", [](const engine::NamedCriterion& c) {
            // The numbers go through Python's repr, so an infinite limit reads "inf".
            return "<norvane.Criterion " + std::string(c.name) + " " +
                py::cast<std::string>(py::repr(py::float_(c.value))) + " (limit " +
                py::cast<std::string>(py::repr(py::float_(c.limit))) + ")>";
        });
}

// The getters take the Python object and not the record, because each view needs it as owner: an
// array taken from a result stays valid after the last other reference to that result is gone. The
// vectors must not be resized or replaced once the record is in Python, or existing views would
// point at freed memory. Only `excluded` takes the record directly, since BoolArray makes a new
// array with no tie to it.
void bindArrays(py::class_<ResultRecord>& c)
{
    c.def_property_readonly(
         "frequency", [](const py::object& s) { return ReadOnlyView(recordOf(s).result.frequency, s); },
         "The frequencies (Hz) of the test range, ascending (float64 array).")
        .def_property_readonly(
            "measured", [](const py::object& s) { return ReadOnlyView(recordOf(s).result.measured, s); },
            "The measured impedances over the test range (complex128 array, ohm).")
        .def_property_readonly(
            "model", [](const py::object& s) { return ReadOnlyView(recordOf(s).result.model, s); },
            "The impedances of the fitted model over the test range (complex128 array, ohm).")
        .def_property_readonly(
            "residuals_real", [](const py::object& s) { return ReadOnlyView(recordOf(s).residualRePct, s); },
            "The relative residuals of Z' over the test range, in percent, as the residual graph draws them.")
        .def_property_readonly(
            "residuals_imag", [](const py::object& s) { return ReadOnlyView(recordOf(s).residualImPct, s); },
            "The relative residuals of Z'' over the test range, in percent, as the residual graph draws them.")
        .def_property_readonly(
            "excluded", [](const ResultRecord& r) { return BoolArray(r.result.excluded); },
            "Which points of the test range were left out of the fit (bool array); they have residuals too.")
        .def_property_readonly(
            "parameters", [](const py::object& s) { return ReadOnlyView(recordOf(s).result.parameters, s); },
            "The fitted parameters: the RC terms' amplitudes, the resistive term, then 1/C and L when in the model.")
        .def_property_readonly(
            "tau", [](const py::object& s) { return ReadOnlyView(recordOf(s).result.tau, s); },
            "The time constants of the RC terms, in seconds.");
}

// The values here are handed over as copies, so no owner is needed as in bindArrays. They come
// from two places: the largest residuals from the row, already in percent, and the others from the
// engine's result and its summary.
void bindSummary(py::class_<ResultRecord>& c)
{
    c.def_property_readonly("verdict", &verdictName, "\"pass\", \"fail\" or \"undetermined\".")
        .def_property_readonly(
            "reason", [](const ResultRecord& r) { return r.result.summary.reason; },
            "Why the spectrum fails or has no verdict, in words; empty for a pass.")
        .def_property_readonly(
            "num_tau", [](const ResultRecord& r) { return r.result.summary.numTau; },
            "The number of time constants of the fit.")
        .def_property_readonly(
            "verdict_tau", [](const ResultRecord& r) { return r.result.summary.verdictTau; },
            "The number of time constants the verdict, mu and the noise estimate were formed at "
            "(the automatic count, whatever num_tau says).")
        .def_property_readonly(
            "mu", [](const ResultRecord& r) { return r.result.summary.mu; },
            "1 - (sum of |negative RC amplitudes|) / (sum of positive ones).")
        .def_property_readonly(
            "mu_crit", [](const ResultRecord& r) { return r.result.summary.muCrit; },
            "The limit of mu the automatic count kept to.")
        .def_property_readonly(
            "noise_pct", [](const ResultRecord& r) { return r.result.summary.noisePct; },
            "The noise estimate, in percent of |Z|.")
        .def_property_readonly(
            "chi_sq", [](const ResultRecord& r) { return r.result.chiSq; },
            "The weighted mean square of the residuals per point.")
        .def_property_readonly(
            "max_abs_rel_re", [](const ResultRecord& r) { return r.row.maxAbsRelRePct; },
            "The largest |residual| of Z' over the points in the fit, in percent.")
        .def_property_readonly(
            "max_abs_rel_im", [](const ResultRecord& r) { return r.row.maxAbsRelImPct; },
            "The largest |residual| of Z'' over the points in the fit, in percent.")
        .def_property_readonly("criteria", &criteria,
                               "The criteria of the verdict by name (running_mean, largest_residual), each a "
                               "Criterion with its value and limit.")
        .def_property_readonly(
            "summary", [](const ResultRecord& r) { return r.result.summary.line; },
            "The one-line summary the residual graph writes under itself.");
}

// Binds what was tested and where it came from. File, format and spectrum number are read from the
// row, the label from the record itself, and the rest from the engine's result.
void bindPlace(py::class_<ResultRecord>& c)
{
    c.def_property_readonly("test", &testName, "The test run: \"complex\", \"real\" or \"imag\".")
        .def_property_readonly(
            "mode",
            [](const ResultRecord& r) {
                // As in testName, the enum's value is the index into the names, from the same
                // table that the "mode" option is looked up in.
                return std::string(engine::ModelNames.at(static_cast<std::size_t>(r.result.modelKind)));
            },
            "The model: \"impedance\" or \"admittance\".")
        .def_property_readonly(
            "points", [](const ResultRecord& r) { return r.result.points; },
            "The number of points of the spectrum tested.")
        .def_property_readonly(
            "fit_first", [](const ResultRecord& r) { return r.result.first; },
            "The first point of the test range (1-based, in ascending frequency).")
        .def_property_readonly(
            "fit_last", [](const ResultRecord& r) { return r.result.last; },
            "The last point of the test range (1-based, inclusive).")
        .def_property_readonly(
            "file", [](const ResultRecord& r) { return r.row.file; },
            "The file the spectrum was read from; empty for one made by hand.")
        .def_property_readonly(
            "format", [](const ResultRecord& r) { return r.row.format; }, "The format the file was read as.")
        .def_readonly("label", &ResultRecord::label, "The spectrum's label (Spectrum.label).")
        .def_property_readonly(
            "spectrum", [](const ResultRecord& r) { return r.row.spectrum; },
            "Which spectrum of its file was tested (1-based).");
}

}  // namespace

// Takes the result by value, so a caller can move it in. The spectrum is only read here: its label
// is copied and no reference to it is kept, so the record does not depend on the spectrum's
// lifetime.
ResultRecord MakeRecord(engine::TestResult result, const engine::Spectrum& spectrum)
{
    ResultRecord r;
    // The percentages are stored and not worked out in the getters, because the read-only views
    // need memory that lasts as long as the Result.
    r.residualRePct = inPercent(result.residualRe);
    r.residualImPct = inPercent(result.residualIm);
    // RowOf and the two conversions above read `result`, so they have to come before the move on
    // the next line, which leaves it emptied.
    r.row = engine::RowOf(spectrum, result);
    r.result = std::move(result);
    r.label = spectrum.label;
    return r;
}

void BindResult(py::module_& m)
{
    bindCriterion(m);
    // One class object is passed through the three helpers, each adding its own properties. No
    // constructor is bound, so a Result comes only from the module's test functions.
    py::class_<ResultRecord> c(
        m, "Result",
        R"doc(What one KK test found: the verdict and its reason, the count of time constants, mu, the noise
estimate, the chi-square, and over the test range the model and the relative residuals.

to_dict() gives the values under the keys of one line of `norvane-kk --json`.
)doc");
    bindSummary(c);
    bindArrays(c);
    bindPlace(c);
    c.def("to_dict", &toDict,
          R"doc(The result as norvane-kk --json writes it: file, format, points, fit_first, fit_last, num_tau,
chi_sq, max_abs_rel_re, max_abs_rel_im, spectrum, test, mu, noise_pct, verdict, verdict_tau
and reason; reals that are not finite are None.
)doc");
    c.def("__repr__", &reprOf);
}

}  // namespace norvane::python
