// Tests of the exact least-squares solve and the normal equations' scaled Cholesky factor:
// exact fits of polynomials far too ill-conditioned for the normal equations, weights, columns
// the rows do not determine, refused input, the factor's condition bound and the steps it solves.
#include "solvers/LeastSquares.h"

#include <gtest/gtest.h>

#include "solvers/GaussJordan.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

namespace norvane {
namespace {

/// Rows at t = i / (rows - 1) in [0, 1], columns t^0 .. t^(cols - 1), unit weights, no target.
WeightedProblem Powers(int rows, int cols)
{
    WeightedProblem p{Eigen::MatrixXd(rows, cols), Eigen::VectorXd::Zero(rows), Eigen::VectorXd::Ones(rows)};
    for (int i = 0; i < rows; ++i) {
        const double t = i / double(rows - 1);
        double v = 1.0;
        for (int j = 0; j < cols; ++j, v *= t) p.a(i, j) = v;
    }
    return p;
}

TEST(ExactLeastSquares, RecoversAPolynomialTheNormalEquationsCannot)
{
    // Degree 11 on [0, 1]: the condition of the design is about 1e8, of its normal equations
    // 1e16, so these lose every digit; Householder QR keeps about eight.
    constexpr int rows = 40, cols = 12;
    WeightedProblem p = Powers(rows, cols);
    Eigen::VectorXd coefficient(cols);
    for (int j = 0; j < cols; ++j) coefficient[j] = (j % 2 ? -1.0 : 1.0) * (1.0 + j);
    for (int i = 0; i < rows; ++i) {
        long double sum = 0.0L;
        for (int j = 0; j < cols; ++j) sum += static_cast<long double>(coefficient[j]) * p.a(i, j);
        p.target[i] = static_cast<double>(sum);
        p.weight[i] = 0.5 + (i % 3);
    }
    const LeastSquaresSolution ls = SolveExactLeastSquares(p);
    ASSERT_EQ(ls.status, LeastSquaresStatus::Solved);
    EXPECT_EQ(ls.rank, cols);
    EXPECT_FALSE(ls.pivoted);
    for (int j = 0; j < cols; ++j) EXPECT_NEAR(ls.x[j], coefficient[j], 1e-5 * std::abs(coefficient[j])) << j;
    // The fitted values come from the projection: accurate to rounding of the targets.
    for (int i = 0; i < rows; ++i) EXPECT_NEAR(ls.fitted[i], p.target[i], 1e-13 * (1.0 + std::abs(p.target[i]))) << i;
}

/// One of the two solves: the exact solve (in double where that is accurate enough) and the
/// one that is always made in double-double.
struct SolverCase {
    const char* name;
    LeastSquaresSolution (*solve)(const WeightedProblem&);
};

void PrintTo(const SolverCase& c, std::ostream* os)
{
    *os << c.name;
}

const SolverCase kSolverCases[] = {
    {"Exact", SolveExactLeastSquares},
    {"Extended", SolveExtendedLeastSquares},
};

class LeastSquaresSolverTest : public ::testing::TestWithParam<SolverCase> {};

TEST_P(LeastSquaresSolverTest, WeightsChooseBetweenInconsistentRows)
{
    // One unknown, two rows asking for 1 and 3: the weighted mean of the targets; a row without
    // weight gets the design's value.
    WeightedProblem p{Eigen::MatrixXd::Ones(2, 1), Eigen::VectorXd(2), Eigen::VectorXd(2)};
    p.target << 1.0, 3.0;
    for (auto [w0, w1, expected] : {std::tuple{1.0, 1.0, 2.0}, {3.0, 1.0, 1.5}, {1.0, 0.0, 1.0}}) {
        p.weight << w0, w1;
        const LeastSquaresSolution ls = GetParam().solve(p);
        ASSERT_EQ(ls.status, LeastSquaresStatus::Solved);
        EXPECT_NEAR(ls.x[0], expected, 1e-15) << w0 << " " << w1;
        EXPECT_NEAR(ls.fitted[1], expected, 1e-15) << w0 << " " << w1;
    }
}

TEST_P(LeastSquaresSolverTest, AnUndeterminedColumnIsPivotedOutAndTheOthersSolved)
{
    // The second column is zero on every row of non-zero weight: the columns are pivoted, the
    // rank is 2, the undetermined unknown 0 and the fit that of the other two columns.
    WeightedProblem p{Eigen::MatrixXd(4, 3), Eigen::VectorXd(4), Eigen::VectorXd(4)};
    p.target << 2.0, 5.0, 8.0, 100.0;
    p.weight << 1.0, 1.0, 1.0, 0.0;
    for (int i = 0; i < 4; ++i) {
        p.a(i, 0) = 1.0;
        p.a(i, 1) = i == 3 ? 1.0 : 0.0;
        p.a(i, 2) = i;
    }
    const LeastSquaresSolution ls = GetParam().solve(p);
    ASSERT_EQ(ls.status, LeastSquaresStatus::Solved);
    EXPECT_TRUE(ls.pivoted);
    EXPECT_EQ(ls.rank, 2);
    EXPECT_EQ(ls.x[1], 0.0);
    EXPECT_NEAR(ls.x[0], 2.0, 1e-14);
    EXPECT_NEAR(ls.x[2], 3.0, 1e-14);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ls.fitted[i], p.target[i], 1e-14) << i;
    EXPECT_NEAR(ls.fitted[3], 11.0, 1e-13);
}

TEST_P(LeastSquaresSolverTest, RefusesWhatIsNoProblem)
{
    const auto solve = GetParam().solve;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    WeightedProblem good = Powers(3, 2);
    good.target << 1.0, 2.0, 3.0;
    EXPECT_EQ(solve(good).status, LeastSquaresStatus::Solved);
    WeightedProblem shortTarget = good;
    shortTarget.target.resize(2);
    EXPECT_EQ(solve(shortTarget).status, LeastSquaresStatus::InvalidInput);
    WeightedProblem shortWeight = good;
    shortWeight.weight.resize(2);
    EXPECT_EQ(solve(shortWeight).status, LeastSquaresStatus::InvalidInput);
    WeightedProblem negative = good;
    negative.weight[1] = -1.0;
    EXPECT_EQ(solve(negative).status, LeastSquaresStatus::InvalidInput);
    WeightedProblem notANumber = good;
    notANumber.target[1] = nan;
    EXPECT_EQ(solve(notANumber).status, LeastSquaresStatus::InvalidInput);
    WeightedProblem infinite = good;
    infinite.a(1, 1) = std::numeric_limits<double>::infinity();
    EXPECT_EQ(solve(infinite).status, LeastSquaresStatus::InvalidInput);
}

INSTANTIATE_TEST_SUITE_P(Solvers, LeastSquaresSolverTest, ::testing::ValuesIn(kSolverCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConditionCase {
    const char* name;
    double d1, d2;  // diagonal entries
    double cosine;  // off-diagonal / sqrt(d1 d2)
};

void PrintTo(const ConditionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The condition of the unit-diagonal scaling of [[d1, c sqrt(d1 d2)], [.., d2]] is
// (1 + c) / (1 - c), whatever the diagonal: the bound must not depend on it either.
const ConditionCase kConditionCases[] = {
    {"Identity", 1.0, 1.0, 0.0},
    {"Correlated", 1.0, 1.0, 0.9},
    {"NearlyDependent", 1.0, 1.0, 1.0 - 1e-9},
    {"NearlyDependentWideDiagonal", 1e8, 1e-6, 1.0 - 1e-9},
    {"AnticorrelatedWideDiagonal", 1e-12, 1e4, -(1.0 - 1e-6)},
};

class NormalFactorConditionTest : public ::testing::TestWithParam<ConditionCase> {};

// The 2 x 2 block of the case: d1 and d2 on the diagonal, their columns at the given cosine.
TFitMatrix blockOf(const ConditionCase& c)
{
    TFitMatrix a;
    a[1][1] = c.d1;
    a[2][2] = c.d2;
    a[1][2] = a[2][1] = c.cosine * std::sqrt(c.d1 * c.d2);
    return a;
}

// The factor's bound lies within a factor of four below the scaled condition, and it solves
// the block: [d1 x1 + o x2, o x1 + d2 x2] = [1, 1].
void expectBoundsAndSolves(const NormalFactor& factor, const TFitMatrix& a, const ConditionCase& c)
{
    ASSERT_TRUE(factor.ok());
    const double condition = (1.0 + std::fabs(c.cosine)) / (1.0 - std::fabs(c.cosine));
    EXPECT_LE(factor.conditionBound(), condition * (1.0 + 1e-6));
    EXPECT_GE(factor.conditionBound(), condition / 4.0);
    Eigen::VectorXd x = Eigen::VectorXd::Ones(2);
    factor.solve(x);
    EXPECT_NEAR(a[1][1] * x[0] + a[1][2] * x[1], 1.0, 1e-6);
    EXPECT_NEAR(a[2][1] * x[0] + a[2][2] * x[1], 1.0, 1e-6);
}

TEST_P(NormalFactorConditionTest, BoundIsWithinAFactorOfFourBelowTheScaledCondition)
{
    const TFitMatrix a = blockOf(GetParam());
    expectBoundsAndSolves(NormalFactor(a, 2), a, GetParam());
}

TEST_P(NormalFactorConditionTest, FactorLeftByTheEliminationSolvesAndBoundsAlike)
{
    const TFitMatrix a = blockOf(GetParam());
    TFitMatrix eliminated = a;
    TFitVector b;
    b[1] = b[2] = 1.0;
    double estimate = 0.0;
    EliminationPivots pivots;
    ASSERT_EQ(GaussJordanSolve(eliminated, 2, b, estimate, pivots), GaussJResult::Solved);
    expectBoundsAndSolves(NormalFactor(eliminated, 2, pivots), a, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Matrices, NormalFactorConditionTest, ::testing::ValuesIn(kConditionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NormalFactor, FactorLeftByTheEliminationMatchesTheCholeskyFactorsSolve)
{
    // The normal matrix of 30 rows of cosines in 9 columns, of units spread over eight decades:
    // the pivots come in an order of their own, and the two factors solve alike.
    constexpr int n = 9;
    Eigen::MatrixXd design(30, n);
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < n; ++j) design(i, j) = std::cos(0.37 * (i + 1) * (j + 1)) * std::pow(10.0, j - 4);
    const Eigen::MatrixXd normal = design.transpose() * design;
    TFitMatrix a;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a[i + 1][j + 1] = normal(i, j);
    TFitMatrix eliminated = a;
    TFitVector b;
    double estimate = 0.0;
    EliminationPivots pivots;
    ASSERT_EQ(GaussJordanSolve(eliminated, n, b, estimate, pivots), GaussJResult::Solved);
    ASSERT_TRUE(pivots.onDiagonal);
    const NormalFactor left(eliminated, n, pivots), formed(a, n);
    ASSERT_TRUE(left.ok());
    ASSERT_TRUE(formed.ok());
    Eigen::VectorXd x(n), y(n);
    for (int k = 0; k < n; ++k) x[k] = y[k] = 1.0 + k;
    left.solve(x);
    formed.solve(y);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(x[k], y[k], 1e-9 * y.cwiseAbs().maxCoeff()) << k;
}

TEST(NormalFactor, FactorLeftByAnEliminationWithPivotsOffTheDiagonalIsNotOk)
{
    // [[1, 2], [2, 1]] is not positive definite: the elimination pivots on the 2 off the diagonal.
    TFitMatrix a;
    a[1][1] = a[2][2] = 1.0;
    a[1][2] = a[2][1] = 2.0;
    TFitVector b;
    double estimate = 0.0;
    EliminationPivots pivots;
    ASSERT_EQ(GaussJordanSolve(a, 2, b, estimate, pivots), GaussJResult::Solved);
    EXPECT_FALSE(pivots.onDiagonal);
    EXPECT_FALSE(NormalFactor(a, 2, pivots).ok());
}

TEST(NormalFactor, FailsOnWhatIsNotPositiveDefinite)
{
    TFitMatrix a;
    a[1][1] = 1.0, a[2][2] = 0.0;
    EXPECT_FALSE(NormalFactor(a, 2).ok());
    a[2][2] = 1.0, a[1][2] = a[2][1] = 2.0;
    EXPECT_FALSE(NormalFactor(a, 2).ok());
    a[1][2] = a[2][1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(NormalFactor(a, 2).ok());
}

TEST(RefinementStep, MovesTheNormalEquationsSolutionOntoTheLeastSquaresOne)
{
    // A straight line through three points, started from x = 0: one step from exact normal
    // equations lands on the solution, and its reduction is the fall of the weighted squares.
    WeightedProblem p{Eigen::MatrixXd(3, 2), Eigen::VectorXd(3), Eigen::VectorXd(3)};
    p.a << 1, 0, 1, 1, 1, 2;
    p.target << 1, 2, 4;
    p.weight << 1, 2, 1;
    TFitMatrix a;
    const Eigen::MatrixXd normal = p.a.transpose() * p.weight.asDiagonal() * p.a;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) a[i + 1][j + 1] = normal(i, j);
    const NormalFactor factor(a, 2);
    const RefinementStep step = ComputeRefinementStep(p, Eigen::VectorXd::Zero(3), factor);
    const LeastSquaresSolution ls = SolveExactLeastSquares(p);
    EXPECT_NEAR(step.change[0], ls.x[0], 1e-14);
    EXPECT_NEAR(step.change[1], ls.x[1], 1e-14);
    const double before = p.weight.dot(p.target.cwiseAbs2());
    const double after = p.weight.dot((p.target - ls.fitted).cwiseAbs2());
    EXPECT_NEAR(step.reduction, before - after, 1e-13);
}

TEST(PreconditionedStep, SolvesThroughTheDesignWhatAnInexactFactorCannot)
{
    // A factor of the normal equations with their diagonal 1-3e-6 off, as formed normal
    // equations are where their condition is beyond double precision: at a condition of about
    // 1e10 a step solved with it alone misses the fit by about 1 %, while conjugate gradients
    // preconditioned by it, their products made through the design, reach it to about the
    // residual's fall asked for (1e-4).
    constexpr int rows = 40, cols = 9;
    WeightedProblem p = Powers(rows, cols);
    for (int i = 0; i < rows; ++i) {
        const double t = i / double(rows - 1);
        p.target[i] = std::exp(-3.0 * t) * std::cos(4.0 * t);
        p.weight[i] = 0.5 + (i % 3);
    }
    TFitMatrix a;
    const Eigen::MatrixXd normal = p.a.transpose() * p.weight.asDiagonal() * p.a;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < cols; ++j) a[i + 1][j + 1] = normal(i, j) * (i == j ? 1.0 + 1e-6 * (1 + i % 3) : 1.0);
    const NormalFactor factor(a, cols);
    ASSERT_TRUE(factor.ok());
    const LeastSquaresSolution ls = SolveExactLeastSquares(p);
    const Eigen::VectorXd start = Eigen::VectorXd::Zero(rows);
    const RefinementStep plain = ComputeRefinementStep(p, start, factor);
    const RefinementStep step = ComputePreconditionedStep(p, start, factor);
    EXPECT_TRUE(step.converged);
    const double scale = ls.fitted.norm();
    EXPECT_GT((p.a * plain.change - ls.fitted).norm(), 1e-3 * scale);
    EXPECT_LT((p.a * step.change - ls.fitted).norm(), 3e-4 * scale);
    const double before = p.weight.dot(p.target.cwiseAbs2());
    const double after = p.weight.dot((p.target - ls.fitted).cwiseAbs2());
    EXPECT_NEAR(step.reduction, before - after, 1e-6 * before);
}

}  // namespace
}  // namespace norvane
