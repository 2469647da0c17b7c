// The fixed-capacity matrix and vector of the KK fit's normal equations, indexed from 1.
#pragma once

#include "core/SharedState.h"

namespace norvane {

/// A vector of MaxFitParams (80) reals, entries 1..80.
using TFitVector = OneBasedArray<double, MaxFitParams>;
/// An 80 x 80 matrix of reals stored row by row: a[i][j] is row i, column j, both from 1.
/// Default construction gives all zeros.
using TFitMatrix = OneBasedArray<TFitVector, MaxFitParams>;

}  // namespace norvane
