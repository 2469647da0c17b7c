// The verdict of a KK test: the criteria on its residuals, their limits, and pass or fail.
#pragma once

#include "core/KKTestSummary.h"
#include "statistics/FitStatistics.h"

namespace norvane {

/// The number of neighbouring residuals whose running means the verdict looks at.
inline constexpr int RunningMeanWindow = 21;

/// The limits a test's residuals must keep to pass.
struct VerdictLimits {
    /// Running means of RunningMeanWindow residuals: white noise gives about 0.6 after a fit;
    /// residuals that follow a drift come near sqrt(RunningMeanWindow).
    double runningMean = 1.25;
    /// Largest residual over the root mean square: a single bad point.
    double largestResidual = 5.0;
    /// Root mean square of the part a one-sided test predicts over the complex test's.
    double predictionRatio = 6.0;
    /// Residuals whose noise estimate lies below this many percent of |Z| pass whatever their
    /// shape: deviations that small are beneath what impedance instruments resolve, and a
    /// spectrum without noise leaves only the smooth error of the finite set of time constants.
    double resolutionPct = 0.01;
};

/// The limits for a test on `points` points: the largest residual's limit grows with the number
/// of residuals, as the largest of many Gaussian values does (sqrt(2 ln 2N) + 1.5).
[[nodiscard]] VerdictLimits VerdictLimitsFor(int points);

/// The three criteria: running means and largest residual of `tested`, the prediction ratio of
/// the two one-sided tests over the complex test at the same count; with their limits, and the verdict: pass when
/// every criterion is within its limit or the noise estimate (already in summary) is below the
/// resolution.
struct VerdictInputs {
    const RelativeResiduals& tested;
    const RelativeResiduals& complex;
    const RelativeResiduals& realToImag;
    const RelativeResiduals& imagToReal;
};
void JudgeResiduals(const VerdictInputs& in, const VerdictLimits& limits, KKTestSummary& summary);

}  // namespace norvane
