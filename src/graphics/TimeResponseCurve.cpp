// The value of the time response at one time.
#include "graphics/TimeResponseCurve.h"

#include <cmath>

namespace norvane {

double TimeResponse::valueAt(double t) const
{
    double y = g0;
    for (std::size_t k = 0; k < amplitude.size(); ++k) y += amplitude[k] * std::exp(-t / tau[k]);
    return y;
}

}  // namespace norvane
