// Tests of the full-pivoting Gauss-Jordan solver: solution and inverse, ties, the singular cases,
// and that nothing outside the leading block is touched.
#include "solvers/GaussJordan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/Messages.h"

namespace norvane {
namespace {

// Each test fills the leading n x n block and right-hand side, with indices from 1, and has GAUSSJ
// overwrite them in place with the inverse and the solution. The rest of the storage keeps the
// fill value, so a write past n shows up as a changed element. Because the input is lost in the
// solve, tests that multiply the inverse back keep their own copy of the matrix.
constexpr double Sentinel = -12345.678;

/// A matrix and vector filled with Sentinel, so that stray writes show.
struct System {
    std::unique_ptr<TFitMatrix> a = std::make_unique<TFitMatrix>();
    TFitVector b;
    System()
    {
        for (int i = 1; i <= MaxFitParams; ++i) {
            (*a)[i].fill(Sentinel);
            b[i] = Sentinel;
        }
    }
};

// Exact comparison is right here, as the fill value is only stored, never computed with. With n =
// 0 everything is checked, with n = MaxFitParams nothing is. A failed ASSERT leaves only this
// helper; the calling test runs on.
void ExpectOutsideUntouched(const System& sys, int n)
{
    for (int i = 1; i <= MaxFitParams; ++i) {
        for (int j = 1; j <= MaxFitParams; ++j) {
            // Either index beyond n counts: for n = 1 both [1][2] and [2][1] must be unchanged.
            if (i > n || j > n) {
                ASSERT_EQ((*sys.a)[i][j], Sentinel) << i << "," << j;
            }
        }
        if (i > n) {
            ASSERT_EQ(sys.b[i], Sentinel) << i;
        }
    }
}

TEST(GAUSSJ, EmptySystemTouchesNothing)
{
    System sys;
    EXPECT_EQ(GAUSSJ(*sys.a, 0, sys.b), GaussJResult::Solved);
    ExpectOutsideUntouched(sys, 0);
}

TEST(GAUSSJ, OneUnknown)
{
    System sys;
    (*sys.a)[1][1] = 4.0;
    sys.b[1] = 2.0;
    EXPECT_EQ(GAUSSJ(*sys.a, 1, sys.b), GaussJResult::Solved);
    EXPECT_EQ(sys.b[1], 0.5);
    EXPECT_EQ((*sys.a)[1][1], 0.25);
    ExpectOutsideUntouched(sys, 1);
}

TEST(GAUSSJ, ReversedIdentityIsSolvedExactlyAndInvertedToItsTranspose)
{
    constexpr int n = 7;
    System sys;
    for (int i = 1; i <= n; ++i) {
        // For n = 7 row 1 has its one in column 7, and only row 4 has it on the diagonal, so the
        // solver's interchanges must be undone correctly. The matrix is symmetric and its own
        // inverse.
        for (int j = 1; j <= n; ++j) (*sys.a)[i][j] = (j == n + 1 - i) ? 1.0 : 0.0;
        sys.b[i] = 10.0 * i;
    }
    ASSERT_EQ(GAUSSJ(*sys.a, n, sys.b), GaussJResult::Solved);
    for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(sys.b[i], 10.0 * (n + 1 - i));
        for (int j = 1; j <= n; ++j) EXPECT_EQ((*sys.a)[i][j], (i == n + 1 - j) ? 1.0 : 0.0);
    }
    ExpectOutsideUntouched(sys, n);
}

TEST(GAUSSJ, TiedLargestElementsGiveTheSolution)
{
    // Every row holds the largest magnitude 3 more than once.
    const double m[3][3] = {{3, -3, 1}, {3, 1, 3}, {-3, 3, 3}};
    const double x[3] = {1, 2, -1};
    System sys;
    for (int i = 1; i <= 3; ++i) {
        // Clears the fill value, which the sum below would otherwise start from. The right-hand
        // side becomes -4, 2, 0, free of rounding.
        sys.b[i] = 0;
        for (int j = 1; j <= 3; ++j) {
            (*sys.a)[i][j] = m[i - 1][j - 1];
            sys.b[i] += m[i - 1][j - 1] * x[j - 1];
        }
    }
    ASSERT_EQ(GAUSSJ(*sys.a, 3, sys.b), GaussJResult::Solved);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(sys.b[i], x[i - 1], 1e-15);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double prod = 0;
            for (int k = 1; k <= 3; ++k) prod += m[i - 1][k - 1] * (*sys.a)[k][j];
            EXPECT_NEAR(prod, i == j ? 1.0 : 0.0, 1e-15);
        }
}

TEST(GAUSSJ, FullSizeSystemGivesSolutionAndInverse)
{
    // A diagonally dominant 80 x 80 matrix with entries of mixed sizes and signs.
    constexpr int n = MaxFitParams;
    auto m = std::make_unique<TFitMatrix>();
    TFitVector x;
    for (int i = 1; i <= n; ++i) {
        x[i] = std::sin(0.7 * i) * 100.0;
        // The diagonal is at least 159, while the other 79 entries of a row add up to at most 79
        // in magnitude.
        for (int j = 1; j <= n; ++j) (*m)[i][j] = std::cos(1.3 * i * j + 0.1 * j) + (i == j ? 2.0 * n : 0.0);
    }
    System sys;
    *sys.a = *m;
    for (int i = 1; i <= n; ++i) {
        sys.b[i] = 0;
        for (int j = 1; j <= n; ++j) sys.b[i] += (*m)[i][j] * x[j];
    }
    ASSERT_EQ(GAUSSJ(*sys.a, n, sys.b), GaussJResult::Solved);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(sys.b[i], x[i], 1e-12) << i;
    // Every seventh row, 1 to 78, is multiplied out against all columns, which keeps the cubic
    // cost down.
    for (int i = 1; i <= n; i += 7)
        for (int j = 1; j <= n; ++j) {
            double prod = 0;
            for (int k = 1; k <= n; ++k) prod += (*m)[i][k] * (*sys.a)[k][j];
            EXPECT_NEAR(prod, i == j ? 1.0 : 0.0, 1e-14) << i << "," << j;
        }
}

TEST(GAUSSJ, ZeroRowAndColumnIsSingular)
{
    System sys;
    // Full pivoting takes the 3, then 2 - 1/3 = 5/3, and is left with only the zero at [2][2].
    const double m[3][3] = {{2, 0, 1}, {0, 0, 0}, {1, 0, 3}};
    for (int i = 1; i <= 3; ++i) {
        sys.b[i] = i;
        for (int j = 1; j <= 3; ++j) (*sys.a)[i][j] = m[i - 1][j - 1];
    }
    const GaussJResult r = GAUSSJ(*sys.a, 3, sys.b);
    EXPECT_EQ(r, GaussJResult::SingularPause2);
    EXPECT_EQ(GaussJResultText(r), msg::SingularPause2);
    ExpectOutsideUntouched(sys, 3);
}

TEST(GAUSSJ, NotANumberEverywhereReportsAColumnChosenTwice)
{
    System sys;
    for (int i = 1; i <= 3; ++i) {
        sys.b[i] = 1.0;
        // NaN compares unequal to zero, so a check for a zero pivot cannot catch it and the other
        // singular result must.
        for (int j = 1; j <= 3; ++j) (*sys.a)[i][j] = std::numeric_limits<double>::quiet_NaN();
    }
    const GaussJResult r = GAUSSJ(*sys.a, 3, sys.b);
    EXPECT_EQ(r, GaussJResult::SingularPause1);
    EXPECT_EQ(GaussJResultText(r), msg::SingularPause1);
}

}  // namespace
}  // namespace norvane
