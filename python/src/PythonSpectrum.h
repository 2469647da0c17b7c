// norvane.Spectrum: the engine's Spectrum as a Python class, its arrays as read-only numpy views.
#pragma once

#include <memory>

#include <pybind11/pybind11.h>

#include "engine/Spectrum.h"

namespace norvane::python {

namespace py = pybind11;

/// The Python class holds the spectrum by shared pointer; nothing changes it after it is made.
using SpectrumHandle = std::shared_ptr<engine::Spectrum>;

/// The spectrum of arrays a caller gave: frequencies (Hz) and impedances Z' + jZ''; ValueError
/// when they are no arrays of numbers or the engine cannot test them (lengths that differ,
/// frequencies not above 0 or not finite, impedances not finite, fewer than 5 points).
[[nodiscard]] engine::Spectrum SpectrumFromArrays(const py::handle& frequency, const py::handle& impedance);

/// Defines norvane.Spectrum in `module`.
void BindSpectrum(py::module_& module);

}  // namespace norvane::python
