// The rows of the result panel and the picked point's readout: a test's summary and one point's
// values as texts, for the window to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/KKTestSummary.h"
#include "core/SharedState.h"

namespace norvane {

/// One row of the result panel: a quantity, its value and, for a criterion, its limit.
struct ResultRow {
    std::string name;
    std::string value;
    /// Empty for a quantity without a limit.
    std::string limit;
    /// False for a criterion beyond its limit (the row is shown in red).
    bool within = true;
    bool operator==(const ResultRow&) const = default;
};

/// The verdict, its reason, the counts, mu with its limit, the noise estimate, the chi-square
/// and each criterion with its value and limit. No rows before a test (verdict vdNone).
[[nodiscard]] std::vector<ResultRow> ResultPanelRows(const KKTestSummary& summary, double chiSq);

/// "point 4: f = 1 kHz  Z' = 120.3 Ω  Z'' = -45.1 Ω  |Z| = 128.5 Ω  φ = -20.55°" for point i of the
/// data set, followed by "  residuals 0.12 %, -0.08 %" (real, imaginary; relative to the
/// model's |Z|) when a current test's result covers the point. Empty for a point outside
/// 1..NumPoints.
[[nodiscard]] std::string PointReadoutText(const SharedState& s, std::uint16_t i);

}  // namespace norvane
