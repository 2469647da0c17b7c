// Drawing the time response with axes, ticks and labels.
#include "graphics/TimeResponsePlot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Messages.h"
#include "graphics/BodePlot.h"
#include "graphics/Canvas.h"
#include "graphics/PlotLabels.h"
#include "graphics/PlotScaling.h"
#include "graphics/TickLabels.h"
#include "util/NumericHelpers.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

constexpr int CurveSteps = 1000;
constexpr int MinorTick = 4;
constexpr int MajorTick = 6;

// Time constants that span at least this ratio below the end time get a logarithmic time axis.
constexpr double LogAxisSpan = 100.0;
// The logarithmic axis begins a decade below the fastest time constant, but at most this many
// decades below the end time.
constexpr double DeepestDecades = 9.0;

struct TimeFrame {
    BodeAxis t;  // seconds, or log10 of seconds on a logarithmic axis
    BodeAxis y;
    bool logTime = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    // The axis position of a time: itself, or its log10.
    double axisTime(double time) const { return logTime ? std::log10(time) : time; }
    int px(double time) const
    {
        return left + static_cast<int>(RoundHalfEven((axisTime(time) - t.min) * (right - left) / (t.max - t.min)));
    }
    // Values beyond the axis stay at its ends.
    int py(double value) const
    {
        const double v = std::clamp(value, y.min, y.max);
        return bottom - static_cast<int>(RoundHalfEven((v - y.min) * (bottom - top) / (y.max - y.min)));
    }
    // The n-th of the curve's CurveSteps points: evenly spaced on the axis.
    double timeAt(int n, double tEnd) const
    {
        if (!logTime) return tEnd * n / CurveSteps;
        return std::pow(10.0, t.min + (t.max - t.min) * n / CurveSteps);
    }
};

// Where a logarithmic axis starts, or 0 for a linear one: a decade below the fastest branch when
// the branches' time constants span decades below the end time.
double logAxisStart(const TimeResponse& r)
{
    double fastest = r.tEnd;
    for (double tau : r.tau)
        if (tau > 0.0 && std::isfinite(tau)) fastest = std::min(fastest, tau);
    const double start = std::max(fastest / 10.0, r.tEnd * std::pow(10.0, -DeepestDecades));
    return r.tEnd / start >= LogAxisSpan ? start : 0.0;
}

TimeFrame layOut(const TimeResponse& r, const Canvas& c)
{
    TimeFrame f;
    const double start = logAxisStart(r);
    f.logTime = start > 0.0;
    f.t = f.logTime ? BodeAxis{std::log10(start), std::log10(r.tEnd), 0.0, 0} : BodeAxis{0.0, r.tEnd, 0.0, 0};
    double lo = 0.0, hi = 0.0;
    // From the first step on: on a linear axis the fastest branches give y(0) a spike far above
    // the rest of the curve (hundreds of times its later values), which would flatten everything
    // else to the axis.
    for (int n = f.logTime ? 0 : 1; n <= CurveSteps; ++n) {
        const double v = r.valueAt(f.timeAt(n, r.tEnd));
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    f.y = {lo, hi, 0.0, 0};
    if (!f.logTime) ScaleLinearAxis(f.t.min, f.t.max, f.t.tickStep, f.t.tickDivisions);
    ScaleLinearAxis(f.y.min, f.y.max, f.y.tickStep, f.y.tickDivisions);
    const int fontH = c.textHeight("X");
    f.left = TitleMargin(c) + c.textWidth("+9.9E+99") + 6;
    f.right = c.width() - c.textWidth("+9.9E+99") / 2 - 4;
    f.top = fontH + 8 + fontH / 2;
    f.bottom = c.height() - (2 * fontH + 8);
    return f;
}

// Plain numbers with the decimals of the step, as the other plots' linear axes.
AxisLabelStyle axisStyle(const BodeAxis& axis)
{
    return AxisLabelStyleFor(std::max(std::fabs(axis.min), std::fabs(axis.max)), axis.tickStep);
}

void drawAxes(Canvas& c, const TimeFrame& f)
{
    c.line({f.left, f.top}, {f.left, f.bottom}, Black);
    c.line({f.left, f.bottom}, {f.right, f.bottom}, Black);
    const int fontH = c.textHeight("X");
    if (f.logTime) {
        DrawLogAxisX(
            c, f.t.min, f.t.max,
            [&](double v) {
                return f.left +
                    static_cast<int>(RoundHalfEven((v - f.t.min) * (f.right - f.left) / (f.t.max - f.t.min)));
            },
            f.bottom, true);
    } else {
        const AxisLabelStyle time = axisStyle(f.t);
        WalkAxisTicks(f.t, f.right - f.left, [&](double v, bool major) {
            const int x = f.px(v);
            c.line({x, f.bottom}, {x, f.bottom - (major ? MajorTick : MinorTick)}, Black);
            if (!major) return;
            const std::string label = AxisTickLabel(v, f.t.tickStep, time);
            c.text({x - c.textWidth(label) / 2, f.bottom + 3}, label);
        });
    }
    const AxisLabelStyle value = axisStyle(f.y);
    WalkAxisTicks(f.y, f.bottom - f.top, [&](double v, bool major) {
        const int y = f.py(v);
        c.line({f.left, y}, {f.left + (major ? MajorTick : MinorTick), y}, Black);
        if (!major) return;
        const std::string label = AxisTickLabel(v, f.y.tickStep, value);
        c.text({f.left - c.textWidth(label) - 3, y - fontH / 2}, label);
    });
    if (f.y.min < 0 && f.y.max > 0) c.line({f.left, f.py(0.0)}, {f.right, f.py(0.0)}, Black);
    DrawYTitle(c, 2, f.top, f.bottom, ResponseTitle);
    DrawXTitle(c, f.left, f.right, f.bottom + fontH + 5, TimeTitle);
}

/// What the blue curve is, in the top right corner below a note of y(0): a short line of its
/// colour and its name.
void drawLegend(Canvas& c, const TimeFrame& f)
{
    const int h = c.textHeight("X");
    const int w = c.textWidth(ResponseLegend);
    const int textX = f.right - w;
    const int y = f.top + 2;
    c.text({textX, y}, ResponseLegend);
    c.line({textX - 22, y + h / 2}, {textX - 4, y + h / 2}, Blue);
}

}  // namespace

void DrawTimeResponsePlot(const TimeResponse& response, Canvas& canvas)
{
    canvas.fillRect({0, 0, canvas.width(), canvas.height()}, White);
    if (!(response.tEnd > 0.0) || !std::isfinite(response.tEnd)) return;
    const TimeFrame f = layOut(response, canvas);
    if (f.right - f.left < 20 || f.bottom - f.top < 20) return;
    drawAxes(canvas, f);
    const double y0 = response.valueAt(0.0);
    if (!f.logTime && (y0 > f.y.max || y0 < f.y.min)) {
        const std::string note = "y(0) =" + ExpText(10, y0) + " " + std::string(ResponseUnit) + ", off the axis";
        canvas.text({canvas.width() - canvas.textWidth(note) - 4, 2}, note);
    }
    const double t0 = f.timeAt(0, response.tEnd);
    Point previous{f.px(t0), f.py(response.valueAt(t0))};
    for (int n = 1; n <= CurveSteps; ++n) {
        const double t = f.timeAt(n, response.tEnd);
        const double v = response.valueAt(t);
        if (!std::isfinite(v)) continue;
        const Point next{f.px(t), f.py(v)};
        canvas.line(previous, next, Blue);
        previous = next;
    }
    canvas.setPixel(previous, Blue);
    drawLegend(canvas, f);
}

}  // namespace norvane
