// The exact least-squares solve's double-double answer reached from a double-precision factor by
// iterative refinement, for designs whose columns lie too close to dependent for double alone.
#pragma once

#include <optional>

#include <Eigen/Core>

#include "solvers/LeastSquares.h"

namespace norvane {

/// The double-double answer of SolveExtendedLeastSquares, reached without factorising in
/// double-double. `factor` is the upper triangular factor R (cols x cols) of a Householder QR in
/// double of the weighted design with its columns scaled by `scale` and taken in the order of
/// `order` (column order[k] at position k), sqrt(W) A diag(scale) P = Q R, however inaccurate its
/// last digits: R preconditions the design, C = sqrt(W) A diag(scale) P R^-1, formed in double-double from the design's
/// values as given, whose columns are then within about 1e-14 of orthonormal and whose normal equations double
/// precision solves well. Each refinement sweep sums the gradient A^T W (target - A x) in double-double and solves for
/// the change of the unknowns through C's normal equations, the triangular factor applied in
/// double-double. Model values are summed in double-double from the unknowns and rounded once.
/// Empty where R has a diagonal entry that is zero or not finite, where C's normal equations are
/// not positive definite, or where the sweeps do not converge (the change of the unknowns must
/// fall at least tenfold a sweep, to below 1e-15 of the unknowns in C's coordinates, within eight
/// sweeps): the full solve in double-double must then be made. Cost: about rows cols^2 / 2
/// double-double multiply-adds for C and rows cols for each sweep, a quarter of the full solve's.
[[nodiscard]] std::optional<LeastSquaresSolution> RefineToExtended(const WeightedProblem& problem,
                                                                   const Eigen::VectorXd& scale,
                                                                   const Eigen::MatrixXd& factor,
                                                                   const Eigen::VectorXi& order);

}  // namespace norvane
