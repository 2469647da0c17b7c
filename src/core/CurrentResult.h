// Whether the KK test's result still belongs to the data: the one rule that keeps the plot, the
// status bar, the summaries and the result file from showing a result of other data.
#pragma once

#include <cstdint>

#include "core/Platform.h"
#include "core/SharedState.h"

namespace norvane {

/// Everything a test's result depends on in the data set, in one number: the points 1..NumPoints
/// (frequency, impedance, weights, exclusion marks), their count and the test range
/// FitFirst..FitLast. Entries above NumPoints do not count.
[[nodiscard]] std::uint64_t TestInputFingerprint(const SharedState& s);

/// Records that the model, chi-square and summary now in s were computed from the data and range
/// as they are now. The test calls it when it stores its result.
void MarkResultCurrent(SharedState& s);

/// A test's result is in s (KKDone) and was computed from the data and range as they are now.
[[nodiscard]] bool ResultIsCurrent(const SharedState& s);

/// Forgets the test's result: KKDone false, the summary cleared, status panel 3 back to "ChiSq="
/// in its plain colour. The model arrays keep their values but are never shown or written again.
void DiscardTestResult(SharedState& s, StatusBar& status);

/// The rule every command goes through: a result whose data or test range have changed since it
/// was computed is discarded (DiscardTestResult). True when it discarded one.
bool DropStaleResult(SharedState& s, StatusBar& status);

}  // namespace norvane
