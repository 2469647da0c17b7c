// The automatic choice of the number of time constants: the knee of the chi-square per degree
// of freedom over the count.
#include "kk/AutoCount.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "kk/FitStatistics.h"
#include "util/NumericHelpers.h"

namespace norvane {

namespace {

struct CountFit {
    FitStatus status = FitStatus::NoTimeConstants;
    bool fitted = false;
    double perDegree = 0.0;
    double mu = 0.0;
};

CountFit fitCount(const SharedState& s, KKFitSpec spec, std::uint16_t count, int& fits)
{
    spec.numTau = count;
    ++fits;
    const auto out = std::make_unique<KKFitOutcome>(ComputeKKFit(s, spec));
    if (out->status != FitStatus::Fitted) return {out->status};
    const int points = spec.last - spec.first + 1;
    const int freedom = std::max(2 * points - spec.parameters(), 1);
    return {FitStatus::Fitted, true, out->chiSq * points / freedom, MuCriterion(std::span<const double>(out->solution.data(), count))};
}

}  // namespace

std::uint16_t AutoCountCeiling(const SharedState& s, std::uint16_t first, std::uint16_t last, std::uint16_t limit)
{
    if (first < 1 || last < first || last > MaxPoints) return 0;
    const double decades = Log10Abs(s.FreqData[last] / s.FreqData[first]);
    const long long dense = 1 + RoundHalfEven(decades * DefTauPerDecade);
    // No more parameters than half the equations, so that the chi-square per degree of freedom
    // still measures the noise: with fewer it follows each point's noise.
    const long long half = (last - first + 1) - 3;
    const long long most = std::min<long long>({dense, half, limit});
    return static_cast<std::uint16_t>(std::max<long long>(most, std::min<long long>(limit, 1)));
}

CountChoice ChooseNumTau(const SharedState& s, const KKFitSpec& spec, std::uint16_t ceiling, double muCrit, bool muRule)
{
    CountChoice choice;
    if (ceiling == 0) return choice;
    const CountFit top = fitCount(s, spec, ceiling, choice.fits);
    choice.status = top.status;
    double floor = top.fitted ? top.perDegree : INFINITY;
    bool chosen = false;
    for (std::uint16_t n = 1; n <= ceiling && !(chosen && (!muRule || choice.muRuleCount != 0)); ++n) {
        const CountFit f = n == ceiling ? top : fitCount(s, spec, n, choice.fits);
        if (!f.fitted) continue;
        if (muRule && choice.muRuleCount == 0 && (f.mu < muCrit || n == ceiling)) choice.muRuleCount = n;
        floor = std::min(floor, f.perDegree);
        if (!chosen && f.perDegree <= ChiSqFloorFactor * floor) {
            chosen = true;
            choice.status = FitStatus::Fitted;
            choice.count = n;
            choice.mu = f.mu;
        }
    }
    return choice;
}

}  // namespace norvane
