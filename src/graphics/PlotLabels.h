// What the plots write around their axes: axis titles with units, legends, and the decade labels
// of logarithmic axes. One set of texts and one drawing for every view and picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SharedState.h"
#include "graphics/Canvas.h"

namespace norvane {

/// The titles of the two axes of the complex plane in a representation: "Z′ / Ω" and "−Z″ / Ω"
/// for the impedance, "Y′ / S" and "Y″ / S", "C′ / F" and "−C″ / F", "ε′" and "−ε″", "M′" and
/// "M″": the part drawn on each axis with the sign it is drawn with.
struct AxisTitles {
    std::string x;
    std::string y;
};
[[nodiscard]] AxisTitles ComplexPlaneTitles(TRepresentation rep);

/// The titles of the frequency axis and of the residual axis.
inline constexpr std::string_view FrequencyTitle = "frequency / Hz";
inline constexpr std::string_view ResidualTitle = "relative residual / %";

/// The legend's words.
inline constexpr std::string_view MeasuredName = "measured";
inline constexpr std::string_view ModelName = "K-K model";
inline constexpr std::string_view ExcludedName = "excluded";
inline constexpr std::string_view RealResidualName = "Z′ residual";
inline constexpr std::string_view ImagResidualName = "Z″ residual";

/// Room kept for a vertical axis title beside the tick labels: one line and 4 pixels.
[[nodiscard]] int TitleMargin(const Canvas& c);

/// A horizontal axis title centred between left and right, its top at `top`.
void DrawXTitle(Canvas& c, int left, int right, int top, std::string_view title);
/// A vertical axis title reading upwards, centred between top and bottom, its letters' tops at
/// column x.
void DrawYTitle(Canvas& c, int x, int top, int bottom, std::string_view title);

/// One symbol of a legend: a circle of the given radius, outline and inside, and its name; or,
/// with `line`, a short line in the pen's colour.
struct LegendEntry {
    Color pen;
    Color brush;
    int radius;
    std::string name;
    bool line = false;
};
/// The length of a legend's line symbol.
inline constexpr int LegendLineLength = 16;
/// The entries in one row whose last name ends at column `right`, the texts' tops at `top`.
/// Returns the column where the row begins.
int DrawLegend(Canvas& c, int right, int top, const std::vector<LegendEntry>& entries);
/// The width that row would take.
[[nodiscard]] int LegendWidth(const Canvas& c, const std::vector<LegendEntry>& entries);

/// The label of a power of ten, 10 with its exponent raised: "10³", "10⁻²", "10⁰". A mantissa
/// above 1 is written before it: "2·10³".
[[nodiscard]] std::string DecadeLabel(int exponent, int mantissa = 1);

/// A pixel for a value of log10 of the axis quantity.
using LogPixel = std::function<int(double)>;
/// A stretch of pixels along an axis that a label must keep clear of.
struct PixelSpan {
    int from;
    int to;
};

/// The ticks and labels of a logarithmic horizontal axis on row `axisY` for log10 values lo..hi:
/// a 6-pixel tick at every power of ten and a 4-pixel tick at each of its multiples 2..9 (when
/// withTicks), and the decade labels centred below the axis wherever one fits beside the
/// previous one and clear of `keepClear`; an axis that holds fewer than two powers of ten labels
/// the multiples 2 and 5 as well.
void DrawLogAxisX(Canvas& c, double lo, double hi, const LogPixel& px, int axisY, bool withTicks,
                  const std::vector<PixelSpan>& keepClear = {});
/// The same for a vertical axis at column axisX whose ticks point right (dir 1, labels left of
/// the axis) or left (dir -1, labels right of it).
void DrawLogAxisY(Canvas& c, double lo, double hi, const LogPixel& py, int axisX, int dir);

}  // namespace norvane
