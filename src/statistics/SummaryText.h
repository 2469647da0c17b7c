// The texts that show a KK test's summary: one line under the difference graph, and the rows of
// the Data Info window.
#pragma once

#include <string>
#include <vector>

#include "core/KKTestSummary.h"

namespace norvane {

/// The verdict in one line with its reason: "pass", "fail: one point far out at 12 kHz (...)",
/// "undetermined: 29 points cannot carry 26 time constants". Empty before any test.
[[nodiscard]] std::string VerdictLine(const KKTestSummary& summary);

/// Which count judged: "verdict at 18 Tau, chosen automatically". Empty before any test or when
/// no count could be fitted.
[[nodiscard]] std::string VerdictCountText(const KKTestSummary& summary);

/// One line: test kind, number of time constants of the fit (with "auto" when chosen), the count
/// that judged, mu, noise estimate and verdict line, for example
/// "Complex test, 12 Tau; verdict at 16 Tau, chosen automatically: mu = 0.93, noise = 0.10 %,
/// pass". Empty before any test (verdict vdNone).
[[nodiscard]] std::string SummaryLine(const KKTestSummary& summary);

/// The same in rows, followed by the reason, one row per criterion with its value and limit, and
/// the prediction ratio, shown for information. No rows before any test.
[[nodiscard]] std::vector<std::string> SummaryRows(const KKTestSummary& summary);

}  // namespace norvane
