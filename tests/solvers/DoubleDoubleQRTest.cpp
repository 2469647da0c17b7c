// Tests of the weighted least-squares solve: exact fits of polynomials far too ill-conditioned
// for the normal equations, weights, unknowns that no row determines, and refused input.
#include "solvers/DoubleDoubleQR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace norvane {
namespace {

/// Rows at t = i / (rows - 1) in [0, 1], columns t^0 .. t^(cols - 1).
DesignMatrix Powers(int rows, int cols)
{
    DesignMatrix a(rows, cols);
    for (int i = 0; i < rows; ++i) {
        const double t = i / double(rows - 1);
        double v = 1.0;
        for (int j = 0; j < cols; ++j, v *= t) a(i, j) = v;
    }
    return a;
}

TEST(DoubleDoubleQR, RecoversAPolynomialTheNormalEquationsCannot)
{
    // Degree 11 on [0, 1]: the condition of the design is about 1e8, of its normal equations
    // 1e16, so these lose every digit; the orthogonal solve in double-double keeps about 24.
    constexpr int rows = 40, cols = 12;
    const DesignMatrix a = Powers(rows, cols);
    std::vector<double> coefficient(cols), target(rows), weight(rows);
    for (int j = 0; j < cols; ++j) coefficient[j] = (j % 2 ? -1.0 : 1.0) * (1.0 + j);
    for (int i = 0; i < rows; ++i) {
        long double sum = 0.0L;
        for (int j = 0; j < cols; ++j) sum += static_cast<long double>(coefficient[j]) * a(i, j);
        target[i] = static_cast<double>(sum);
        weight[i] = 0.5 + (i % 3);
    }
    const DoubleDoubleSolution ls = SolveWeightedLeastSquares(a, target, weight);
    ASSERT_EQ(ls.status, DoubleDoubleStatus::Solved);
    EXPECT_EQ(ls.rank, cols);
    for (int j = 0; j < cols; ++j) EXPECT_NEAR(ls.x[j], coefficient[j], 1e-6 * std::abs(coefficient[j])) << j;
    for (int i = 0; i < rows; ++i) EXPECT_NEAR(ls.fitted[i], target[i], 1e-14 * (1.0 + std::abs(target[i]))) << i;
}

TEST(DoubleDoubleQR, EveryCodePathGivesTheSameBits)
{
    // 37 rows (not a whole number of vectors) and a nearly dependent pair of columns.
    constexpr int rows = 37, cols = 9;
    DesignMatrix a(rows, cols);
    std::vector<double> target(rows), weight(rows);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) a(i, j) = std::cos(0.7 * i * (j + 1)) + (j == 8 ? a(i, 7) * (1 - 1e-9) : 0.0);
        target[i] = std::sin(0.3 * i) * 100.0;
        weight[i] = 1.0 + i % 5;
    }
    const DoubleDoubleSolution plain = SolveWeightedLeastSquares(a, target, weight, KernelPath::Portable);
    ASSERT_EQ(plain.status, DoubleDoubleStatus::Solved);
    for (KernelPath path : {KernelPath::Portable, KernelPath::Avx2}) {
        if (!KernelPathAvailable(path)) continue;
        const DoubleDoubleSolution ls = SolveWeightedLeastSquares(a, target, weight, path);
        EXPECT_EQ(ls.x, plain.x);
        EXPECT_EQ(ls.fitted, plain.fitted);
    }
}

TEST(DoubleDoubleQR, WeightsChooseBetweenInconsistentRows)
{
    // One unknown, two rows asking for 1 and 3: the weighted mean of the targets.
    DesignMatrix a(2, 1);
    a(0, 0) = a(1, 0) = 1.0;
    const std::vector<double> target{1.0, 3.0};
    for (auto [w0, w1, expected] : {std::tuple{1.0, 1.0, 2.0}, {3.0, 1.0, 1.5}, {1.0, 0.0, 1.0}}) {
        const std::vector<double> weight{w0, w1};
        const DoubleDoubleSolution ls = SolveWeightedLeastSquares(a, target, weight);
        ASSERT_EQ(ls.status, DoubleDoubleStatus::Solved);
        EXPECT_DOUBLE_EQ(ls.x[0], expected) << w0 << " " << w1;
    }
}

TEST(DoubleDoubleQR, AnUndeterminedUnknownIsZeroAndTheOthersSolved)
{
    // The second column is zero on every row of non-zero weight.
    DesignMatrix a(4, 3);
    const std::vector<double> target{2.0, 5.0, 8.0, 100.0};
    const std::vector<double> weight{1.0, 1.0, 1.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        a(i, 0) = 1.0;
        a(i, 1) = i == 3 ? 1.0 : 0.0;
        a(i, 2) = i;
    }
    const DoubleDoubleSolution ls = SolveWeightedLeastSquares(a, target, weight);
    EXPECT_EQ(ls.status, DoubleDoubleStatus::RankDeficient);
    EXPECT_EQ(ls.rank, 2);
    EXPECT_EQ(ls.x[1], 0.0);
    EXPECT_NEAR(ls.x[0], 2.0, 1e-15);
    EXPECT_NEAR(ls.x[2], 3.0, 1e-15);
}

TEST(DoubleDoubleQR, RefusesWhatIsNoProblem)
{
    const DesignMatrix a = Powers(3, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> good{1.0, 2.0, 3.0}, ones{1.0, 1.0, 1.0};
    const std::vector<double> tooShort{1.0, 2.0}, negative{1.0, -1.0, 1.0}, notANumber{1.0, nan, 3.0};
    EXPECT_EQ(SolveWeightedLeastSquares(a, tooShort, ones).status, DoubleDoubleStatus::InvalidInput);
    EXPECT_EQ(SolveWeightedLeastSquares(a, good, negative).status, DoubleDoubleStatus::InvalidInput);
    EXPECT_EQ(SolveWeightedLeastSquares(a, notANumber, ones).status, DoubleDoubleStatus::InvalidInput);
    DesignMatrix bad = a;
    bad(1, 1) = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SolveWeightedLeastSquares(bad, good, ones).status, DoubleDoubleStatus::InvalidInput);
    EXPECT_EQ(SolveWeightedLeastSquares(a, good, ones).status, DoubleDoubleStatus::Solved);
}

}  // namespace
}  // namespace norvane
