// The verdict of a test where the user looks after it: beside the chi-square in the status bar.
#pragma once

#include <string>

#include "core/KKTestSummary.h"
#include "core/Platform.h"

namespace norvane {

/// Why a test failed, in words: the criteria beyond their limits ("running means", "largest
/// residual", "prediction ratio"), joined by ", ". Empty unless the verdict is fail.
[[nodiscard]] std::string VerdictReason(const KKTestSummary& summary);

/// Status panel 3 after a test: "ChiSq=" and the chi-square in eight characters, then the verdict
/// after a middle dot: "ChiSq= 1.3E-06 · pass", "ChiSq= 4.1E-04 · fail: running means". Without
/// a verdict, "ChiSq=" and the chi-square alone.
[[nodiscard]] std::string ChiSqPanelText(double chiSq, const KKTestSummary& summary);

/// The colour of that text: good for pass, bad for fail, plain without a verdict.
[[nodiscard]] PanelTone VerdictTone(const KKTestSummary& summary);

}  // namespace norvane
