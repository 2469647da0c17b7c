// The verdict of a KK test from the criteria on its residuals.
#include "statistics/Verdict.h"

#include <algorithm>
#include <cmath>

namespace norvane {

namespace {

// How much larger the predicted part's residuals are than the fitted ones; 1 when both are 0.
double ratio(double predicted, double fitted)
{
    if (fitted == 0.0) return predicted == 0.0 ? 1.0 : INFINITY;
    return predicted / fitted;
}

}  // namespace

VerdictLimits VerdictLimitsFor(int points)
{
    VerdictLimits limits;
    limits.largestResidual = std::sqrt(2.0 * std::log(2.0 * std::max(points, 1))) + 1.5;
    return limits;
}

void JudgeResiduals(const VerdictInputs& in, const VerdictLimits& limits, KKTestSummary& summary)
{
    summary.runningMean = {RunningMeanRatio(in.tested, RunningMeanWindow), limits.runningMean};
    summary.largestResidual = {LargestInRms(in.tested), limits.largestResidual};
    const double realPredicted = ratio(RootMeanSquare(in.imagToReal.re), RootMeanSquare(in.complex.re));
    const double imagPredicted = ratio(RootMeanSquare(in.realToImag.im), RootMeanSquare(in.complex.im));
    summary.predictionRatio = {std::max(realPredicted, imagPredicted), limits.predictionRatio};
    const bool passes = summary.noisePct < limits.resolutionPct ||
        (summary.runningMean.passes() && summary.largestResidual.passes() && summary.predictionRatio.passes());
    summary.verdict = passes ? TVerdict::vdPass : TVerdict::vdFail;
}

}  // namespace norvane
