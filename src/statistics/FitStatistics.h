// Statistics of a KK fit: the mu criterion over its RC amplitudes, the relative residuals, the
// noise estimate and the measures of how far the residuals are from white noise.
#pragma once

#include <span>
#include <vector>

#include "core/DataView.h"
#include "core/RelativeResidual.h"
#include "core/SharedState.h"
#include "kk/KKFit.h"

namespace norvane {

/// The relative residuals (RelativeResidualAt) of both parts, point by point in ascending
/// frequency.
struct RelativeResiduals {
    std::vector<double> re;
    std::vector<double> im;
    /// The frequency of each residual, for saying where the residuals stray.
    std::vector<double> freq{};
};

/// The residuals of a fit on the points first..last of s, in frequency order, without the points
/// marked in s.Excluded.
[[nodiscard]] RelativeResiduals ResidualsOf(const DataView& s, std::uint16_t first, std::uint16_t last,
                                            const KKFitOutcome& fit);

/// mu = 1 - sum |a_k| over the negative amplitudes / sum a_k over the others. 1 when no amplitude
/// is negative, 0 when none is positive but some is negative (and below 0 when the negative ones
/// outweigh the positive ones).
[[nodiscard]] double MuCriterion(std::span<const double> amplitudes);

/// sqrt(5000 * sum of squared residuals of both parts / points), in percent of |Z|: with noise of
/// standard deviation sigma % on each part the sum is about 2 points (sigma / 100)^2. 0 for no
/// points.
[[nodiscard]] double NoiseEstimatePercent(const RelativeResiduals& r);

/// How much larger the means of `window` neighbouring residuals are than noise allows: the root
/// mean square of every running mean over `window` points (each part on its own, the window cut
/// to the number of points when there are fewer), times sqrt(window), over the root mean square
/// of the residuals. About 1 for white noise (less after a fit, which takes up the slow part of
/// the noise), up to sqrt(window) for residuals that change slowly with frequency. 0 when every
/// residual is 0.
[[nodiscard]] double RunningMeanRatio(const RelativeResiduals& r, int window);

/// sqrt(2 points / (2 points - parameters)): what the noise estimate of a fit with `parameters`
/// parameters on `points` points is multiplied by so that it reads the noise and not less (the
/// fit takes up part of the noise with each parameter). 1 when no degree of freedom is left.
[[nodiscard]] double FreedomCorrection(int points, int parameters);

/// The mean of every run of `window` neighbouring values, in order; none when there are fewer
/// values than the window (or the window is 0).
[[nodiscard]] std::vector<double> RunningMeans(std::span<const double> values, std::size_t window);

/// The largest |residual| of both parts over their root mean square; 0 when all are 0.
[[nodiscard]] double LargestInRms(const RelativeResiduals& r);

/// The largest |residual| of both parts over the root mean square of the residuals around it:
/// the `neighbours` nearest points in frequency (half below and half above, shifted inwards at
/// the ends), both parts, without the point itself; the whole set when it has no more points.
/// Where the noise grows with frequency, as it does near the top of many instruments, a point
/// is far out only against its own neighbourhood. Also gives the index of that point. 0 when
/// all residuals are 0.
struct LocalLargest {
    double ratio = 0.0;
    std::size_t index = 0;
    /// The point's residual (larger part, relative) where it was measured apart from the
    /// residuals judged, against what a fit without it predicts; 0 where those residuals hold it.
    double size = 0.0;
};
[[nodiscard]] LocalLargest LargestInLocalRms(const RelativeResiduals& r, int neighbours);

/// Root mean square of one part's residuals; 0 for none.
[[nodiscard]] double RootMeanSquare(std::span<const double> values);

}  // namespace norvane
