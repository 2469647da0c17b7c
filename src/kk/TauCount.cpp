// The largest time-constant count the selected equations allow, and the count of a density.
#include "kk/TauCount.h"

#include <algorithm>
#include <cmath>

namespace norvane {

namespace {

// The fit's parameter vectors hold 80 entries: the time constants, the resistive term and two
// reactive terms.
constexpr int MaxTauLimit = MaxFitParams - 3;

int selectedPoints(int first, int last)
{
    if (first < 1 || last < first || last > MaxPoints) return 0;
    return last - first + 1;
}

}  // namespace

int MaxTauCount(int first, int last, TKKTransformKind kind, bool addCap, bool addInd)
{
    const int nSel = selectedPoints(first, last);
    const int nEq = kind == TKKTransformKind::kkComplex ? 2 * nSel : nSel;
    const int terms = 1 + (addInd ? 1 : 0) + (addCap ? 1 : 0);
    return std::clamp(nEq - terms, 0, MaxTauLimit);
}

int MaxTauCount(const SharedState& s)
{
    return MaxTauCount(s.FitFirst, s.FitLast, s.KKTransformKind, s.AddCapacitance, s.AddInductance);
}

int TauCountForDensity(double decades, double density, int maxTau)
{
    const double wanted = std::clamp(1.0 + std::nearbyint(decades * density), 0.0, maxTau + 1.0);
    return std::isnan(wanted) ? 0 : static_cast<int>(wanted);
}

}  // namespace norvane
