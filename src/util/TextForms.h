// Fixed-width texts of numbers, as the files, labels and entry fields show them.
#pragma once

#include <string>

namespace norvane {

/// n characters (n >= 8): sign position, one digit, ".", n - 7 digits, "E", exponent sign and two
/// exponent digits. |x| < 1e-99 is written as zero; the mantissa is rounded to nearest at its last
/// digit, a carry moving into the exponent; an exponent of 100 or more keeps its two lowest
/// digits. A NaN or an infinity gives "NAN", "INF" or "-INF" right-aligned to n characters.
[[nodiscard]] std::string ExpText(int n, double x);
/// x rounded to d decimals, right-aligned to at least w characters; a longer text is not cut.
/// Zero (also a negative zero) has no sign.
[[nodiscard]] std::string FixText(int w, int d, double x);
/// x with at least `decimals` decimals and as many more as it takes to show `significant`
/// significant digits, up to 12 decimals (0.1 with 2 and 2 gives "0.10", 0.00123 gives "0.0012");
/// below that, and for what is not a number, as ExpText(9) without its blank. For values that
/// must be read however small they are, such as a noise estimate of 0.001 %.
[[nodiscard]] std::string ReadableText(double x, int decimals, int significant = 2);
/// i in decimal, right-aligned to at least w characters.
[[nodiscard]] std::string IntText(long long i, int w);

/// A frequency with the unit prefix that keeps its number between 1 and 1000, in four
/// significant digits: "10 mHz", "1.5 Hz", "100 kHz".
[[nodiscard]] std::string FrequencyText(double f);

}  // namespace norvane
