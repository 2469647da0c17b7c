// Tests of the least-squares solve in double-double: designs whose columns lie too close to
// dependent for double precision, measured against an independent solve in quadruple precision.
// Weights, unknowns that no row determines and refused input are tested with the exact solve
// (LeastSquaresTest.cpp), on both precisions.
#include "solvers/LeastSquares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "WideLeastSquares.h"

namespace norvane {
namespace {

using testing::Wide;

/// Rows at t = i / (rows - 1) in [0, 1], columns t^0 .. t^(cols - 1).
Eigen::MatrixXd Powers(int rows, int cols)
{
    Eigen::MatrixXd a(rows, cols);
    for (int i = 0; i < rows; ++i) {
        const double t = i / double(rows - 1);
        double v = 1.0;
        for (int j = 0; j < cols; ++j, v *= t) a(i, j) = v;
    }
    return a;
}

/// Real parts of relaxations 1 / (1 + (f tau)^2) at `rows` frequencies over one decade, for
/// `cols` time constants over `decades` decades around them: the columns of neighbouring time
/// constants differ by little, as in the KK fit at the most time constants on a narrow selection.
Eigen::MatrixXd Relaxations(int rows, int cols, double decades)
{
    Eigen::MatrixXd a(rows, cols);
    for (int i = 0; i < rows; ++i) {
        const double f = std::pow(10.0, i / double(rows - 1));
        for (int j = 0; j < cols; ++j) {
            const double x = f * std::pow(10.0, decades * (j / double(cols - 1) - 0.5) - 0.5);
            a(i, j) = 1.0 / (1.0 + x * x);
        }
    }
    return a;
}

/// Cosines, the last column within 1e-9 of the one before it.
Eigen::MatrixXd NearlyDependentPair(int rows, int cols)
{
    Eigen::MatrixXd a(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            a(i, j) = j == cols - 1 ? a(i, j - 1) * (1.0 + 1e-9 * std::sin(0.9 * i)) : std::cos(0.7 * i * (j + 1));
    return a;
}

struct NearlyDependentCase {
    const char* name;
    std::function<Eigen::MatrixXd()> design;
};

void PrintTo(const NearlyDependentCase& c, std::ostream* os)
{
    *os << c.name;
}

const NearlyDependentCase kNearlyDependentCases[] = {
    {"PolynomialDegree17", [] { return Powers(60, 18); }},
    {"PolynomialDegree21", [] { return Powers(90, 22); }},
    {"RelaxationsThreeDecades", [] { return Relaxations(80, 30, 3.0); }},
    {"RelaxationsDense", [] { return Relaxations(60, 40, 2.0); }},
    {"NearlyDependentPair", [] { return NearlyDependentPair(37, 9); }},
};

/// The problem on a design: a target that no combination of the columns meets exactly, and
/// weights that vary over two decades.
WeightedProblem ProblemOn(const Eigen::MatrixXd& a)
{
    const auto rows = a.rows();
    WeightedProblem p{a, Eigen::VectorXd(rows), Eigen::VectorXd(rows)};
    for (Eigen::Index i = 0; i < rows; ++i) {
        const double t = i / double(rows - 1);
        p.target[i] = std::exp(-t) * (1.0 + 0.01 * std::sin(37.0 * t)) + 0.001 * ((i * 7919) % 13 - 6);
        p.weight[i] = std::pow(10.0, 2.0 * std::sin(1.3 * i) * std::sin(1.3 * i));
    }
    return p;
}

/// The weighted residual sum of squares of fitted values.
template <class Fitted>
Wide ResidualSum(const WeightedProblem& p, const Fitted& fitted)
{
    Wide sum = 0;
    for (Eigen::Index i = 0; i < p.a.rows(); ++i) {
        const Wide r = Wide(p.target[i]) - Wide(fitted[i]);
        sum += Wide(p.weight[i]) * r * r;
    }
    return sum;
}

/// The solve's answer on p against an independent solve in quadruple precision: the unknowns,
/// the model values and the residual.
void ExpectQuadruplePrecisionAnswer(const WeightedProblem& p, LeastSquaresSolution (*solve)(const WeightedProblem&))
{
    const auto rows = static_cast<int>(p.a.rows()), cols = static_cast<int>(p.a.cols());
    std::vector<std::vector<Wide>> columns(cols, std::vector<Wide>(rows));
    std::vector<Wide> target(rows), weight(rows);
    for (int i = 0; i < rows; ++i) {
        target[i] = p.target[i];
        weight[i] = p.weight[i];
        for (int j = 0; j < cols; ++j) columns[j][i] = p.a(i, j);
    }
    const std::vector<Wide> x = testing::WideLeastSquares(columns, target, weight);
    std::vector<Wide> reference(rows, Wide(0));
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i) reference[i] += columns[j][i] * x[j];

    const LeastSquaresSolution ls = solve(p);
    ASSERT_EQ(ls.status, LeastSquaresStatus::Solved);
    EXPECT_EQ(ls.rank, cols);
    EXPECT_TRUE(ls.extended);
    // The unknowns, large and cancelling where columns are nearly dependent, agree too.
    double largest = 0.0, apart = 0.0;
    for (int j = 0; j < cols; ++j) {
        largest = std::max(largest, std::fabs(static_cast<double>(x[j])));
        apart = std::max(apart, std::fabs(static_cast<double>(Wide(ls.x[j]) - x[j])));
    }
    EXPECT_LT(apart, 1e-8 * largest);
    double worst = 0.0;
    for (int i = 0; i < rows; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(Wide(ls.fitted[i]) - reference[i])));
    EXPECT_LT(worst, 1e-12 * p.target.cwiseAbs().maxCoeff());
    const double chiSq = static_cast<double>(ResidualSum(p, ls.fitted));
    const double exact = static_cast<double>(ResidualSum(p, reference));
    EXPECT_NEAR(chiSq, exact, 1e-10 * exact);
}

class NearlyDependentTest : public ::testing::TestWithParam<NearlyDependentCase> {};

TEST_P(NearlyDependentTest, TheExactSolveReachesDoubleDoubleByRefinement)
{
    const LeastSquaresSolution ls = SolveExactLeastSquares(ProblemOn(GetParam().design()));
    ASSERT_EQ(ls.status, LeastSquaresStatus::Solved);
    EXPECT_TRUE(ls.extended);
    EXPECT_TRUE(ls.refined);
}

/// The double-double answer by its two routes: the full solve, and the exact solve, which reaches
/// it by refinement.
struct ExtendedRoute {
    const char* name;
    LeastSquaresSolution (*solve)(const WeightedProblem&);
};

const ExtendedRoute kRoutes[] = {{"Full", SolveExtendedLeastSquares}, {"Refined", SolveExactLeastSquares}};

TEST_P(NearlyDependentTest, ModelValuesAndResidualAgreeWithAQuadruplePrecisionSolve)
{
    for (const ExtendedRoute& route : kRoutes) {
        SCOPED_TRACE(route.name);
        ExpectQuadruplePrecisionAnswer(ProblemOn(GetParam().design()), route.solve);
    }
}

TEST(ExtendedLeastSquares, ColumnsOfWhichACombinationVanishesAreLeftToTheFullSolve)
{
    // The third column is the sum of the first two, exactly (they are rounded to multiples of
    // 2^-20 first): the refinement has no factor to work from, and the full solve sets one
    // column aside.
    WeightedProblem p = ProblemOn(Relaxations(50, 12, 2.0));
    for (Eigen::Index i = 0; i < p.a.rows(); ++i) {
        for (int j : {0, 1}) p.a(i, j) = std::ldexp(std::round(std::ldexp(p.a(i, j), 20)), -20);
        p.a(i, 2) = p.a(i, 0) + p.a(i, 1);
    }
    const LeastSquaresSolution ls = SolveExactLeastSquares(p);
    ASSERT_EQ(ls.status, LeastSquaresStatus::Solved);
    EXPECT_TRUE(ls.extended);
    EXPECT_FALSE(ls.refined);
    EXPECT_EQ(ls.rank, 11);
}

INSTANTIATE_TEST_SUITE_P(Designs, NearlyDependentTest, ::testing::ValuesIn(kNearlyDependentCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
