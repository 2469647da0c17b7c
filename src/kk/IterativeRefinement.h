// Iterative refinement of a weighted least-squares solution found from its normal equations.
#pragma once

#include <span>
#include <vector>

#include "kk/LeastSquares.h"
#include "kk/ScaledCholesky.h"

namespace norvane {

/// Corrections of a weighted least-squares solution: the gradient of the weighted residuals,
/// formed from the design matrix itself (where the residuals are small, so it stays accurate
/// when the normal equations are not), solved with the normal equations' factor. One step
/// shrinks the error of the solution by about the normal equations' condition times 1e-16, so a
/// step that moves nothing shows the solution accurate, and a few steps mend one whose normal
/// equations have a condition up to about 1e15.
class IterativeRefinement {
public:
    /// The problem of SolveWeightedLeastSquares and the factor of its normal equations (ok()).
    IterativeRefinement(const DesignMatrix& a, std::span<const double> target, std::span<const double> weight,
                        const ScaledCholesky& factor)
        : m_a(a), m_target(target), m_weight(weight), m_factor(factor)
    {
    }

    /// The correction of the unknowns whose model values (the design times them) are `fitted`.
    [[nodiscard]] std::vector<double> correction(std::span<const double> fitted) const;

    /// fitted + the design times the correction.
    [[nodiscard]] std::vector<double> moved(std::span<const double> fitted, std::span<const double> correction) const;

private:
    const DesignMatrix& m_a;
    std::span<const double> m_target;
    std::span<const double> m_weight;
    const ScaledCholesky& m_factor;
};

}  // namespace norvane
