// norvane.Result and norvane.Criterion: the engine's TestResult for Python, with what tells
// which spectrum of which file it is about.
#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "engine/ResultColumns.h"
#include "engine/Spectrum.h"
#include "engine/TestResult.h"

namespace norvane::python {

namespace py = pybind11;

/// A test's result and the spectrum it was run on, as norvane.Result holds them.
struct ResultRecord {
    engine::TestResult result;
    /// The relative residuals in percent, as the residual graph draws them.
    std::vector<double> residualRePct;
    std::vector<double> residualImPct;
    /// The columns of norvane-kk's line: file, format, spectrum, the largest residuals in percent...
    engine::ResultRow row;
    std::string label;
};

/// The record of `result`, which RunTest gave for `spectrum`.
[[nodiscard]] ResultRecord MakeRecord(engine::TestResult result, const engine::Spectrum& spectrum);

/// Defines norvane.Result and norvane.Criterion in `module`.
void BindResult(py::module_& module);

}  // namespace norvane::python
