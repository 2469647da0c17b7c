// Drawing the Bode plots: two series against log frequency, each vertical axis scaled on its own.
#include "graphics/BodePlot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/PlotAxes.h"
#include "graphics/PlotLabels.h"
#include "graphics/PlotScaling.h"
#include "graphics/TickLabels.h"
#include "util/NumericHelpers.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

constexpr int DataRadius = 3;
constexpr int ModelRadius = 2;
constexpr int MinorTick = 4;
constexpr int MajorTick = 6;

struct Symbol {
    std::string name;
    std::string unit;  // empty for the dimensionless representations
};

Symbol symbolOf(TRepresentation rep)
{
    switch (rep) {
    case TRepresentation::repAdmittance: return {"Y", "S"};
    case TRepresentation::repCapacitance: return {"C", "F"};
    case TRepresentation::repDielectric: return {"ε", ""};
    case TRepresentation::repModulus: return {"M", ""};
    default: return {"Z", "Ω"};
    }
}

std::string withUnit(const std::string& title, const std::string& unit)
{
    return unit.empty() ? title : title + " / " + unit;
}

struct Extent {
    double min = 0.0;
    double max = 0.0;
    bool any = false;
    void take(double v)
    {
        if (!std::isfinite(v)) return;
        min = any ? std::min(min, v) : v;
        max = any ? std::max(max, v) : v;
        any = true;
    }
};

struct SeriesExtents {
    Extent x, a, b;
};

// The first series as the left axis draws it: log10 |Z|² as the arrays hold it, or half of it,
// log10 |Z|, when the modulus itself is asked for.
double leftValue(const SharedState& s, TGraphMode mode, double v)
{
    return mode == TGraphMode::gmBodeModAlpha && s.BodeModulus ? 0.5 * v : v;
}

SeriesExtents extentsOf(const SharedState& s, TGraphMode mode)
{
    SeriesExtents e;
    for (std::size_t i = 1; i <= std::min<std::size_t>(s.NumPoints, MaxPoints); ++i) {
        e.x.take(std::log10(s.FreqData[i]));
        e.a.take(leftValue(s, mode, s.PlotDataX[i]));
        e.b.take(s.PlotDataY[i]);
    }
    if (s.KKDone) {
        for (std::size_t i = std::max<std::size_t>(s.FitFirst, 1); i <= std::min<std::size_t>(s.FitLast, MaxPoints);
             ++i) {
            e.a.take(leftValue(s, mode, s.PlotFitX[i]));
            e.b.take(s.PlotFitY[i]);
        }
    }
    return e;
}

BodeAxis scaled(const Extent& e)
{
    BodeAxis axis{e.min, e.max, 0.0, 0};
    ScaleLinearAxis(axis.min, axis.max, axis.tickStep, axis.tickDivisions);
    return axis;
}

int pixelX(const BodeFrame& f, double x)
{
    const double scale = (f.plotRight - f.plotLeft) / (f.x.max - f.x.min);
    return f.plotLeft + static_cast<int>(RoundHalfEven((x - f.x.min) * scale));
}

int pixelY(const BodeFrame& f, const BodeAxis& axis, double y)
{
    const double scale = (f.plotBottom - f.plotTop) / (axis.max - axis.min);
    return f.plotBottom - static_cast<int>(RoundHalfEven((y - axis.min) * scale));
}

void drawFrequencyAxis(Canvas& c, const BodeFrame& f)
{
    DrawLogAxisX(
        c, f.x.min, f.x.max, [&](double v) { return pixelX(f, v); }, f.plotBottom, true);
    DrawXTitle(c, f.plotLeft, f.plotRight, f.plotBottom + c.textHeight("X") + 5, FrequencyTitle);
}

// The ticks of a vertical axis at column x, pointing into the plot (dir +1 from the left edge, -1
// from the right one), with the labels outside.
void drawValueAxis(Canvas& c, const BodeFrame& f, const BodeAxis& axis, int x, int dir)
{
    const int half = c.textHeight("X") / 2;
    WalkAxisTicks(axis, f.plotBottom - f.plotTop, [&](double v, bool major) {
        const int py = pixelY(f, axis, v);
        c.line({x, py}, {x + dir * (major ? MajorTick : MinorTick), py}, Black);
        if (!major) return;
        const std::string label = BodeTickLabel(v, axis.tickStep);
        const int left = dir > 0 ? x - (c.textWidth(label) + 3) : x + 4;
        c.text({left, py - half}, label);
    });
}

void drawAxes(Canvas& c, const BodeFrame& f, const BodeLabels& labels)
{
    c.line({f.plotLeft, f.plotTop}, {f.plotLeft, f.plotBottom}, Black);
    c.line({f.plotLeft, f.plotBottom}, {f.plotRight, f.plotBottom}, Black);
    if (f.twoAxes) c.line({f.plotRight, f.plotBottom}, {f.plotRight, f.plotTop}, Black);
    drawFrequencyAxis(c, f);
    // The magnitudes are drawn as their logarithms: a logarithmic axis labelled in decades.
    DrawLogAxisY(
        c, f.left.min, f.left.max, [&](double v) { return pixelY(f, f.left, v); }, f.plotLeft, 1);
    if (f.twoAxes) drawValueAxis(c, f, f.right, f.plotRight, -1);
    const int lineH = c.textHeight("X");
    const int labelW = c.textWidth("+9.9E+99") + 3;
    DrawYTitle(c, f.plotLeft - labelW - lineH - 2, f.plotTop, f.plotBottom, labels.axisA);
    if (!labels.axisB.empty()) DrawYTitle(c, f.plotRight + labelW + 2, f.plotTop, f.plotBottom, labels.axisB);
}

void drawMarker(Canvas& c, Point centre, int radius, Color pen, Color brush)
{
    c.ellipse({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}, pen, brush);
}

// One row above the plot naming the symbols: an open circle, a dot, the model in red and the
// excluded points in grey.
void drawLegend(const SharedState& s, Canvas& c, const BodeLabels& labels, int right)
{
    std::vector<LegendEntry> legend{{Black, White, DataRadius, labels.seriesA},
                                    {Black, Black, DataRadius, labels.seriesB}};
    if (s.KKDone) {
        legend.push_back({Red, White, ModelRadius, std::string(ModelName), s.ModelLine});
    }
    const std::size_t last = std::min<std::size_t>(s.NumPoints, MaxPoints);
    for (std::size_t i = 1; i <= last; ++i) {
        if (s.Excluded[i] == 0) continue;
        legend.push_back({Grey, White, DataRadius, std::string(ExcludedName)});
        break;
    }
    DrawLegend(c, right, 2, legend);
}

void drawSeries(SharedState& s, Canvas& c, const BodeFrame& f, TGraphMode mode)
{
    const std::size_t last = std::min<std::size_t>(s.NumPoints, MaxPoints);
    for (std::size_t i = 1; i <= last; ++i) {
        const double x = std::log10(s.FreqData[i]);
        if (!std::isfinite(x)) continue;
        const Color pen = s.Excluded[i] != 0 ? Grey : Black;
        const int px = pixelX(f, x);
        if (std::isfinite(s.PlotDataX[i])) {
            const int py = pixelY(f, f.left, leftValue(s, mode, s.PlotDataX[i]));
            drawMarker(c, {px, py}, DataRadius, pen, White);
            s.DrawnPoints.push_back({static_cast<std::uint16_t>(i), px, py});
        }
        if (std::isfinite(s.PlotDataY[i])) {
            const int py = pixelY(f, f.right, s.PlotDataY[i]);
            drawMarker(c, {px, py}, DataRadius, pen, pen);
            s.DrawnPoints.push_back({static_cast<std::uint16_t>(i), px, py});
        }
    }
}

// The model's pixels of one series, or none where a value is not a number.
std::optional<Point> modelPixel(const BodeFrame& f, const BodeAxis& axis, double freq, double v)
{
    const double x = std::log10(freq);
    if (!std::isfinite(x) || !std::isfinite(v)) return std::nullopt;
    return Point{pixelX(f, x), pixelY(f, axis, v)};
}

void drawModel(const SharedState& s, Canvas& c, const BodeFrame& f, TGraphMode mode)
{
    const std::size_t first = std::max<std::size_t>(s.FitFirst, 1);
    const std::size_t last = std::min<std::size_t>(s.FitLast, MaxPoints);
    std::optional<Point> previousA, previousB;
    for (std::size_t i = first; i <= last; ++i) {
        const std::optional<Point> a = modelPixel(f, f.left, s.FreqData[i], leftValue(s, mode, s.PlotFitX[i]));
        const std::optional<Point> b = modelPixel(f, f.right, s.FreqData[i], s.PlotFitY[i]);
        if (s.ModelLine) {
            // Joined from point to point; a value that is not a number breaks the line.
            if (a && previousA) c.line(*previousA, *a, Red);
            if (b && previousB) c.line(*previousB, *b, Red);
        } else {
            if (a) drawMarker(c, *a, ModelRadius, Red, White);
            if (b) drawMarker(c, *b, ModelRadius, Red, Red);
        }
        previousA = a;
        previousB = b;
    }
}

BodeFrame layOut(const SharedState& s, const Canvas& c, TGraphMode mode)
{
    const SeriesExtents e = extentsOf(s, mode);
    BodeFrame f;
    f.twoAxes = mode == TGraphMode::gmBodeModAlpha;
    f.x = scaled(e.x);
    if (f.twoAxes) {
        f.left = scaled(e.a);
        f.right = scaled(e.b);
    } else {
        // A series without a finite value has no extent to add: taking its zeros would stretch
        // the shared axis to 0.
        Extent both = e.a;
        if (e.b.any) {
            both.take(e.b.min);
            both.take(e.b.max);
        }
        f.left = f.right = scaled(both);
    }
    const int fontH = c.textHeight("X");
    const int labelW = c.textWidth("+9.9E+99") + 3;
    // Tick labels and a vertical title beside each value axis, the legend above, the frequency
    // labels and title below.
    f.plotLeft = TitleMargin(c) + labelW;
    f.plotRight = c.width() - (f.twoAxes ? labelW + TitleMargin(c) : labelW / 2);
    f.plotTop = fontH + 8 + fontH / 2;
    f.plotBottom = c.height() - (2 * fontH + 8);
    return f;
}

}  // namespace

BodeLabels BodeLabelsOf(TRepresentation rep, TGraphMode mode, bool modulus)
{
    const Symbol sym = symbolOf(rep);
    if (mode == TGraphMode::gmBodeModAlpha) {
        // The phase is that of the two parts as the complex plane draws them: of (Z', -Z'') for
        // the impedance, so the axis shows -phi there.
        const bool negated = ComplexPlaneTitles(rep).y.starts_with("−");
        const std::string phase = negated ? "−φ" : "φ";
        const std::string unit = sym.unit.empty() || modulus ? sym.unit : sym.unit + "²";
        const std::string magnitude = "|" + sym.name + (modulus ? "|" : "|²");
        return {magnitude, phase, withUnit(magnitude, unit), phase + " / °"};
    }
    const std::string re = "|" + sym.name + "′|";
    const std::string im = "|" + sym.name + "″|";
    return {re, im, withUnit(re + ", " + im, sym.unit), ""};
}

// Every tick of an axis from its first minor tick to its upper limit, with whether it is major.
void WalkAxisTicks(const BodeAxis& axis, int pixels, const std::function<void(double, bool)>& tick)
{
    const double minor = axis.tickStep / axis.tickDivisions;
    if (!(minor > 0.0) || !std::isfinite(minor)) return;
    const TickStart start = FirstTick(std::max(pixels, 1), axis.tickDivisions, axis.min, axis.max, axis.tickStep);
    double v = start.first;
    int phase = start.phase;
    // A millionth of a minor step absorbs the rest that the additions collect at the upper limit.
    for (int n = 0; n < MaxAxisTicks && std::isfinite(v) && v <= axis.max + 1e-6 * minor; ++n) {
        tick(std::fabs(v) < 1e-6 * minor ? 0.0 : v, phase == 0);
        v += minor;
        if (++phase >= axis.tickDivisions) phase = 0;
    }
}

std::string BodeTickLabel(double value, double tickStep)
{
    // The fewest decimals that write every multiple of the step exactly (0.25 needs two).
    return FixText(1, StepDecimals(tickStep), value);
}

std::optional<BodeFrame> DrawBodePlot(SharedState& s, const PlotTarget& target, TGraphMode mode)
{
    Canvas& c = target.canvas;
    c.fillRect({0, 0, c.width(), c.height()}, White);
    s.DrawnPoints.clear();
    if (!CheckPlotArea(s, target)) return std::nullopt;
    const BodeFrame f = layOut(s, c, mode);
    if (f.plotBottom <= f.plotTop || f.plotRight <= f.plotLeft) return std::nullopt;
    const BodeLabels labels = BodeLabelsOf(s.Representation, mode, s.BodeModulus);
    drawAxes(c, f, labels);
    drawLegend(s, c, labels, c.width() - 4);
    drawSeries(s, c, f, mode);
    if (s.KKDone) drawModel(s, c, f, mode);
    return f;
}

}  // namespace norvane
