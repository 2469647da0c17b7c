// The largest residual against a robust scale of the residuals around it.
#pragma once

#include "statistics/FitStatistics.h"

namespace norvane {

/// The scale of a set of residuals that a few far values do not move: the root mean square of
/// their magnitudes without the largest tenth (rounded up), over 0.789, what it is for Gaussian
/// values of unit standard deviation. 0 for none.
[[nodiscard]] double RobustScale(std::vector<double> magnitudes);

/// The larger |residual| of both parts of the point at `index` over the robust scale of the
/// residuals around it, as LargestInLocalScale measures each point: infinite when the scale is
/// 0 and the point is not, 0 for an index out of range.
[[nodiscard]] double RatioInLocalScale(const RelativeResiduals& r, std::size_t index, int neighbours);

/// The largest |residual| of both parts over the robust scale of the residuals around it: the
/// `neighbours` nearest points in frequency (half below and half above, shifted inwards at the
/// ends), both parts, without the point itself; the whole set when it has no more points. On
/// few points the neighbourhood is most of the spectrum, and a fit that follows an outlier part
/// of the way spreads it onto the points beside it: their root mean square would grow with the
/// outlier, without their largest tenth they hardly do. Also gives the index of that point. 0 when all residuals
/// are 0.
[[nodiscard]] LocalLargest LargestInLocalScale(const RelativeResiduals& r, int neighbours);

}  // namespace norvane
