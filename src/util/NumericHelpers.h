// Stateless numeric routines: rounding, clamping, logarithms and the nice-number arithmetic of axes.
#pragma once

namespace norvane {

[[nodiscard]] double FloorReal(double x);
[[nodiscard]] double MinReal(double a, double b);
[[nodiscard]] double MaxReal(double a, double b);
[[nodiscard]] double ClampReal(double x, double lo, double hi);
[[nodiscard]] int ClampInt(int x, int lo, int hi);
/// Limits x to [lo, hi]; true when x was changed.
bool ClampVar(double& x, double lo, double hi);
/// The nearest integer, an exact half going to the even neighbour; values beyond the range of the
/// result saturate and a NaN gives 0.
[[nodiscard]] long long RoundHalfEven(double x);
/// Decimal logarithm of max(|x|, 1e-300), formed as ln(a) / ln(10).
[[nodiscard]] double Log10Abs(double x);
/// e raised to x * ln(10).
[[nodiscard]] double Pow10(double x);
/// The signed power of ten that scales |x| into [1, 10); 0 for |x| <= 1e-100.
[[nodiscard]] double DecadeFactor(double x);
/// a / b > 1 - tol.
[[nodiscard]] bool RatioAbove(double a, double b, double tol);
/// The next multiple of s strictly above x for x / s >= 0, the smallest at or above x otherwise.
[[nodiscard]] double NextMultiple(double x, double s);
/// v moved to a multiple of s, upwards or downwards, with a tolerance of 2 % of a step.
[[nodiscard]] double SnapToStep(double v, bool up, double s);

struct DigitDecade {
    int m = 0;
    double dec = 1.0;
};
/// m * dec is the one-significant-digit value just above |x|, m signed like x; (0, 1) for x = 0.
[[nodiscard]] DigitDecade DigitAndDecade(double x);

struct TickStart {
    double first = 0.0;
    int phase = 0;
};
/// First minor tick of a linear axis over min..max on pix pixels, and the phase of the minor-tick
/// counter there (0 at a major tick).
[[nodiscard]] TickStart FirstTick(int pix, int ndiv, double min, double max, double step);

}  // namespace norvane
