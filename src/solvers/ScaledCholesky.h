// The Cholesky factor of a fit's normal equations after scaling them to a unit diagonal.
#pragma once

#include <span>
#include <vector>

#include "solvers/FitTypes.h"

namespace norvane {

/// Factors the symmetric leading n x n block of a normal matrix as D L L^T D, D = sqrt(diag a).
/// The scaling removes what the units of the unknowns contribute, so the factorisation fails
/// only when the block is numerically not positive definite (condition beyond about 1e16), not
/// because its diagonal spans many decades. Cost: about n^3 / 6 multiply-adds.
class ScaledCholesky {
public:
    ScaledCholesky(const TFitMatrix& a, int n);

    /// False when a diagonal entry is not positive, an entry is not finite, or a pivot is not
    /// positive: solve() must not be called then.
    bool ok() const { return m_ok; }

    /// x = a^-1 x for the n entries of x (indices from 0).
    void solve(std::span<double> x) const;

private:
    bool factor(const TFitMatrix& a);

    int m_n;
    bool m_ok = false;
    std::vector<double> m_scale;  // 1 / sqrt(a[i][i])
    std::vector<double> m_l;      // column j of L at m_l[j * m_n], rows j..n-1
};

}  // namespace norvane
