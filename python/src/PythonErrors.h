// The exceptions and warnings the module raises that are its own (norvane.FileRefused,
// norvane.SpectrumRefusedWarning), defined in the package's _errors.py.
#pragma once

#include <optional>
#include <string>

#include <pybind11/pybind11.h>

namespace norvane::python {

namespace py = pybind11;

/// A norvane.FileRefused instance for `reason`: the whole file when `spectrum` is unset, else
/// that spectrum of it (1-based).
[[nodiscard]] py::object FileRefusedError(const std::string& reason, const std::string& file,
                                          std::optional<int> spectrum = std::nullopt);

/// Raises norvane.FileRefused (through a C++ exception that pybind11 hands on to Python).
[[noreturn]] void RaiseFileRefused(const std::string& reason, const std::string& file);

/// Issues a norvane.SpectrumRefusedWarning (or a plain UserWarning for `category` "user").
void Warn(const std::string& text, const char* category = "SpectrumRefusedWarning");

}  // namespace norvane::python
