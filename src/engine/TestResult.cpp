// The criteria of a result by name.
#include "engine/TestResult.h"

namespace norvane::engine {

// Pairs each value in the summary with its limit and judges nothing itself; the comparison is left
// to NamedCriterion::passes().
std::vector<NamedCriterion> Criteria(const TestResult& r)
{
    const KKTestSummary& s = r.summary;
    std::vector<NamedCriterion> out = {
        {"running_mean", s.runningMean.value, s.runningMean.limit},
        {"largest_residual", s.largestResidual.value, s.largestResidual.limit},
    };
    // Exactly 0.0 means no ratio was formed; a NaN compares unequal to 0.0, so it is still listed
    // and then fails passes().
    if (s.predictionRatio.value != 0.0)
        out.push_back({"prediction_ratio", s.predictionRatio.value, s.predictionRatio.limit});
    return out;
}

}  // namespace norvane::engine
