// Drawing the time response with axes, ticks and labels.
#include "kk/TimeResponsePlot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/Messages.h"
#include "graphics/BodePlot.h"
#include "graphics/Canvas.h"
#include "graphics/HeadlessCanvas.h"
#include "graphics/PlotScaling.h"
#include "util/AtomicFile.h"
#include "util/NumericHelpers.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

constexpr int CurveSteps = 1000;
constexpr int MinorTick = 4;
constexpr int MajorTick = 6;

struct TimeFrame {
    BodeAxis t;
    BodeAxis y;
    int left = 0, top = 0, right = 0, bottom = 0;
    int px(double time) const
    {
        return left + static_cast<int>(RoundHalfEven((time - t.min) * (right - left) / (t.max - t.min)));
    }
    // Values beyond the axis stay at its ends.
    int py(double value) const
    {
        const double v = std::clamp(value, y.min, y.max);
        return bottom - static_cast<int>(RoundHalfEven((v - y.min) * (bottom - top) / (y.max - y.min)));
    }
};

TimeFrame layOut(const TimeResponse& r, const Canvas& c)
{
    TimeFrame f;
    double lo = 0.0, hi = 0.0;
    // From the first step on: the fastest branches give y(0) a spike far above the rest of the
    // curve (hundreds of times its later values), which would flatten everything else to the axis.
    for (int n = 1; n <= CurveSteps; ++n) {
        const double v = r.valueAt(r.tEnd * n / CurveSteps);
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    f.t = {0.0, r.tEnd, 0.0, 0};
    f.y = {lo, hi, 0.0, 0};
    ScaleLinearAxis(f.t.min, f.t.max, f.t.tickStep, f.t.tickDivisions);
    ScaleLinearAxis(f.y.min, f.y.max, f.y.tickStep, f.y.tickDivisions);
    const int fontH = c.textHeight("X");
    f.left = c.textWidth("+9.9E+99") + 6;
    f.right = c.width() - c.textWidth("+9.9E+99") / 2 - 4;
    f.top = fontH + 8 + fontH / 2;
    f.bottom = c.height() - (2 * fontH + 8);
    return f;
}

void drawAxes(Canvas& c, const TimeFrame& f)
{
    c.line({f.left, f.top}, {f.left, f.bottom}, Black);
    c.line({f.left, f.bottom}, {f.right, f.bottom}, Black);
    const int fontH = c.textHeight("X");
    WalkAxisTicks(f.t, f.right - f.left, [&](double v, bool major) {
        const int x = f.px(v);
        c.line({x, f.bottom}, {x, f.bottom - (major ? MajorTick : MinorTick)}, Black);
        if (!major) return;
        const std::string label = ExpText(8, v);
        c.text({x - c.textWidth(label) / 2, f.bottom + 3}, label);
    });
    WalkAxisTicks(f.y, f.bottom - f.top, [&](double v, bool major) {
        const int y = f.py(v);
        c.line({f.left, y}, {f.left + (major ? MajorTick : MinorTick), y}, Black);
        if (!major) return;
        const std::string label = ExpText(8, v);
        c.text({f.left - c.textWidth(label) - 3, y - fontH / 2}, label);
    });
    if (f.y.min < 0 && f.y.max > 0) c.line({f.left, f.py(0.0)}, {f.right, f.py(0.0)}, Black);
    c.text({3, 2}, "response [S]");
    const std::string title = "time [s]";
    c.text({(f.left + f.right - c.textWidth(title)) / 2, f.bottom + fontH + 5}, title);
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
    if (y0 > f.y.max || y0 < f.y.min) {
        const std::string note = "y(0) =" + ExpText(10, y0) + " S, off the axis";
        canvas.text({canvas.width() - canvas.textWidth(note) - 4, 2}, note);
    }
    Point previous{f.px(0.0), f.py(response.valueAt(0.0))};
    for (int n = 1; n <= CurveSteps; ++n) {
        const double t = response.tEnd * n / CurveSteps;
        const double v = response.valueAt(t);
        if (!std::isfinite(v)) continue;
        const Point next{f.px(t), f.py(v)};
        canvas.line(previous, next, Blue);
        previous = next;
    }
    canvas.setPixel(previous, Blue);
}

TimeTransformResult RunTimeTransform(SharedState& s, const std::string& path, TimeResponse& out)
{
    // The transform's own fit must not take the place of the K-K test's model, chi-square and
    // parameters, which the main window goes on showing and Save writes: they are put back once
    // the response has been taken from the fit.
    const auto kept = std::make_unique<SharedState>();
    kept->FitRe = s.FitRe;
    kept->FitIm = s.FitIm;
    kept->FitParam = s.FitParam;
    kept->FitTau = s.FitTau;
    kept->FitParamCount = s.FitParamCount;
    kept->ChiSq = s.ChiSq;
    // The command itself, drawing on a canvas that keeps nothing; the picture is drawn by the caller.
    HeadlessCanvas none(1, 1);
    const TimeTransformResult result = Timetransform1Click(s, none, path);
    if (result.status == TimeTransformStatus::Done) out = TimeResponseOf(s);
    s.FitRe = kept->FitRe;
    s.FitIm = kept->FitIm;
    s.FitParam = kept->FitParam;
    s.FitTau = kept->FitTau;
    s.FitParamCount = kept->FitParamCount;
    s.ChiSq = kept->ChiSq;
    return result;
}

std::string TimeTransformFailureText(const TimeTransformResult& result)
{
    switch (result.status) {
    case TimeTransformStatus::Done: return {};
    case TimeTransformStatus::FileNotWritten: return std::string(msg::TimeResponseNotSaved);
    case TimeTransformStatus::NoTimeRange: return std::string(msg::TimeTransformNoTimeRange);
    case TimeTransformStatus::FitFailed: break;
    }
    // The fit's message names the K-K test on its second line; the reason alone is kept.
    std::string reason(FitStatusText(result.fit));
    if (const auto cut = reason.find(",\r"); cut != std::string::npos) reason.resize(cut);
    return reason + ",\r" + std::string(msg::TimeTransformNotDone);
}

}  // namespace norvane
