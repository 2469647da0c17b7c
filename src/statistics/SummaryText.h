// The texts that show a KK test's summary: one line under the difference graph, and the rows of
// the Data Info window.
#pragma once

#include <string>
#include <vector>

#include "core/KKTestSummary.h"

namespace norvane {

/// One line: test kind, number of time constants (with "auto" when chosen), mu, noise estimate
/// and verdict, for example "Complex test, 16 Tau (auto), mu = 0.93, noise = 0.10 %: pass".
/// Empty before any test (verdict vdNone).
[[nodiscard]] std::string SummaryLine(const KKTestSummary& summary);

/// The same in rows, followed by one row per criterion with its value and limit. No rows before
/// any test.
[[nodiscard]] std::vector<std::string> SummaryRows(const KKTestSummary& summary);

}  // namespace norvane
