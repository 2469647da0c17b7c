// Rounding, clamping, logarithms and the nice-number arithmetic on which the axes rest.
#include "util/NumericHelpers.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace norvane {

namespace {

constexpr double Ln10 = std::numbers::ln10;

// Whole-number conversion that never overflows: values beyond the integer range saturate and a
// NaN gives 0, so a degenerate axis cannot turn into undefined behaviour.
template <typename Int>
Int saturate(double wholeValue)
{
    if (std::isnan(wholeValue)) return 0;
    if (wholeValue >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (wholeValue <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(wholeValue);
}

}  // namespace

double FloorReal(double x)
{
    return std::floor(x);
}

double MinReal(double a, double b)
{
    return a < b ? a : b;
}

double MaxReal(double a, double b)
{
    return a > b ? a : b;
}

double ClampReal(double x, double lo, double hi)
{
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

int ClampInt(int x, int lo, int hi)
{
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

bool ClampVar(double& x, double lo, double hi)
{
    if (x < lo) {
        x = lo;
        return true;
    }
    if (x > hi) {
        x = hi;
        return true;
    }
    return false;
}

long long RoundHalfEven(double x)
{
    // std::nearbyint rounds in the default mode, to nearest with ties to even.
    return saturate<long long>(std::nearbyint(x));
}

double Log10Abs(double x)
{
    double a = std::fabs(x);
    if (a < 1e-300) a = 1e-300;
    return std::log(a) / Ln10;
}

double Pow10(double x)
{
    return std::exp(x * Ln10);
}

double DecadeFactor(double x)
{
    if (x > 1e-100) return Pow10(-FloorReal(Log10Abs(x)));
    if (x < -1e-100) return -DecadeFactor(-x);
    return 0.0;
}

bool RatioAbove(double a, double b, double tol)
{
    return a / b > 1.0 - tol;
}

double NextMultiple(double x, double s)
{
    const double q = x / s;
    double k = std::trunc(q);
    if (q >= 0.0) k += 1.0;
    return k * s;
}

double SnapToStep(double v, bool up, double s)
{
    if (up) return FloorReal(v / s - 0.02) * s + s;
    return FloorReal(v / s + 0.02) * s;
}

DigitDecade DigitAndDecade(double x)
{
    if (x == 0.0) return {0, 1.0};
    const double logValue = Log10Abs(x);
    // The small allowance makes a logarithm a hair short of a whole number count as that number.
    int decade = saturate<int>(std::trunc(logValue + 1e-10));
    if (logValue < 0.0) --decade;
    int digit = saturate<int>(std::trunc(Pow10(logValue - decade))) + 1;
    if (x < 0.0) digit = -digit;
    return {digit, Pow10(decade)};
}

TickStart FirstTick(int pix, int ndiv, double min, double max, double step)
{
    const double pixel = (max - min) / pix;
    const double minorStep = step / ndiv;
    TickStart tick;
    tick.first = NextMultiple(min - pixel, minorStep);
    const double firstMajor = NextMultiple(min - pixel, step);
    const long long k = RoundHalfEven((firstMajor - tick.first) / minorStep);
    tick.phase = saturate<int>(static_cast<double>(ndiv - k));
    if (tick.phase == ndiv) tick.phase = 0;
    return tick;
}

}  // namespace norvane
