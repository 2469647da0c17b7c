// Tests that the small Cholesky factorisation and its solve agree with Eigen's, give the same
// bits on every code path, and refuse a matrix that is not positive definite.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include "solvers/CholeskyKernels.h"

namespace norvane {
namespace {

std::vector<KernelPath> AvailablePaths()
{
    std::vector<KernelPath> paths;
    for (KernelPath p : {KernelPath::Portable, KernelPath::Avx2, KernelPath::Avx512})
        if (KernelPathAvailable(p)) paths.push_back(p);
    return paths;
}

bool SameBits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// A well-conditioned symmetric positive definite matrix: B^T B + n I.
Eigen::MatrixXd Normal(int n, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Eigen::MatrixXd b(2 * n, n);
    for (double& x : b.reshaped()) x = unit(rng);
    return b.transpose() * b + n * Eigen::MatrixXd::Identity(n, n);
}

class CholeskyKernelsTest : public ::testing::TestWithParam<int> {};

TEST_P(CholeskyKernelsTest, SolvesAsEigenDoesWithTheSameBitsOnEveryPath)
{
    const int n = GetParam();
    const Eigen::MatrixXd a = Normal(n, 3 + n);
    Eigen::VectorXd rhs = Eigen::VectorXd::LinSpaced(n, -1.0, 2.0);
    const Eigen::VectorXd expected = a.llt().solve(rhs);
    std::vector<Eigen::MatrixXd> factors;
    std::vector<Eigen::VectorXd> solutions;
    for (KernelPath path : AvailablePaths()) {
        SCOPED_TRACE(static_cast<int>(path));
        Eigen::MatrixXd f = a;
        ASSERT_TRUE(FactorCholesky(f.data(), n, n, path));
        for (int j = 1; j < n; ++j)
            for (int i = 0; i < j; ++i) f(i, j) = f(j, i);
        Eigen::VectorXd x = rhs;
        SolveCholesky(f.data(), n, n, x.data(), path);
        EXPECT_LE((x - expected).norm(), 1e-12 * expected.norm());
        factors.push_back(f);
        solutions.push_back(x);
    }
    for (std::size_t p = 1; p < factors.size(); ++p) {
        for (int k = 0; k < n * n; ++k) ASSERT_TRUE(SameBits(factors[p].data()[k], factors[0].data()[k])) << k;
        for (int k = 0; k < n; ++k) ASSERT_TRUE(SameBits(solutions[p][k], solutions[0][k])) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CholeskyKernelsTest, ::testing::Values(1, 3, 8, 13, 58, 80));

TEST(CholeskyKernels, RefusesAMatrixThatIsNotPositiveDefinite)
{
    // The third column depends on the first two; then a negative and a missing diagonal.
    Eigen::Matrix3d dependent;
    dependent << 4, 2, 6, 2, 5, 7, 6, 7, 13;
    Eigen::Matrix2d negative;
    negative << 1, 2, 2, 1;
    Eigen::Matrix2d missing;
    missing << 1, 0, 0, std::nan("");
    for (KernelPath path : AvailablePaths()) {
        Eigen::Matrix3d d = dependent;
        EXPECT_FALSE(FactorCholesky(d.data(), 3, 3, path));
        Eigen::Matrix2d m = negative;
        EXPECT_FALSE(FactorCholesky(m.data(), 2, 2, path));
        m = missing;
        EXPECT_FALSE(FactorCholesky(m.data(), 2, 2, path));
    }
}

}  // namespace
}  // namespace norvane
