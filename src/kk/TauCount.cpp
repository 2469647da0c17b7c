// The largest time-constant count the selected equations allow.
#include "kk/TauCount.h"

#include <algorithm>

namespace norvane {

namespace {

// The fit's parameter vectors hold 80 entries: the time constants, the resistive term and two
// reactive terms.
constexpr int MaxTauLimit = MaxFitParams - 3;

int selectedPoints(const SharedState& s)
{
    if (s.FitFirst < 1 || s.FitLast < s.FitFirst || s.FitLast > MaxPoints) return 0;
    return s.FitLast - s.FitFirst + 1;
}

}  // namespace

int MaxTauCount(const SharedState& s)
{
    const int nSel = selectedPoints(s);
    const int nEq = s.KKTransformKind == TKKTransformKind::kkComplex ? 2 * nSel : nSel;
    const int terms = 1 + (s.AddInductance ? 1 : 0) + (s.AddCapacitance ? 1 : 0);
    return std::clamp(nEq - terms, 0, MaxTauLimit);
}

}  // namespace norvane
