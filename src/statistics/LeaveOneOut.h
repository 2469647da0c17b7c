// A single far point judged against a fit that leaves it out.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/DataView.h"
#include "statistics/FitStatistics.h"
#include "statistics/FreeTimeConstants.h"

namespace norvane {

/// How many of the farthest points are each left out of the free fit in turn.
inline constexpr int LeftOutCandidates = 4;

/// A point left out counts as the outlier only where the free fit's noise estimate without it is
/// below the one with it by more than this factor: on 2,160 valid spectra of 20-30 points
/// (proportional, constant absolute and per-decade noise) the factor for the first four
/// candidates lay at 1.3-1.85 at the 99th percentile and 2.8 at most, with one point 30 times the
/// noise off above 2 in 93 %.
inline constexpr double LeftOutNoiseDrop = 2.0;

/// Nor is a point left out whose residuals carry no more than this share of the free fit's
/// squared residuals: on the 2,160 spectra of 20-30 points with one point 30 times off (three
/// noise models, seed bases 0 and 1000) the fail rates stay as they were, while it spares about
/// half the refits.
inline constexpr double LeftOutLeastShare = 0.1;

/// The points of a free fit: the range of the spectrum and the terms beside the elements.
struct FreeFitRange {
    std::uint16_t first = 0, last = 0;
    bool addCap = false, addInd = false;
};

/// A free fit without one point, and that point's relative residual against what the fit
/// predicts there.
struct LeftOutFit {
    FreeFitNoise fit;
    std::optional<std::complex<double>> predicted;
};

/// The free fit `free` of the points of `range` in s that are not excluded, fitted again without
/// the one at `index` among them (counted from 0, as the residuals are), at its own family and
/// count from its own time constants (RefitFreeFit), with the point's residual from it
/// (FreeFitResidualAt). Nothing where the refit finds none, or `index` is not among the points.
[[nodiscard]] std::optional<LeftOutFit> FreeFitWithout(const DataView& s, const FreeFitRange& range,
                                                       const FreeFitNoise& free, std::size_t index);

/// The residual of the point at `index` of the free fit's standardised residuals `all` (moduli
/// `mag`, one per point) over the robust scale of its neighbours in `rest`, the residuals of the
/// free fit without it: where the fit follows an outlier part of the way, it spreads it onto the
/// neighbours and their scale grows with it, which a fit that never saw the point does not do.
/// Evened by the error structure of the neighbours (the point itself left out of it) where that,
/// or with `uneven` the whole spectrum's, is uneven. The point's residual is the `predicted` one
/// where that is the larger: a fit follows a point at either end of the spectrum all but exactly,
/// which its leverage does not undo, but cannot predict it from the others. Nothing where the
/// sizes do not match.
[[nodiscard]] std::optional<double> RatioLeftOut(const RelativeResiduals& all, std::span<const double> mag,
                                                 const FreeFitNoise& rest, std::size_t index, int neighbours,
                                                 bool uneven,
                                                 std::optional<std::complex<double>> predicted = std::nullopt);

/// Where the root mean square of `judged` exceeds their robust scale (RobustScale), the farthest
/// of the LeftOutCandidates points largest in `judged` (the free fit `free`'s
/// residuals as the verdict judges them, against their local scale) by RatioLeftOut, among
/// those whose squared residuals in `free` carry more than LeftOutLeastShare of all and whose
/// leaving out lowers the noise estimate by more than LeftOutNoiseDrop; the first
/// beyond `limit` ends the search. Nothing where none does.
[[nodiscard]] std::optional<LocalLargest> FarthestLeftOut(const DataView& s, const FreeFitRange& range,
                                                          const FreeFitNoise& free, const RelativeResiduals& judged,
                                                          std::span<const double> mag, bool uneven, double limit);

}  // namespace norvane
