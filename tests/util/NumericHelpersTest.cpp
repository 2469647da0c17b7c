// Rounding, clamping, logarithms and the nice-number arithmetic of axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/NumericHelpers.h"

namespace norvane {
namespace {

// Checks the number helpers against small tables of inputs and expected results. The tests share
// no state; within one, rows or single values go through one helper or a small group of related
// ones. The EXPECT macros carry on after a mismatch, and the loops stream an input into the
// message, so one run names the failing rows. Results are compared exactly where a rule demands it
// and within a tolerance where logarithms, powers or division bring in rounding.
TEST(NumericHelpersTest, FloorMinMaxAndClamp)
{
    // Floor goes towards minus infinity: -2.3 gives -3, where truncation would give -2. 1e300 is
    // beyond any integer type and must come back unchanged.
    const struct {
        double x, floor;
    } floors[] = {{2.7, 2}, {-2.3, -3}, {-2.0, -2}, {0.0, 0}, {1e300, 1e300}};
    for (const auto& c : floors) EXPECT_EQ(FloorReal(c.x), c.floor) << c.x;

    EXPECT_EQ(MinReal(3, 3), 3);
    EXPECT_EQ(MaxReal(3, 3), 3);
    EXPECT_EQ(MinReal(-1, 2), -1);
    EXPECT_EQ(MaxReal(-1, 2), 2);

    EXPECT_EQ(ClampReal(5, 0, 10), 5);
    EXPECT_EQ(ClampReal(-1, 0, 10), 0);
    EXPECT_EQ(ClampReal(11, 0, 10), 10);
    EXPECT_EQ(ClampInt(12, 0, 10), 10);
    EXPECT_EQ(ClampInt(-3, 0, 10), 0);
    EXPECT_EQ(ClampInt(4, 0, 10), 4);
    // With lo > hi a value below lo gives lo, any other gives hi.
    EXPECT_EQ(ClampReal(0, 5, 1), 5);
    EXPECT_EQ(ClampReal(3, 5, 1), 5);
    EXPECT_EQ(ClampReal(7, 5, 1), 1);
    EXPECT_EQ(ClampInt(7, 5, 1), 1);
}

TEST(NumericHelpersTest, ClampVarReportsAChange)
{
    double x = 0.5;
    EXPECT_FALSE(ClampVar(x, 0.0, 1.0));
    EXPECT_EQ(x, 0.5);
    x = -1.0;
    EXPECT_TRUE(ClampVar(x, 0.0, 1.0));
    EXPECT_EQ(x, 0.0);
    x = 2.0;
    EXPECT_TRUE(ClampVar(x, 0.0, 1.0));
    EXPECT_EQ(x, 1.0);
    // A value already on the bound is not a change, so the result is false here.
    x = 1.0;
    EXPECT_FALSE(ClampVar(x, 0.0, 1.0));
}

TEST(NumericHelpersTest, RoundHalfEvenGoesToTheEvenNeighbour)
{
    const struct {
        double x;
        long long r;
    } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.r) << c.x;
    // Too large a value saturates and NaN gives 0; a plain cast of either to long long would be
    // undefined behaviour.
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
}

TEST(NumericHelpersTest, LogarithmAndPowerOfTen)
{
    EXPECT_EQ(Log10Abs(-100), Log10Abs(100));
    EXPECT_NEAR(Log10Abs(100), 2.0, 1e-15);
    EXPECT_NEAR(Log10Abs(1e-300), -300.0, 1e-12);
    // Zero and magnitudes below 1e-300 give the same result as 1e-300, about -300, and not minus
    // infinity.
    EXPECT_EQ(Log10Abs(1e-320), Log10Abs(1e-300));
    EXPECT_EQ(Log10Abs(0), Log10Abs(1e-300));
    EXPECT_NEAR(Pow10(3), 1000.0, 1e-12);
    EXPECT_NEAR(Pow10(-2), 0.01, 1e-17);
    EXPECT_EQ(Pow10(0), 1.0);
}

TEST(NumericHelpersTest, DecadeFactorScalesIntoOneDecade)
{
    // The factor carries the sign of x, so the product is positive: -250 * -0.01 = 2.5 and 0.037 *
    // 100 = 3.7. For 0 and magnitudes of 1e-101 the factor is 0.
    const struct {
        double x, factor;
    } cases[] = {
        {250, 0.01}, {-250, -0.01}, {0.5, 10}, {1e-101, 0}, {0, 0}, {-1e-101, 0}, {7, 1}, {0.037, 100},
    };
    for (const auto& c : cases) EXPECT_NEAR(DecadeFactor(c.x), c.factor, std::fabs(c.factor) * 1e-14) << c.x;
    // At an exact power of ten either neighbouring decade is acceptable.
    const double f = DecadeFactor(1000);
    EXPECT_TRUE(std::fabs(f - 0.001) < 1e-17 || std::fabs(f - 0.01) < 1e-16) << f;
}

TEST(NumericHelpersTest, RatioAbove)
{
    // The third argument is slack below the limit: 0.99995 falls short of 1 by 0.00005 and passes,
    // 0.9998 by 0.0002 and fails.
    EXPECT_TRUE(RatioAbove(0.99995, 1.0, 1e-4));
    EXPECT_FALSE(RatioAbove(0.9998, 1.0, 1e-4));
    EXPECT_TRUE(RatioAbove(2.0, 1.0, 1e-4));
}

TEST(NumericHelpersTest, NextMultiple)
{
    // From zero or a positive multiple the result moves on (2 gives 2.5), while the negative
    // multiple -2 stays where it is.
    const struct {
        double x, s, r;
    } cases[] = {
        {0, 0.5, 0.5}, {2, 0.5, 2.5}, {-0.7, 0.5, -0.5}, {-1.5, 1, -1}, {-2, 1, -2}, {2.2, 1, 3}, {0.3, 0.4, 0.4},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NextMultiple(c.x, c.s), c.r) << c.x << " step " << c.s;
}

TEST(NumericHelpersTest, SnapToStepToleratesTwoPercentOfAStep)
{
    // The slack scales with the step: for 0.25 it is 0.005, so going up 0.251 stays at 0.25 but
    // 0.26 reaches 0.5.
    const struct {
        double v;
        bool up;
        double s, r;
    } cases[] = {
        {3.01, true, 1, 3},       {3.03, true, 1, 4},          {2.5, true, 1, 3},
        {3, true, 1, 3},          {2.99, false, 1, 3},         {2.97, false, 1, 2},
        {0, false, 1, 0},         {0.251, true, 0.25, 0.25},   {0.26, true, 0.25, 0.5},
        {-0.004, false, 0.25, 0}, {-0.01, false, 0.25, -0.25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SnapToStep(c.v, c.up, c.s), c.r) << c.v << (c.up ? " up" : " down") << " step " << c.s;
}

TEST(NumericHelpersTest, DigitAndDecade)
{
    // m is the leading digit plus one with the sign of x, not a rounded digit: 0.0316 is 3.16 *
    // 0.01 and gives 4, and 1 gives 2. 9.5 gives 10 without moving to the next decade.
    const struct {
        double x;
        int m;
        double dec;
    } cases[] = {
        {0, 0, 1.0},  {3.7, 4, 1},        {1, 2, 1},     {0.1, 2, 0.1},
        {9.5, 10, 1}, {-0.037, -4, 0.01}, {250, 3, 100}, {0.0316, 4, 0.01},
    };
    for (const auto& c : cases) {
        const DigitDecade r = DigitAndDecade(c.x);
        EXPECT_EQ(r.m, c.m) << c.x;
        EXPECT_NEAR(r.dec, c.dec, c.dec * 1e-12) << c.x;
    }
}

TEST(NumericHelpersTest, FirstTick)
{
    // Ticks lie step / ndiv apart and the first is the lowest one not below min; phase is its
    // index modulo ndiv, taken as non-negative. With step 2 and 4 divisions they are 0.5 apart:
    // min -3.3 starts at -3.0, index -6, and -6 modulo 4 is 2.
    const struct {
        int pix, ndiv;
        double min, max, step, first;
        int phase;
    } cases[] = {
        {400, 5, 0.3, 10, 2, 0.4, 1},
        {400, 5, 0, 10, 2, 0, 0},
        {400, 4, -3.3, 5, 2, -3.0, 2},
        {300, 2, 1, 9, 2, 1.0, 1},
    };
    for (const auto& c : cases) {
        const TickStart t = FirstTick(c.pix, c.ndiv, c.min, c.max, c.step);
        EXPECT_NEAR(t.first, c.first, 1e-12) << c.min;
        EXPECT_EQ(t.phase, c.phase) << c.min;
    }
}

}  // namespace
}  // namespace norvane
