// Conversions between numpy arrays and the engine's vectors: checked values in, read-only views out.
#pragma once

#include <complex>
#include <string_view>
#include <vector>

#include <pybind11/numpy.h>

namespace norvane::python {

namespace py = pybind11;

/// The values of a one-dimensional array-like of real numbers (Python or numpy integers and
/// floats). Anything else (complex or boolean values, text, objects, a scalar, a nested list)
/// raises ValueError naming `what`.
[[nodiscard]] std::vector<double> RealVector(const py::handle& values, std::string_view what);

/// The same for complex values; real values are taken with a zero imaginary part.
[[nodiscard]] std::vector<std::complex<double>> ComplexVector(const py::handle& values, std::string_view what);

/// A read-only array over `values`, which `owner` keeps alive.
[[nodiscard]] py::array ReadOnlyView(const std::vector<double>& values, const py::handle& owner);
[[nodiscard]] py::array ReadOnlyView(const std::vector<std::complex<double>>& values, const py::handle& owner);
/// A new read-only boolean array of the flags (non-zero is true).
[[nodiscard]] py::array BoolArray(const std::vector<std::uint8_t>& flags);

}  // namespace norvane::python
