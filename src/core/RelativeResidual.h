// The relative residual of a point: the one definition that the statistics, the graphs and every
// face use.
#pragma once

#include <cmath>

namespace norvane {

/// (data - model) / |data| of the real and the imaginary part, |data| the measured modulus: the
/// scale the verdict's limits and the noise estimate are calibrated on, and one that does not
/// move with the fit. A zero impedance has no relative residual; it counts as a perfect point
/// (0). A model value that is not finite gives residuals that are not finite.
struct PointResidual {
    double re = 0.0;
    double im = 0.0;
};

[[nodiscard]] inline PointResidual RelativeResidualAt(double zRe, double zIm, double modelRe, double modelIm)
{
    const double mag = std::hypot(zRe, zIm);
    const double w = mag > 0.0 ? 1.0 / mag : 0.0;
    return {(zRe - modelRe) * w, (zIm - modelIm) * w};
}

}  // namespace norvane
