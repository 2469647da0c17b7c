// The exact least-squares solve on the weighted, column-scaled design, and the normal
// equations' scaled Cholesky factor for a refinement step.
#include "solvers/LeastSquares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "solvers/CholeskyKernels.h"
#include "solvers/DesignProducts.h"
#include "solvers/LeastSquaresKernels.h"
#include "solvers/RefinedLeastSquares.h"

#define NORVANE_QR_NAMESPACE portable
#include "solvers/HouseholderSolve.inl"
#undef NORVANE_QR_NAMESPACE

namespace norvane {

namespace {

// The ratio of the smallest to the largest diagonal entry of the double-precision factor below
// which the solve is repeated in double-double. Designs a thousand times above it agree with a
// solve in 113-bit arithmetic to better than 1e-7 in the KK fits' model values and chi-square;
// those at the most time constants on a narrow selection fall to 1e-11 and do not, even in
// long double.
constexpr double ExtendedPrecisionRatio = 1e-6;

}  // namespace

bool IsValidProblem(const WeightedProblem& p)
{
    if (p.target.size() != p.a.rows() || p.weight.size() != p.a.rows()) return false;
    for (Eigen::Index i = 0; i < p.a.rows(); ++i)
        if (!(p.weight[i] >= 0.0) || !std::isfinite(p.weight[i]) || !std::isfinite(p.target[i])) return false;
    return p.a.allFinite();
}

LeastSquaresSolution SolveExactLeastSquares(const WeightedProblem& problem)
{
    LeastSquaresSolution out;
    if (!IsValidProblem(problem)) return out;
    const Eigen::Index rows = problem.a.rows(), cols = problem.a.cols();
    const Eigen::VectorXd root = problem.weight.cwiseSqrt();
    // Kept per thread, so that a fit repeated at one size allocates nothing.
    thread_local Eigen::MatrixXd weighted;
    weighted = root.asDiagonal() * problem.a;
    // Each column scaled by a power of two to a norm in [1, 2); a column of zeros stays as it is.
    Eigen::VectorXd scale = Eigen::VectorXd::Ones(cols);
    for (Eigen::Index j = 0; j < cols; ++j) {
        const double norm = weighted.col(j).norm();
        if (norm > 0.0 && std::isfinite(norm)) scale[j] = std::ldexp(1.0, -std::ilogb(norm));
        weighted.col(j) *= scale[j];
    }
    const Eigen::VectorXd y = root.cwiseProduct(problem.target);
    Eigen::VectorXd z(cols);
    out.fitted.resize(rows);
    const int r = static_cast<int>(rows), c = static_cast<int>(cols);
    thread_local Eigen::MatrixXd factor;
    thread_local Eigen::VectorXi order;
    factor.resize(cols, cols);
    order.resize(cols);
    KeptFactor keep{ExtendedPrecisionRatio, factor.data(), order.data()};
    const double ratio = HouseholderAvx2Available()
        ? SolveScaledWeightedAvx2(weighted.data(), r, c, y.data(), root.data(), z.data(), out.fitted.data(), out.rank,
                                  out.pivoted, keep)
        : portable::SolveScaledWeighted(weighted.data(), r, c, y.data(), root.data(), z.data(), out.fitted.data(),
                                        out.rank, out.pivoted, keep);
    // Columns this close to dependent leave double precision (and long double) too few digits:
    // the answer in double-double, reached by refinement from the factor where the sweeps
    // converge, else by the full solve in double-double.
    if (ratio < ExtendedPrecisionRatio) {
        if (auto refined = RefineToExtended(problem, scale, factor, order)) return *std::move(refined);
        return SolveExtendedLeastSquares(problem);
    }
    out.x = scale.cwiseProduct(z);
    // Rows without weight take no part in the projection: their values are the design's.
    for (Eigen::Index i = 0; i < rows; ++i)
        if (!(root[i] > 0.0)) out.fitted[i] = problem.a.row(i).dot(out.x);
    out.status = LeastSquaresStatus::Solved;
    return out;
}

NormalFactor::NormalFactor(const TFitMatrix& a, int n) : m_scale(n), m_condition(HUGE_VAL)
{
    static_assert(sizeof(TFitMatrix) == sizeof(double) * MaxFitParams * MaxFitParams, "rows follow one another");
    for (int i = 0; i < n; ++i) {
        const double d = a[i + 1][i + 1];
        if (!(d > 0.0) || !std::isfinite(d)) return;
        m_scale[i] = 1.0 / std::sqrt(d);
    }
    // The leading block, row by row at the matrix's stride; being symmetric, read as it stands.
    using Block = Eigen::Map<const Eigen::MatrixXd, 0, Eigen::OuterStride<>>;
    const Block block(a[1].data(), n, n, Eigen::OuterStride<>(MaxFitParams));
    m_factor = m_scale.asDiagonal() * block * m_scale.asDiagonal();
    // By columns on the kernel paths: at these sizes Eigen's factorisations spend more on their
    // blocks and calls than on the arithmetic. False at the first column at which the block is
    // not positive definite.
    if (!FactorCholesky(m_factor.data(), n, n)) return;
    findCondition();
}

NormalFactor::NormalFactor(const TFitMatrix& eliminated, int n, const EliminationPivots& pivots)
    : m_scale(n), m_order(n), m_permuted(true), m_condition(HUGE_VAL)
{
    if (!pivots.onDiagonal) return;
    for (int i = 0; i < n; ++i) {
        const double d = pivots.diagonal[i + 1];
        if (!(d > 0.0) || !std::isfinite(d)) return;
        m_scale[i] = 1.0 / std::sqrt(d);
    }
    // Pass i + 1 left its pivot column's values at entry n - i of the rows pivoted on after it:
    // the column of L D. Scaled to the unit diagonal, C = S L D^(1/2) is the Cholesky factor.
    m_factor.resize(n, n);
    // The rows of the eliminated matrix and their scales in the order of the pivots.
    std::array<const double*, MaxFitParams> rows{};
    Eigen::Matrix<double, Eigen::Dynamic, 1, 0, MaxFitParams, 1> scale(n);
    for (int k = 0; k < n; ++k) {
        m_order[k] = pivots.order[k] - 1;
        rows[k] = eliminated[pivots.order[k]].data() - 1;  // entry j at rows[k][j]
        scale[k] = m_scale[m_order[k]];
    }
    double sum = 0.0;  // not finite where an entry is not
    for (int i = 0; i < n; ++i) {
        const int at = n - i;
        const double pivot = rows[i][at];
        if (!(pivot > 0.0) || !std::isfinite(pivot)) return;
        const double root = std::sqrt(pivot);
        double* column = m_factor.col(i).data();
        column[i] = scale[i] * root;
        for (int k = i + 1; k < n; ++k) {
            column[k] = scale[k] * (rows[k][at] / root);
            sum += column[k];
        }
    }
    if (!std::isfinite(sum)) return;
    findCondition();
}

void NormalFactor::findCondition()
{
    // The solve reads L^T from the strict upper triangle.
    const auto n = m_factor.rows();
    for (Eigen::Index j = 1; j < n; ++j)
        for (Eigen::Index i = 0; i < j; ++i) m_factor(i, j) = m_factor(j, i);
    if (n > 0) {
        const Eigen::VectorXd diagonal = m_factor.diagonal().cwiseAbs();
        if (!(diagonal.minCoeff() > 0.0) || !diagonal.allFinite()) return;
        const double ratio = diagonal.maxCoeff() / diagonal.minCoeff();
        m_condition = ratio * ratio;
    } else {
        m_condition = 1.0;
    }
    m_ok = std::isfinite(m_condition);
}

void NormalFactor::solve(Eigen::VectorXd& x) const
{
    const auto n = static_cast<int>(m_factor.rows());
    x = m_scale.cwiseProduct(x);
    if (m_permuted) {
        Eigen::Matrix<double, Eigen::Dynamic, 1, 0, MaxFitParams, 1> y(x.size());
        for (Eigen::Index k = 0; k < x.size(); ++k) y[k] = x[m_order[k]];
        SolveCholesky(m_factor.data(), n, n, y.data());
        for (Eigen::Index k = 0; k < x.size(); ++k) x[m_order[k]] = y[k];
    } else {
        SolveCholesky(m_factor.data(), n, n, x.data());
    }
    x = m_scale.cwiseProduct(x);
}

namespace {

// g = a^T v.
void transposeTimes(const WeightedProblem& problem, const Eigen::VectorXd& v, Eigen::VectorXd& g)
{
    g.resize(problem.a.cols());
    DesignTransposeTimes(problem.a.data(), static_cast<int>(problem.a.rows()), static_cast<int>(problem.a.cols()),
                         v.data(), g.data());
}

// The gradient of the weighted residuals, a^T W (target - fitted).
Eigen::VectorXd weightedGradient(const WeightedProblem& problem, const Eigen::VectorXd& fitted)
{
    const Eigen::VectorXd weighted = problem.weight.cwiseProduct(problem.target - fitted);
    Eigen::VectorXd gradient;
    transposeTimes(problem, weighted, gradient);
    return gradient;
}

}  // namespace

RefinementStep ComputeRefinementStep(const WeightedProblem& problem, const Eigen::VectorXd& fitted,
                                     const NormalFactor& factor)
{
    RefinementStep step;
    const Eigen::VectorXd gradient = weightedGradient(problem, fitted);
    step.change = gradient;
    factor.solve(step.change);
    step.reduction = gradient.dot(step.change);
    return step;
}

RefinementStep ComputePreconditionedStep(const WeightedProblem& problem, const Eigen::VectorXd& fitted,
                                         const NormalFactor& factor)
{
    // Each iteration cuts the preconditioned residual about tenfold on the KK fits' designs.
    constexpr int MaxIterations = 12;
    constexpr double ResidualFall = 1e-4;
    RefinementStep step;
    const Eigen::VectorXd gradient = weightedGradient(problem, fitted);
    step.change = Eigen::VectorXd::Zero(gradient.size());
    Eigen::VectorXd residual = gradient, z = gradient;
    factor.solve(z);
    Eigen::VectorXd direction = z, product(gradient.size());
    Eigen::VectorXd image(problem.a.rows());
    double rz = residual.dot(z);
    const double target = rz * ResidualFall * ResidualFall;
    for (int i = 0; i < MaxIterations && rz > target; ++i) {
        image.setZero();
        AddDesignProduct(problem, direction, image);
        image = problem.weight.cwiseProduct(image);
        transposeTimes(problem, image, product);
        const double curvature = direction.dot(product);
        if (!(curvature > 0.0)) break;
        const double alpha = rz / curvature;
        step.change += alpha * direction;
        residual -= alpha * product;
        z = residual;
        factor.solve(z);
        const double next = residual.dot(z);
        direction = z + (next / rz) * direction;
        rz = next;
    }
    step.converged = rz <= target;
    step.reduction = gradient.dot(step.change);
    return step;
}

void AddDesignProduct(const WeightedProblem& problem, const Eigen::VectorXd& x, Eigen::VectorXd& y)
{
    AddDesignTimes(problem.a.data(), static_cast<int>(problem.a.rows()), static_cast<int>(problem.a.cols()), x.data(),
                   y.data());
}

}  // namespace norvane
