// Axes, ticks, tick labels and zero lines of the complex-plane plot.
#include "graphics/PlotAxes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/TickLabels.h"
#include "util/NumericHelpers.h"

namespace norvane {

namespace {

constexpr int MinorTickLength = 4;
constexpr int MajorTickLength = 6;

// Tick values are accumulated by addition, so the tick at zero may come out as a tiny rest such as
// -1.4E-17; AxisTickLabel writes it as the zero it stands for. The labels are plain numbers with
// the decimals the major step needs, so that no two of them read the same.
AxisLabelStyle axisStyle(const PlotFrame& f, double lo, double hi)
{
    return AxisLabelStyleFor(std::max(std::fabs(lo), std::fabs(hi)), f.tickStep);
}

struct TickWalk {
    double value;
    int phase;
    double minor;
};

// The start of a walk, or no walk when the range gives no usable minor step.
bool startWalk(int pixels, const PlotFrame& f, double lo, double hi, TickWalk& walk)
{
    walk.minor = f.tickStep / f.tickDivisions;
    if (!(walk.minor > 0.0) || !std::isfinite(walk.minor) || !(hi > lo)) return false;
    // One pixel at least, so that the pixel-sized allowance of FirstTick stays finite.
    const TickStart start = FirstTick(pixels > 0 ? pixels : 1, f.tickDivisions, lo, hi, f.tickStep);
    walk.value = start.first;
    walk.phase = start.phase;
    return std::isfinite(walk.value);
}

void advance(TickWalk& walk, int divisions)
{
    walk.value += walk.minor;
    if (++walk.phase >= divisions) walk.phase = 0;
}

// The walk ends past the upper limit. The accumulated value may overshoot a tick that lies exactly
// on the limit by a rounding rest (20 additions of 0.005 give 0.10000000000000002), which would drop
// the last tick and its label; a millionth of a minor step absorbs that rest.
bool beyond(const TickWalk& walk, double hi)
{
    return walk.value > hi + 1e-6 * walk.minor;
}

}  // namespace

void DrawXAxisTicks(Canvas& c, const PlotFrame& f)
{
    TickWalk walk{};
    if (!startWalk(f.width, f, f.xMin, f.xMax, walk)) return;
    const AxisLabelStyle style = axisStyle(f, f.xMin, f.xMax);
    for (int n = 0; n < MaxAxisTicks; ++n) {
        const int px = PlotPixelX(f, walk.value);
        const bool major = walk.phase == 0;
        c.line({px, f.originY}, {px, f.originY - (major ? MajorTickLength : MinorTickLength)}, Black);
        if (major) {
            const std::string label = AxisTickLabel(walk.value, f.tickStep, style);
            c.text({px - c.textWidth(label) / 2, f.originY + 3}, label);
        }
        advance(walk, f.tickDivisions);
        if (beyond(walk, f.xMax)) break;
    }
}

void DrawYAxisTicks(Canvas& c, const PlotFrame& f)
{
    TickWalk walk{};
    if (!startWalk(f.height, f, f.yMin, f.yMax, walk)) return;
    const AxisLabelStyle style = axisStyle(f, f.yMin, f.yMax);
    const int half = c.textHeight("X") / 2;
    for (int n = 0; n < MaxAxisTicks; ++n) {
        const int py = PlotPixelY(f, walk.value);
        const bool major = walk.phase == 0;
        c.line({f.originX, py}, {f.originX + (major ? MajorTickLength : MinorTickLength), py}, Black);
        if (major) {
            const std::string label = AxisTickLabel(walk.value, f.tickStep, style);
            c.text({f.originX - (c.textWidth(label) + 3), py - half}, label);
        }
        advance(walk, f.tickDivisions);
        if (beyond(walk, f.yMax)) break;
    }
}

void DrawPlotAxes(Canvas& c, const PlotFrame& f)
{
    const Point topLeft{f.originX, f.originY - f.height};
    const Point corner{f.originX, f.originY};
    c.line(topLeft, corner, Black);
    c.line(corner, {f.originX + f.width, f.originY}, Black);
    DrawXAxisTicks(c, f);
    DrawYAxisTicks(c, f);
    if (f.xMin < 0 && f.xMax > 0) {
        const int px = PlotPixelX(f, 0.0);
        c.line({px, f.originY}, {px, f.originY - f.height}, Black);
    }
    if (f.yMin < 0 && f.yMax > 0) {
        const int py = PlotPixelY(f, 0.0);
        c.line({f.originX, py}, {f.originX + f.width, py}, Black);
    }
}

}  // namespace norvane
