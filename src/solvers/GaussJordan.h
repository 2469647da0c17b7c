// Gauss-Jordan elimination with full pivoting, the solver of the KK fit's normal equations.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "solvers/FitTypes.h"
#include "solvers/KernelPath.h"

namespace norvane {

/// How a solve ended.
enum class GaussJResult : std::uint8_t {
    Solved,
    /// A column was chosen as pivot twice; arises only from entries that are not numbers.
    SingularPause1,
    /// The largest element left to choose from is exactly zero (a parameter no equation constrains).
    SingularPause2,
};

/// Solves a x = b for the leading n x n block (0 <= n <= 80) in place: on success a holds its
/// inverse and b the solution. Pivots are chosen over the whole remaining submatrix; among equal
/// largest magnitudes the last one in row-then-column order is taken. Only an exactly zero pivot
/// counts as singular; a and b are then partly transformed and must be discarded. Entries outside
/// 1..n are neither read nor written.
[[nodiscard]] GaussJResult GAUSSJ(TFitMatrix& a, int n, TFitVector& b);

/// The same on a chosen code path (BestKernelPath() above); a path this processor lacks falls
/// back to KernelPath::Portable. Every path gives the same bits.
[[nodiscard]] GaussJResult GAUSSJ(TFitMatrix& a, int n, TFitVector& b, KernelPath path);

/// The solution of GAUSSJ, the same bits in b, at about half the work: the inverse is not
/// formed, and a is left holding intermediate values, to be discarded. Where GAUSSJ would take
/// a pivot it already used (when every entry left is a NaN), this reports SingularPause1 at
/// once.
[[nodiscard]] GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b);
[[nodiscard]] GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b, KernelPath path);
/// The same, also giving the largest ratio of a pivot column's diagonal entry, as the solve
/// began, to the magnitude of its pivot (at least 1; a NaN where an entry was not a number).
/// For a symmetric positive definite matrix, whose pivots stay on the diagonal, this is a lower
/// bound on the condition of the matrix scaled to a unit diagonal.
[[nodiscard]] GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b, double& conditionEstimate);

/// The pivots of a solve by GaussJordanSolve, in the order they were taken: with them, the values
/// the solve leaves in `a` hold the factor L D L^T of a symmetric matrix whose pivots all stood on
/// the diagonal (NormalFactor reads it). Entry a[row][n + 1 - i] holds, for every row not pivoted
/// on before pass i, that row's value in pass i's pivot column as the pass began.
struct EliminationPivots {
    /// order[i - 1]: the column pivoted on in pass i.
    std::array<int, MaxFitParams> order{};
    /// The diagonal entries of the matrix as the solve began, entries 1..n.
    std::array<double, MaxFitParams + 1> diagonal{};
    /// Whether every pivot was taken on the diagonal (no rows exchanged).
    bool onDiagonal = true;
};

/// GaussJordanSolve with its condition estimate, also giving its pivots.
[[nodiscard]] GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b, double& conditionEstimate,
                                            EliminationPivots& pivots);

/// The message of a singular case; empty for Solved.
[[nodiscard]] std::string_view GaussJResultText(GaussJResult result);

}  // namespace norvane
