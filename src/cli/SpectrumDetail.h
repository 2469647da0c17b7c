// What the report page and the series need of a tested spectrum beyond its table line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/TestResult.h"

namespace norvane::cli {

struct SpectrumDetail {
    /// Inline <svg> elements of the complex-plane plot (empty when it could not be drawn) and of
    /// the difference graph.
    std::string complexSvg;
    std::string residualSvg;
    /// The description lines the reader kept (FileInfo 1 to 5), empty ones left out, as read.
    std::vector<std::string> description;
    /// Lowest and highest frequency of the test range, in Hz.
    double fLow = 0.0;
    double fHigh = 0.0;
    /// The test: its measured test range (for the change against other spectra) and its
    /// resistances.
    std::shared_ptr<const engine::TestResult> result;
};

}  // namespace norvane::cli
