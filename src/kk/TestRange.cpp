// Points selected by a frequency range, and the point nearest to a frequency.
#include "kk/TestRange.h"

#include <cmath>
#include <limits>

#include "util/NumericHelpers.h"

namespace norvane {

// Both limit searches scan the 1-based points from opposite ends and return at the first hit,
// which ascending order makes the outermost point inside the limit.
int FirstPointFrom(OneBasedView<double> f, int count, double fmin)
{
    for (int i = 1; i <= count; ++i)
        if (RatioAbove(f[i], fmin, RangeLimitTolerance)) return i;
    return 0;
}

int LastPointUpTo(OneBasedView<double> f, int count, double fmax)
{
    for (int i = count; i >= 1; --i)
        if (RatioAbove(fmax, f[i], RangeLimitTolerance)) return i;
    return 0;
}

std::uint16_t NearestPoint(OneBasedView<double> f, int count, double freq)
{
    // Written as a negation so that NaN is rejected too.
    if (!(freq > 0.0) || !std::isfinite(freq)) return 0;
    std::uint16_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 1; i <= count; ++i) {
        // From 100, both 10 and 1000 lie about 2.303 away.
        const double d = std::fabs(std::log(f[i] / freq));
        // A NaN or infinite distance never passes, so best can stay 0.
        if (d < bestDistance) {
            best = static_cast<std::uint16_t>(i);
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace norvane
