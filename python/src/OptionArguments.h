// The keyword options of norvane.test and norvane.test_files, by the batch checker's names, to
// the engine's TestOptions.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/TestOptions.h"

namespace norvane::python {

namespace py = pybind11;

/// The options of `options` (names as keys) over the defaults. An unknown name, a value of the
/// wrong type or a value the engine cannot use raises ValueError saying which and why.
[[nodiscard]] engine::TestOptions TestOptionsFrom(const py::dict& options);

/// Every option's name and its default value, in the order of the documentation.
[[nodiscard]] py::dict DefaultOptions();

}  // namespace norvane::python
