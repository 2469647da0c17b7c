// norvane.Spectrum.
#include "PythonSpectrum.h"

#include <pybind11/complex.h>
#include <pybind11/stl.h>

#include "NumpyArrays.h"

namespace norvane::python {

namespace {

// Builds a text such as <norvane.Spectrum 61 points from 0.1 to 100000.0 Hz, spectrum 2 of 3,
// 'cycle 2', gamry>. Parts that say nothing are left out: the number when the file holds one
// spectrum, and an empty label or format.
std::string reprOf(const engine::Spectrum& s)
{
    std::string text = "<norvane.Spectrum " + std::to_string(s.size()) + " points";
    if (!s.frequency.empty()) {
        // The lowest and highest are searched for because a spectrum made by hand keeps the order
        // it was given in. The check for an empty list is needed, since both iterators would then
        // be the end and could not be read.
        const auto [low, high] = std::minmax_element(s.frequency.begin(), s.frequency.end());
        text += " from " + py::cast<std::string>(py::repr(py::float_(*low))) + " to " +
            py::cast<std::string>(py::repr(py::float_(*high))) + " Hz";
    }
    if (s.count > 1) text += ", spectrum " + std::to_string(s.index) + " of " + std::to_string(s.count);
    // Python's repr puts the label in quotes and escapes control characters, so a line break in it
    // cannot split the text.
    if (!s.label.empty()) text += ", " + py::cast<std::string>(py::repr(py::str(s.label)));
    if (!s.format.empty()) text += ", " + s.format;
    return text + ">";
}

// The constructor behind Spectrum(frequency, impedance). Only the label is added to what
// SpectrumFromArrays gives; the file details keep the engine's defaults.
SpectrumHandle makeSpectrum(const py::handle& frequency, const py::handle& impedance, std::string label)
{
    auto s = std::make_shared<engine::Spectrum>(SpectrumFromArrays(frequency, impedance));
    s->label = std::move(label);
    return s;
}

// Empty lines are dropped from the returned copy only. The spectrum keeps them, and stateOf saves
// the description with them.
std::vector<std::string> descriptionLines(const engine::Spectrum& s)
{
    std::vector<std::string> lines;
    for (const std::string& line : s.description)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// What pickle keeps of a spectrum, and the spectrum again from it (for copies and for other
// processes, as multiprocessing sends them).
py::tuple stateOf(const engine::Spectrum& s)
{
    // The order of the fields is the format of the pickle: fromState reads them back by position,
    // so the two functions must be changed together. The vectors become Python lists, not arrays.
    return py::make_tuple(s.frequency, s.impedance, s.weightRe, s.weightIm, s.index, s.count, s.label, s.format, s.file,
                          s.description, s.warnings, s.warningCount);
}

SpectrumHandle fromState(const py::tuple& state)
{
    // Must equal the number of fields in stateOf. A state of another length is refused, but a
    // changed order would go unnoticed wherever the types still fit, as with the two weights at
    // positions 2 and 3.
    constexpr std::size_t Fields = 12;
    if (state.size() != Fields) throw py::value_error("not the state of a norvane.Spectrum");
    auto s = std::make_shared<engine::Spectrum>();
    s->frequency = state[0].cast<std::vector<double>>();
    s->impedance = state[1].cast<std::vector<std::complex<double>>>();
    s->weightRe = state[2].cast<std::vector<double>>();
    s->weightIm = state[3].cast<std::vector<double>>();
    s->index = state[4].cast<int>();
    s->count = state[5].cast<int>();
    s->label = state[6].cast<std::string>();
    s->format = state[7].cast<std::string>();
    s->file = state[8].cast<std::string>();
    s->description = state[9].cast<std::vector<std::string>>();
    s->warnings = state[10].cast<std::vector<std::string>>();
    s->warningCount = state[11].cast<std::size_t>();
    // The state comes from outside and may hold anything, so it goes through the same check as a
    // spectrum made from arrays.
    if (const auto problem = engine::SpectrumProblem(*s)) throw py::value_error(*problem);
    return s;
}

}  // namespace

// Used by the Spectrum constructor and by norvane.test when it is given arrays, so both accept and
// refuse the same input. Each array is first converted on its own, so a wrong type is reported by
// argument name, the frequency first; SpectrumProblem then judges the two together.
engine::Spectrum SpectrumFromArrays(const py::handle& frequency, const py::handle& impedance)
{
    engine::Spectrum s;
    s.frequency = RealVector(frequency, "frequency");
    s.impedance = ComplexVector(impedance, "impedance");
    if (const auto problem = engine::SpectrumProblem(s)) throw py::value_error(*problem);
    return s;
}

void BindSpectrum(py::module_& m)
{
    // The shared handle as holder lets Python and C++ own the same spectrum, which norvane.test
    // relies on while the interpreter is released. No property has a setter: the arrays are views
    // of the spectrum's own vectors with the Python object as owner, and replacing a vector would
    // leave earlier views pointing at freed memory.
    py::class_<engine::Spectrum, SpectrumHandle>(
        m, "Spectrum", R"doc(One impedance spectrum: frequencies and complex impedances, point by point.

A spectrum read from a file (norvane.read) holds its points in ascending frequency and says
which spectrum of the file it is. One made by hand, Spectrum(frequency, impedance), keeps the
order given; the test orders the points by frequency itself. A spectrum does not change once
made: its arrays are read-only views.
)doc")
        .def(py::init(&makeSpectrum), py::arg("frequency"), py::arg("impedance"), py::kw_only(),
             py::arg("label") = std::string(), R"doc(Spectrum(frequency, impedance, *, label="")

frequency: the frequencies in Hz (real, finite, above 0); impedance: Z' + jZ'' in ohm as
measured (Z'' negative for capacitive behaviour), one per frequency. Raises ValueError when
the arrays differ in length, hold fewer than 5 points, or hold values that are not finite.
)doc")
        .def_property_readonly(
            "frequency",
            [](const py::object& self) { return ReadOnlyView(self.cast<const engine::Spectrum&>().frequency, self); },
            "The frequencies in Hz (float64 array).")
        .def_property_readonly(
            "impedance",
            [](const py::object& self) { return ReadOnlyView(self.cast<const engine::Spectrum&>().impedance, self); },
            "The impedances Z' + jZ'' in ohm as measured, Z'' negative for capacitive behaviour (complex128 array).")
        .def_property_readonly(
            "label", [](const engine::Spectrum& s) { return s.label; },
            "What the file says this spectrum is (a cycle, loop, sweep, DC potential, channel...); "
            "empty when it says nothing.")
        .def_property_readonly(
            "index", [](const engine::Spectrum& s) { return s.index; },
            "Which spectrum of its file this is, counting from 1.")
        .def_property_readonly(
            "count", [](const engine::Spectrum& s) { return s.count; }, "How many spectra its file holds.")
        .def_property_readonly(
            "format", [](const engine::Spectrum& s) { return s.format; },
            "The format the file was read as, by norvane-kk's name (\"biologic\", \"gamry\", "
            "\"generic\", ...); empty for a spectrum made by hand.")
        .def_property_readonly(
            "file", [](const engine::Spectrum& s) { return s.file; },
            "The path the spectrum was read from; empty for a spectrum made by hand.")
        .def_property_readonly("description", &descriptionLines,
                               "The file's description lines (title, date, comments...), as read, empty ones left out.")
        .def_property_readonly(
            "warnings", [](const engine::Spectrum& s) { return s.warnings; },
            "What the reader said about the file without refusing it (\"File holds 21 of 56 "
            "points\", lines it dropped, ...).")
        .def(py::pickle(&stateOf, &fromState))
        .def("__len__", [](const engine::Spectrum& s) { return s.size(); })
        .def("__repr__", [](const engine::Spectrum& s) { return reprOf(s); });
}

}  // namespace norvane::python
