// Drawing a trend chart: bounds, round ticks, lines and marks.
#include "graphics/SeriesChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace norvane {

namespace {

// Draws a chart in two stages: the bounds of the values that can be shown are gathered and widened
// to round ticks, then the axes, legend, marks and lines are painted through that one mapping. On
// a logarithmic axis the bounds, ticks and pixel mapping all work in log10; only the tick labels
// turn back to the plain value. Gathering bounds, marking and line drawing share one test for what
// can be shown, so a value left out of the bounds is never drawn.
constexpr int kLeft = 78;
constexpr int kRight = 16;
constexpr int kTop = 40;
constexpr int kBottom = 40;
constexpr int kDot = 3;
constexpr int kMark = 7;
constexpr Color kGrid{225, 225, 225};
constexpr Color kMarkColor{255, 60, 60};

// Starts inverted (infinity down to minus infinity), so the first value added sets both ends and a
// range without values reports itself empty.
struct Range {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void add(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    bool empty() const { return !(low <= high); }
};

// Widened to round ticks, and never of zero extent.
Range rounded(Range r, double& step)
{
    // A single value gets 10 % of itself on either side, or 1 when it is zero: 50 becomes 45..55,
    // and with step 2 the limits are then 44..56.
    if (r.high == r.low) {
        const double pad = r.low == 0.0 ? 1.0 : std::abs(r.low) * 0.1;
        r.low -= pad;
        r.high += pad;
    }
    step = NiceStep(r.high - r.low, 5);
    // The 1e-9 keeps a limit that already lies on a tick from moving out a whole step because of
    // rounding in the division.
    r.low = std::floor(r.low / step + 1e-9) * step;
    r.high = std::ceil(r.high / step - 1e-9) * step;
    return r;
}

std::optional<double> yValue(double v, bool logY)
{
    // Zero and negative values have no logarithm, so they count as not shown only on a logarithmic
    // axis.
    if (!std::isfinite(v) || (logY && !(v > 0.0))) return std::nullopt;
    return logY ? std::log10(v) : v;
}

std::string label(double v, bool logY)
{
    char buffer[32];
    if (logY)
        std::snprintf(buffer, sizeof buffer, "%.3g", std::pow(10.0, v));
    else
        std::snprintf(buffer, sizeof buffer, "%g", std::abs(v) < 1e-12 ? 0.0 : v);
    return buffer;
}

struct Frame {
    Range x;
    Range y;
    double xStep = 1.0;
    double yStep = 1.0;
    int left, top, right, bottom;
    int px(double v) const
    {
        // Divides by the extent, so the range must have been through rounded() first.
        return left + static_cast<int>(std::lround((v - x.low) / (x.high - x.low) * (right - left)));
    }
    int py(double v) const
    {
        return bottom - static_cast<int>(std::lround((v - y.low) / (y.high - y.low) * (bottom - top)));
    }
};

void drawAxes(Canvas& c, const Frame& f, const ChartSpec& spec)
{
    const int h = c.textHeight("0");
    // The small excess over the upper limit keeps the last tick when the summed steps land just
    // above it.
    for (double v = f.y.low; v <= f.y.high + f.yStep * 1e-6; v += f.yStep) {
        const int y = f.py(v);
        c.line({f.left, y}, {f.right, y}, kGrid);
        const std::string t = label(v, spec.logY);
        c.text({f.left - 6 - c.textWidth(t), y - h / 2}, t);
    }
    for (double v = f.x.low; v <= f.x.high + f.xStep * 1e-6; v += f.xStep) {
        const int x = f.px(v);
        c.line({x, f.bottom}, {x, f.bottom + 5}, Black);
        const std::string t = label(v, false);
        c.text({x - c.textWidth(t) / 2, f.bottom + 7}, t);
    }
    c.line({f.left, f.top}, {f.left, f.bottom}, Black);
    c.line({f.left, f.bottom}, {f.right + 1, f.bottom}, Black);
    c.text({(f.left + f.right - c.textWidth(spec.xLabel)) / 2, f.bottom + 9 + h}, spec.xLabel);
}

void drawLegend(Canvas& c, const std::vector<ChartLine>& lines, int left, int top)
{
    int x = left;
    for (const ChartLine& line : lines) {
        c.fillRect({x, top + 3, x + 10, top + 13}, line.color);
        c.text({x + 14, top}, line.label);
        // 30 is the 10-pixel swatch, the 4-pixel gap and 16 pixels before the next entry.
        x += 30 + c.textWidth(line.label);
    }
}

// A red disc behind each point of a marked x.
void drawMarks(Canvas& c, const Frame& f, const std::vector<double>& x, const std::vector<ChartLine>& lines,
               const std::vector<bool>& marked, bool logY)
{
    for (std::size_t i = 0; i < x.size() && i < marked.size(); ++i) {
        if (!marked[i] || !std::isfinite(x[i])) continue;
        const int px = f.px(x[i]);
        for (const ChartLine& line : lines)
            if (const auto v = i < line.y.size() ? yValue(line.y[i], logY) : std::nullopt) {
                const int py = f.py(*v);
                c.ellipse({px - kMark, py - kMark, px + kMark + 1, py + kMark + 1}, kMarkColor, kMarkColor);
            }
    }
}

// Points joined by segments; a value that is not shown breaks the line.
void drawLine(Canvas& c, const Frame& f, const std::vector<double>& x, const ChartLine& line, bool logY)
{
    std::optional<Point> last;
    for (std::size_t i = 0; i < x.size() && i < line.y.size(); ++i) {
        const auto v = yValue(line.y[i], logY);
        if (!v || !std::isfinite(x[i])) {
            last.reset();
            continue;
        }
        const Point p{f.px(x[i]), f.py(*v)};
        if (last) c.line(*last, p, line.color);
        c.ellipse({p.x - kDot, p.y - kDot, p.x + kDot + 1, p.y + kDot + 1}, line.color, line.color);
        last = p;
    }
}

}  // namespace

double NiceStep(double range, int ticks)
{
    if (!(range > 0.0) || ticks < 1) return 1.0;
    // Rounds the raw step up: range 37 with 5 ticks gives 7.4, hence 10; range 0.7 gives 0.14,
    // hence 0.2.
    const double raw = range / ticks;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    const double mantissa = raw / decade;
    return (mantissa <= 1.0 ? 1.0 : mantissa <= 2.0 ? 2.0 : mantissa <= 5.0 ? 5.0 : 10.0) * decade;
}

void DrawSeriesChart(Canvas& c, const std::vector<double>& x, const std::vector<ChartLine>& lines,
                     const std::vector<bool>& marked, const ChartSpec& spec)
{
    c.fillRect({0, 0, c.width(), c.height()}, White);
    c.text({kLeft, 4}, spec.title);
    Frame f{{}, {}, 1.0, 1.0, kLeft, kTop, c.width() - kRight, c.height() - kBottom};
    for (const ChartLine& line : lines)
        for (std::size_t i = 0; i < x.size() && i < line.y.size(); ++i)
            if (const auto v = yValue(line.y[i], spec.logY); v && std::isfinite(x[i])) {
                // Both ranges grow together, so x covers only shown points and is empty exactly
                // when y is.
                f.x.add(x[i]);
                f.y.add(*v);
            }
    // Within one decade a logarithmic axis would have no round ticks: the values are shown on a
    // linear one.
    if (spec.logY && !f.y.empty() && f.y.high - f.y.low < 1.0) {
        // The copy has logY off, so the call goes one level deep; it clears the canvas and gathers
        // the bounds afresh, now including values of zero and below.
        ChartSpec linear = spec;
        linear.logY = false;
        DrawSeriesChart(c, x, lines, marked, linear);
        return;
    }
    // A plot area under 50 by 30 pixels ends here too, with the same text.
    if (f.y.empty() || f.right - f.left < 50 || f.bottom - f.top < 30) {
        c.text({kLeft, kTop}, "no values");
        return;
    }
    f.x = rounded(f.x, f.xStep);
    // A lone x of 3 is first widened to 2.6..3.4 with step 0.2 and becomes 2..4 with step 1. Steps
    // of 1 or more are already whole.
    if (spec.wholeX && f.xStep < 1.0) {
        f.xStep = 1.0;
        f.x.low = std::floor(f.x.low);
        f.x.high = std::ceil(f.x.high);
    }
    f.y = rounded(f.y, f.yStep);
    drawAxes(c, f, spec);
    drawLegend(c, lines, kLeft, 20);
    // Marks come before the lines because their discs are larger than the dots and would cover
    // them.
    drawMarks(c, f, x, lines, marked, spec.logY);
    for (const ChartLine& line : lines) drawLine(c, f, x, line, spec.logY);
}

}  // namespace norvane
