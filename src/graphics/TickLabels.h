// Tick labels of a linear axis in plain numbers: the decimals the tick step needs, and for an
// axis of large or small values a unit prefix on every label ("0.5 k", "1.0 k", "20 µ").
#pragma once

#include <string>

namespace norvane {

/// The fewest decimals (up to 6) that write every multiple of `step` exactly: 0 for 50, 1 for
/// 0.5, 2 for 0.25.
[[nodiscard]] int StepDecimals(double step);

/// How the labels of one axis are written.
struct AxisLabelStyle {
    /// Values are written divided by this power of a thousand, with `prefix` after them.
    double scale = 1.0;
    std::string prefix;
    int decimals = 0;
};

/// The style for an axis whose ticks are `step` apart and whose largest value in magnitude is
/// `largest`: plain numbers from 0.01 up to below 1000, else the prefix (k, M, G, T; m, µ, n, p,
/// f) that brings the largest value between 1 and 1000, with the decimals the scaled step needs.
/// Multiples of the step apart never read the same.
[[nodiscard]] AxisLabelStyle AxisLabelStyleFor(double largest, double step);

/// The label of one tick: "0" at zero (a rounding rest of less than a millionth of the step
/// counts as zero), else the scaled value with the style's decimals and prefix ("1.5 k").
[[nodiscard]] std::string AxisTickLabel(double value, double step, const AxisLabelStyle& style);

}  // namespace norvane
