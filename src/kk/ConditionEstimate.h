// A cheap estimate of how many digits the normal equations of a fit lose.
#pragma once

#include "kk/FitTypes.h"

namespace norvane {

/// Estimates the 1-norm condition number of the symmetric leading n x n block of a after
/// scaling it to a unit diagonal (D^-1 a D^-1, D = sqrt(diag a)): the scaling removes what the
/// units of the unknowns contribute, which elimination with pivoting does not suffer from.
/// Cholesky factorisation of the scaled block, then Hager's estimator of the inverse's norm
/// (a few triangular solves). The estimate is a lower bound, in practice within a small factor
/// of the true value. Infinity when the block is not numerically positive definite (a zero or
/// negative diagonal, a failed factorisation) or holds entries that are not finite; 1 for n = 0.
/// Cost: about n^3 / 6 multiply-adds.
[[nodiscard]] double ScaledConditionEstimate(const TFitMatrix& a, int n);

}  // namespace norvane
