// The points a frequency range selects on a data set in ascending frequency, and the point
// nearest to a frequency: one rule for the Transform Settings dialog, the point commands and the
// engine.
#pragma once

#include <cstdint>

#include "core/DataView.h"

namespace norvane {

/// How far below a limit a point may lie and still count as inside it (a relative tolerance),
/// so that a limit typed from a point's shown frequency selects that point.
inline constexpr double RangeLimitTolerance = 1e-4;

/// The first of the points 1..count of f (ascending) at or above fmin, within the tolerance;
/// 0 when none is.
[[nodiscard]] int FirstPointFrom(OneBasedView<double> f, int count, double fmin);

/// The last of the points 1..count of f (ascending) at or below fmax, within the tolerance;
/// 0 when none is.
[[nodiscard]] int LastPointUpTo(OneBasedView<double> f, int count, double fmax);

/// The point of 1..count whose frequency is nearest to `freq` on a logarithmic scale (the first
/// of equally near ones); 0 for a frequency that is not above 0 or not finite.
[[nodiscard]] std::uint16_t NearestPoint(OneBasedView<double> f, int count, double freq);

}  // namespace norvane
