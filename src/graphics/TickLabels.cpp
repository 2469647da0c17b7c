// Tick labels of a linear axis in plain numbers.
#include "graphics/TickLabels.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace norvane {

namespace {

struct Prefix {
    int exponent;
    const char* text;
};
constexpr std::array<Prefix, 9> Prefixes = {
    {{12, "T"}, {9, "G"}, {6, "M"}, {3, "k"}, {-3, "m"}, {-6, "\xC2\xB5"}, {-9, "n"}, {-12, "p"}, {-15, "f"}}};

}  // namespace

int StepDecimals(double step)
{
    // Relative to the scaled step, so that a step of 1e-9 is not taken for a whole number.
    int decimals = 0;
    for (; decimals < 6; ++decimals) {
        const double scaled = std::fabs(step) * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) break;
    }
    return decimals;
}

AxisLabelStyle AxisLabelStyleFor(double largest, double step)
{
    AxisLabelStyle style;
    largest = std::fabs(largest);
    const bool plain = !(largest > 0.0) || !std::isfinite(largest) || (largest >= 0.01 && largest < 1000.0);
    if (!plain) {
        // The prefix whose power of a thousand lies at or below the largest value; beyond the
        // table's ends the nearest end.
        const int wanted = static_cast<int>(std::floor(std::log10(largest) / 3.0)) * 3;
        const Prefix* chosen = &Prefixes.back();
        for (const Prefix& p : Prefixes) {
            if (p.exponent <= wanted) {
                chosen = &p;
                break;
            }
        }
        style.scale = std::pow(10.0, chosen->exponent);
        style.prefix = chosen->text;
    }
    style.decimals = StepDecimals(step / style.scale);
    return style;
}

std::string AxisTickLabel(double value, double step, const AxisLabelStyle& style)
{
    if (std::fabs(value) < 1e-6 * std::fabs(step) || value == 0.0) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", style.decimals, value / style.scale);
    std::string label = text;
    if (!style.prefix.empty()) label.append(" ").append(style.prefix);
    return label;
}

}  // namespace norvane
