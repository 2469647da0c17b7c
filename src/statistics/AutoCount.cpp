// The automatic choice of the number of time constants: the knee of the chi-square per degree
// of freedom over the count.
#include "statistics/AutoCount.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "statistics/FitStatistics.h"
#include "util/NumericHelpers.h"

namespace norvane {

namespace {

struct CountFit {
    FitStatus status = FitStatus::NoTimeConstants;
    bool fitted = false;
    double perDegree = 0.0;
    double mu = 0.0;
    int freedom = 1;
};

// The smallest squared residuals per degree of freedom so far, and the degrees of freedom of
// the count that had them.
struct Floor {
    double perDegree = INFINITY;
    int freedom = 1;
    void take(const CountFit& f)
    {
        if (f.fitted && f.perDegree < perDegree) perDegree = f.perDegree, freedom = f.freedom;
    }
};

// Whether a count's squared residuals lie within what noise alone scatters them by above the
// floor. With noise alone, a count with d degrees of freedom more than the floor's count leaves
// a sum of squares larger by d noise variances on average, scattered by sqrt(2 d) of them: the
// count is accepted up to ChiSqSpread of that spread, which shrinks relative to the sum (as
// 1 / sqrt(degrees of freedom)) as the spectrum grows.
bool atFloor(const CountFit& f, const Floor& floor)
{
    return f.fitted && WithinNoiseOfFloor(f.perDegree, f.freedom, floor.perDegree, floor.freedom);
}

CountFit fitCount(const DataView& s, KKFitSpec spec, std::uint16_t count, int& fits)
{
    spec.numTau = count;
    // Only chi-squares of noisy residuals are compared: the unchecked solve is accurate enough.
    spec.checked = false;
    ++fits;
    const auto out = std::make_unique<KKFitOutcome>();
    ComputeKKFit(s, spec, *out);
    if (out->status != FitStatus::Fitted) return {out->status};
    const int points = spec.last - spec.first + 1;
    const int freedom = std::max(2 * points - spec.parameters(), 1);
    // The relative residuals, as the noise estimate and the verdict see them, whatever the
    // weights of the fit.
    const RelativeResiduals r = ResidualsOf(s, spec.first, spec.last, *out);
    const double squares = RootMeanSquare(r.re) * RootMeanSquare(r.re) + RootMeanSquare(r.im) * RootMeanSquare(r.im);
    const double mu = MuCriterion(std::span<const double>(out->solution.data(), count));
    return {FitStatus::Fitted, true, squares * points / freedom, mu, freedom};
}

// At the floor, or below the unchecked solve's resolution, where the counts can no longer be
// told apart.
bool acceptable(const CountFit& f, const Floor& floor)
{
    return f.fitted && (atFloor(f, floor) || f.perDegree <= ScanResolution * ScanResolution);
}

// Among the next few counts that also lie at the floor, the first whose fit has not turned to
// resistances of alternating sign (mu at least muCrit) replaces the one chosen.
void preferPositive(const DataView& s, const KKFitSpec& spec, std::uint16_t ceiling, double muCrit, const Floor& floor,
                    CountChoice& choice)
{
    const int last = std::min<int>(ceiling, choice.count + MuLookAhead);
    for (int n = choice.count + 1; n <= last; ++n) {
        const CountFit f = fitCount(s, spec, static_cast<std::uint16_t>(n), choice.fits);
        if (!atFloor(f, floor) || f.mu < muCrit) continue;
        choice.count = static_cast<std::uint16_t>(n);
        choice.mu = f.mu;
        return;
    }
}

}  // namespace

bool WithinNoiseOfFloor(double perDegree, int freedom, double floorPerDegree, int floorFreedom)
{
    const double extra = std::max(freedom - floorFreedom, 0);
    return perDegree <= floorPerDegree * (1.0 + ChiSqSpread * std::sqrt(2.0 * extra) / freedom);
}

std::uint16_t AutoCountCeiling(const DataView& s, std::uint16_t first, std::uint16_t last, std::uint16_t limit)
{
    if (first < 1 || last < first || last > MaxPoints) return 0;
    const double decades = Log10Abs(s.FreqData[last] / s.FreqData[first]);
    const long long dense = 1 + RoundHalfEven(decades * DefTauPerDecade);
    // Fewer parameters (with the resistive and both reactive terms) than points, which is fewer
    // than half the equations: a KK-valid spectrum carries about one independent value per
    // point, as its two parts determine each other, and a fit with as many parameters carries
    // no evidence.
    const long long half = (last - first + 1) - 4;
    const long long most = std::min<long long>({dense, half, limit});
    return static_cast<std::uint16_t>(std::max<long long>(most, std::min<long long>(limit, 1)));
}

CountChoice ChooseNumTau(const DataView& s, const KKFitSpec& spec, std::uint16_t ceiling, double muCrit, bool muRule)
{
    CountChoice choice;
    if (ceiling == 0) {
        // No room for a time constant: the resistive and reactive terms alone.
        const CountFit none = fitCount(s, spec, 0, choice.fits);
        choice.status = none.status;
        choice.mu = none.mu;
        return choice;
    }
    const CountFit top = fitCount(s, spec, ceiling, choice.fits);
    choice.status = top.status;
    Floor floor;
    floor.take(top);
    if (!muRule && top.fitted) {
        // The squared residuals fall with the count until they reach the floor, so the counts at
        // the floor lie above the ones that are not: halving the interval finds the first in a
        // handful of fits. A count is judged against the floor of the counts fitted so far; one
        // below it would be at the floor itself and become the new bound.
        std::uint16_t low = 1, high = ceiling;
        CountFit chosenFit = top;
        while (low < high) {
            const auto middle = static_cast<std::uint16_t>(low + (high - low) / 2);
            const CountFit f = fitCount(s, spec, middle, choice.fits);
            floor.take(f);
            if (acceptable(f, floor)) {
                high = middle;
                chosenFit = f;
            } else {
                low = static_cast<std::uint16_t>(middle + 1);
            }
        }
        choice.count = high;
        choice.mu = chosenFit.mu;
        if (choice.mu < muCrit) preferPositive(s, spec, ceiling, muCrit, floor, choice);
        return choice;
    }
    bool chosen = false;
    for (std::uint16_t n = 1; n <= ceiling && !(chosen && (!muRule || choice.muRuleCount != 0)); ++n) {
        const CountFit f = n == ceiling ? top : fitCount(s, spec, n, choice.fits);
        if (!f.fitted) continue;
        if (muRule && choice.muRuleCount == 0 && (f.mu < muCrit || n == ceiling)) choice.muRuleCount = n;
        floor.take(f);
        if (!chosen && acceptable(f, floor)) {
            chosen = true;
            choice.status = FitStatus::Fitted;
            choice.count = n;
            choice.mu = f.mu;
        }
    }
    if (chosen && choice.mu < muCrit) preferPositive(s, spec, ceiling, muCrit, floor, choice);
    return choice;
}

}  // namespace norvane
