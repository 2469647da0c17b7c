// Weighted linear least squares from Eigen: the exact solve by Householder QR, and the scaled
// Cholesky factor of the normal equations that one refinement step is solved with.
#pragma once

#include <cstdint>

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include "solvers/FitTypes.h"
#include "solvers/GaussJordan.h"

namespace norvane {

/// Minimise sum_i weight[i] (target[i] - (a x)[i])^2 over x: rows() equations in cols() unknowns.
struct WeightedProblem {
    Eigen::MatrixXd a;
    Eigen::VectorXd target;
    Eigen::VectorXd weight;
};

/// How a least-squares solve ended.
enum class LeastSquaresStatus : std::uint8_t {
    Solved,
    /// The sizes of target or weight differ from the design's rows, or a weight is negative or
    /// not finite, or an entry of the design or the target is not finite.
    InvalidInput,
};

/// What SolveExactLeastSquares computes.
struct LeastSquaresSolution {
    LeastSquaresStatus status = LeastSquaresStatus::InvalidInput;
    /// The unknowns, cols() of them; 0 for an unknown the rows do not determine.
    Eigen::VectorXd x;
    /// The fitted values a x, rows() of them, unweighted: on a row with weight, the projection of
    /// the weighted target onto the columns' span, which is accurate to rounding of the target
    /// even where the unknowns are large and cancel; on a row without weight, a x.
    Eigen::VectorXd fitted;
    /// How many columns were found independent.
    int rank = 0;
    /// Whether the columns had to be pivoted (some column lay within rounding of the span of the
    /// ones before it).
    bool pivoted = false;
    /// Whether the columns were so nearly dependent that the solve was made in double-double.
    bool extended = false;
    /// Whether that double-double answer was reached by refining the double-precision solve
    /// (RefineToExtended) rather than by factorising in double-double.
    bool refined = false;
};

/// Whether the solves below accept the problem: the sizes of target and weight are the design's
/// rows, the weights are finite and not negative, and the design and the target are finite.
[[nodiscard]] bool IsValidProblem(const WeightedProblem& problem);

/// Solves by Householder QR in double precision on the weighted design whose columns are
/// scaled by powers of two to a norm in [1, 2) (which changes no digit). Columns are pivoted,
/// and the rank found, only where a diagonal entry of the unpivoted factor falls to rounding
/// level. Where the factor's diagonal shows columns within 1e-6 of dependent (the most time
/// constants on a narrow selection), double precision and even long double keep too few digits:
/// the double-double answer is reached by refinement from the factor (RefineToExtended), or,
/// where that does not converge, by the solve in double-double (SolveExtendedLeastSquares). Model values and
/// chi-square agree with an exact solve to about the rounding unit times the scaled condition of
/// the design, far beyond what the normal equations in double give.
[[nodiscard]] LeastSquaresSolution SolveExactLeastSquares(const WeightedProblem& problem);

/// The same solve made in double-double (the QD library's dd_real, about 106 bits) by Eigen's
/// Householder QR with column pivoting, on the weighted design and target formed in double-double
/// from the values given and its columns scaled by powers of two. A column is set aside (its
/// unknown 0) only where what is left of it after the columns before it falls to double-double
/// rounding, as where a combination of columns vanishes exactly. Model values are summed in
/// double-double from the unknowns and rounded once. Always pivoted and extended. Cost: about
/// 2 rows cols^2 double-double operations.
[[nodiscard]] LeastSquaresSolution SolveExtendedLeastSquares(const WeightedProblem& problem);

/// The Cholesky factor (FactorCholesky, by columns) of the symmetric leading n x n block of a
/// normal matrix scaled to a unit diagonal (D L L^T D, D = sqrt(diag a)). The scaling removes
/// what the units of the unknowns contribute, so the factor fails only when the block is
/// numerically not positive definite (scaled condition beyond about 1e16). Cost: about n^3 / 6
/// multiply-adds.
class NormalFactor {
public:
    NormalFactor(const TFitMatrix& a, int n);

    /// The same factor in the order of the pivots, read from what GaussJordanSolve left in
    /// `eliminated` of the block and from its `pivots`, at about n^2 / 2 divisions: the
    /// elimination of a symmetric positive definite block with its pivots on the diagonal forms
    /// its L D L^T factor. Not ok() where a pivot stood off the diagonal or was not positive.
    NormalFactor(const TFitMatrix& eliminated, int n, const EliminationPivots& pivots);

    /// False when a diagonal entry is not positive, an entry is not finite, or a pivot is not
    /// positive: solve() must not be called then.
    [[nodiscard]] bool ok() const { return m_ok; }

    /// A lower bound on the condition of the scaled block: the square of the ratio of the
    /// largest to the smallest diagonal entry of its factor. Infinite when not ok().
    [[nodiscard]] double conditionBound() const { return m_condition; }

    /// x = a^-1 x.
    void solve(Eigen::VectorXd& x) const;

private:
    void findCondition();

    // Held in place (at most 80 x 80): no allocation per fit. L in the lower triangle, L^T in
    // the strict upper one (read by the solve).
    using Square = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MaxFitParams, MaxFitParams>;
    Square m_factor;
    Eigen::Matrix<double, Eigen::Dynamic, 1, 0, MaxFitParams, 1> m_scale;  // 1 / sqrt(a[i][i])
    // Where the factor is in the order of the pivots: m_order[k] is the unknown (from 0) of row k.
    Eigen::Matrix<int, Eigen::Dynamic, 1, 0, MaxFitParams, 1> m_order;
    bool m_permuted = false;
    bool m_ok = false;
    double m_condition = 0.0;
};

/// One step of iterative refinement of fitted values a x of a problem: the gradient of the
/// weighted residuals, g = a^T W (target - fitted), and the change of the unknowns it asks
/// for, change = N^-1 g with N the normal matrix that `factor` holds.
struct RefinementStep {
    Eigen::VectorXd change;
    /// g . change: the weighted sum of squares of the change of the fitted values, and the
    /// amount by which the step lowers the sum of weighted squared residuals.
    double reduction = 0.0;
    /// Whether the step's solve reached the accuracy it aims at (always, for the factor's solve).
    bool converged = true;
};

[[nodiscard]] RefinementStep ComputeRefinementStep(const WeightedProblem& problem, const Eigen::VectorXd& fitted,
                                                   const NormalFactor& factor);

/// The same step with change solving N change = g far more accurately than the factor alone
/// where N's condition is beyond double precision: by conjugate gradients preconditioned by
/// `factor`, each product with N made through the design (a^T W (a p)), which keeps digits that
/// the formed normal matrix has lost. Not converged where the preconditioned residual has not
/// fallen a thousandfold within a few iterations. Cost: two products with the design an iteration.
[[nodiscard]] RefinementStep ComputePreconditionedStep(const WeightedProblem& problem, const Eigen::VectorXd& fitted,
                                                       const NormalFactor& factor);

/// y += a x for the problem's design a.
void AddDesignProduct(const WeightedProblem& problem, const Eigen::VectorXd& x, Eigen::VectorXd& y);

}  // namespace norvane
