// Tests of the scaled Cholesky factor: solves of symmetric positive definite systems of every
// size around the panel width, with diagonals many decades apart, and the refusals.
#include "solvers/ScaledCholesky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace norvane {
namespace {

/// B^T B + n I for a fixed B, then scaled by 10^(i - j) on both sides: positive definite, well
/// conditioned once scaled back to a unit diagonal.
std::unique_ptr<TFitMatrix> SpdMatrix(int n)
{
    auto a = std::make_unique<TFitMatrix>();
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = i == j ? n : 0.0;
            for (int k = 1; k <= n; ++k) s += std::cos(0.9 * k * i + 0.2) * std::cos(0.9 * k * j + 0.2);
            (*a)[i][j] = s * std::pow(10.0, (i % 7) - 3) * std::pow(10.0, (j % 7) - 3);
        }
    return a;
}

class ScaledCholeskySizes : public ::testing::TestWithParam<int> {};

TEST_P(ScaledCholeskySizes, SolvesTheSystem)
{
    const int n = GetParam();
    const auto a = SpdMatrix(n);
    const ScaledCholesky factor(*a, n);
    ASSERT_TRUE(factor.ok());
    std::vector<double> x(n), b(n, 0.0);
    for (int i = 0; i < n; ++i) x[i] = (1.0 + i) * std::pow(10.0, 3 - ((i + 1) % 7));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) b[i] += (*a)[i + 1][j + 1] * x[j];
    factor.solve(b);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-10 * std::abs(x[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(AroundThePanel, ScaledCholeskySizes, ::testing::Values(1, 2, 3, 4, 5, 7, 8, 9, 13, 39, 80));

TEST(ScaledCholesky, RefusesWhatIsNotPositiveDefinite)
{
    auto a = SpdMatrix(6);
    (*a)[3][3] = 0.0;
    EXPECT_FALSE(ScaledCholesky(*a, 6).ok());
    a = SpdMatrix(6);
    (*a)[2][5] = (*a)[5][2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ScaledCholesky(*a, 6).ok());
    // Row and column 4 those of 2, with a smaller diagonal: indefinite, found at the pivot of 4.
    a = SpdMatrix(6);
    for (int j = 1; j <= 6; ++j) (*a)[4][j] = (*a)[2][j];
    for (int i = 1; i <= 6; ++i) (*a)[i][4] = (*a)[i][2];
    (*a)[4][4] = 0.999 * (*a)[2][2];
    EXPECT_FALSE(ScaledCholesky(*a, 6).ok());
}

}  // namespace
}  // namespace norvane
