// Ordering the data set by ascending frequency.
#pragma once

#include "core/SharedState.h"

namespace norvane {

/// Stable insertion sort of points 1..count on FreqData; FreqData, ZReData, ZImData, WeightRe and
/// WeightIm move together, and points of equal frequency keep their order. count < 2 does nothing.
void SortByFrequency(SharedState& s, int count);

}  // namespace norvane
