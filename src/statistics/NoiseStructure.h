// The error structure of a spectrum's residuals: a part proportional to |Z| and a constant
// absolute part, fitted to the residuals and used to even them out before they are judged.
#pragma once

#include <span>
#include <string>

#include "statistics/FitStatistics.h"

namespace norvane {

/// The standard deviation of the noise on each part at a point of modulus |Z|:
/// sqrt((proportional |Z|)^2 + absolute^2).
struct NoiseStructure {
    /// The part proportional to |Z|, as a fraction of |Z|.
    double proportional = 0.0;
    /// The constant part, in ohm.
    double absolute = 0.0;
    /// The noise at modulus `mag`, relative to it.
    [[nodiscard]] double relativeAt(double mag) const;
};

/// Fits the structure to residuals `r` (relative to the moduli `mag`, one per point) of a fit with
/// `parameters` parameters: the squared relative residuals of both parts against
/// proportional^2 + absolute^2 / |Z|^2, by least squares weighted by the model's own scatter
/// (a few rounds, leaving out the point of the largest residuals, which may be an outlier, and
/// values beyond 16 times the model),
/// neither part below 0, and scaled up for the degrees of freedom the fit takes. All zero
/// when there are fewer than 3 points or the moduli do not match.
[[nodiscard]] NoiseStructure FitNoiseStructure(const RelativeResiduals& r, std::span<const double> mag, int parameters);

/// Whether the structure's relative noise differs across the moduli by more than twice, and
/// explains the residuals `r` clearly better than proportional noise alone does (their Gaussian
/// deviance, -2 log likelihood, lower by more than UnevenDeviance, far values left out of both):
/// only then does evening the residuals out change what they show, and the noise of few points
/// leaves an absolute part of its own.
[[nodiscard]] bool IsUneven(const NoiseStructure& n, const RelativeResiduals& r, std::span<const double> mag);

/// The residuals with each point's scaled by the root mean square of the relative noise over
/// all points divided by its own, so that they scatter alike while their overall size stays.
[[nodiscard]] RelativeResiduals EvenedResiduals(const RelativeResiduals& r, std::span<const double> mag,
                                                const NoiseStructure& n);

/// "0.2 % of |Z| + 0.05 Ω" (two significant digits each).
[[nodiscard]] std::string NoiseStructureText(const NoiseStructure& n);

}  // namespace norvane
