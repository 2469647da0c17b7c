// Gauss-Jordan elimination with full pivoting, the solver of the KK fit's normal equations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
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

/// The row operations of one GaussJordanSolve, kept to apply to further right-hand sides: they
/// solve with the eliminated matrix at n^2 work, without its inverse or another factor.
class GaussJordanSteps {
public:
    /// x = a^-1 x for the n entries of x (indices from 0), a being the matrix of the solve that
    /// filled these steps, which must have ended Solved. Given that solve's right-hand side, it
    /// gives the same bits as the solve did.
    void solve(std::span<double> x) const;

    /// The largest ratio of a pivot column's diagonal entry, as the solve began, to the
    /// magnitude of its pivot (at least 1; a NaN where an entry was not a number). For a
    /// symmetric positive definite matrix, whose pivots stay on the diagonal, this is a lower
    /// bound on the condition of the matrix scaled to a unit diagonal: beyond about 1e16 the
    /// solve has lost every digit in some direction.
    [[nodiscard]] double conditionEstimate() const { return m_condition; }

private:
    friend struct GaussJordanRecorder;
    int m_n = 0;
    std::array<std::uint8_t, MaxFitParams> m_swapRow{};  // per pass: the row exchanged with the pivot's
    std::array<std::uint8_t, MaxFitParams> m_pivot{};    // per pass: the pivot's row and column
    std::array<double, MaxFitParams> m_scale{};          // per pass: the reciprocal of the pivot
    std::array<double, MaxFitParams> m_diagonal{};       // per column: |a[k][k]| as the solve began
    double m_condition = 1.0;
    // Per pass, n entries: the multiple of the pivot row taken from each row (0 for its own);
    // not cleared, as the solve writes every entry.
    std::unique_ptr<double[]> m_multiplier;
};

/// The solution of GAUSSJ, the same bits in b, at about half the work: the inverse is not
/// formed, and a is left holding intermediate values, to be discarded. Where GAUSSJ would take
/// a pivot it already used (when every entry left is a NaN), this reports SingularPause1 at
/// once.
[[nodiscard]] GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b);
[[nodiscard]] GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b, KernelPath path);
/// The same, keeping its row operations in `steps` for later right-hand sides.
[[nodiscard]] GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b, GaussJordanSteps& steps);

/// The message of a singular case; empty for Solved.
[[nodiscard]] std::string_view GaussJResultText(GaussJResult result);

}  // namespace norvane
