// Drawing the data and model circles of the complex-plane plot over its axes.
#include "graphics/ComplexPlanePlot.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/MainPlotViews.h"
#include "graphics/PlotAxes.h"
#include "graphics/PlotLabels.h"
#include "graphics/PlotScaling.h"

namespace norvane {

namespace {

constexpr int DataRadius = 3;
constexpr int ModelRadius = 2;

struct Visibility {
    double xLo, xHi, yLo, yHi;
    // Strict comparisons also refuse NaN and infinite coordinates.
    bool contains(double x, double y) const { return xLo < x && x < xHi && yLo < y && y < yHi; }
};

void drawCircles(Canvas& c, const PlotFrame& f, const Visibility& visible, const PointArray& xs, const PointArray& ys,
                 std::size_t first, std::size_t last, int radius, Color pen)
{
    first = std::max<std::size_t>(first, 1);
    last = std::min<std::size_t>(last, MaxPoints);
    for (std::size_t i = first; i <= last; ++i) {
        if (!visible.contains(xs[i], ys[i])) continue;
        const int px = PlotPixelX(f, xs[i]);
        const int py = PlotPixelY(f, ys[i]);
        c.ellipse({px - radius, py - radius, px + radius, py + radius}, pen, White);
    }
}

// The model as a line through its points in the order of frequency; a segment is drawn where both
// its ends lie in the visible area.
void drawModelLine(Canvas& c, const PlotFrame& f, const Visibility& visible, const SharedState& s)
{
    const std::size_t first = std::max<std::size_t>(s.FitFirst, 1);
    const std::size_t last = std::min<std::size_t>(s.FitLast, MaxPoints);
    for (std::size_t i = first; i < last; ++i) {
        if (!visible.contains(s.PlotFitX[i], s.PlotFitY[i]) || !visible.contains(s.PlotFitX[i + 1], s.PlotFitY[i + 1]))
            continue;
        c.line({PlotPixelX(f, s.PlotFitX[i]), PlotPixelY(f, s.PlotFitY[i])},
               {PlotPixelX(f, s.PlotFitX[i + 1]), PlotPixelY(f, s.PlotFitY[i + 1])}, Red);
    }
}

// The data circles; an excluded point is drawn grey, and every drawn point is remembered for the
// mouse.
void drawDataCircles(SharedState& s, Canvas& c, const PlotFrame& f, const Visibility& visible)
{
    const std::size_t last = std::min<std::size_t>(s.NumPoints, MaxPoints);
    for (std::size_t i = 1; i <= last; ++i) {
        if (!visible.contains(s.PlotDataX[i], s.PlotDataY[i])) continue;
        const int px = PlotPixelX(f, s.PlotDataX[i]);
        const int py = PlotPixelY(f, s.PlotDataY[i]);
        const Color pen = s.Excluded[i] != 0 ? Grey : Black;
        c.ellipse({px - DataRadius, py - DataRadius, px + DataRadius, py + DataRadius}, pen, White);
        s.DrawnPoints.push_back({static_cast<std::uint16_t>(i), px, py});
    }
}

bool anyExcluded(const SharedState& s)
{
    const std::size_t last = std::min<std::size_t>(s.NumPoints, MaxPoints);
    for (std::size_t i = 1; i <= last; ++i)
        if (s.Excluded[i] != 0) return true;
    return false;
}

// The axis titles in the margins (the horizontal one under the tick labels, the vertical one left
// of them, reading upwards) and the legend at the right in the top margin of the plot, just above
// it also where flat data leave white rows over the plot.
void drawLabels(const SharedState& s, Canvas& c, const PlotFrame& f, bool showFit)
{
    const AxisTitles titles = ComplexPlaneTitles(s.Representation);
    const int lineH = c.textHeight("X");
    DrawXTitle(c, f.originX, f.originX + f.width, f.originY + lineH + 5, titles.x);
    DrawYTitle(c, f.originX - s.LabelWidth - lineH - 2, f.originY - f.height, f.originY, titles.y);
    std::vector<LegendEntry> legend{{Black, White, DataRadius, std::string(MeasuredName)}};
    if (showFit) legend.push_back({Red, White, ModelRadius, std::string(ModelName), s.ModelLine});
    if (anyExcluded(s)) legend.push_back({Grey, White, DataRadius, std::string(ExcludedName)});
    DrawLegend(c, c.width() - 4, std::max(2, f.originY - f.height - s.TopMargin + 2), legend);
}

}  // namespace

void DrawComplexPlane(SharedState& s, const PlotTarget& target, int tickDivisions, bool showFit, double xMin,
                      double xMax, double yMin, double yMax, double tickStep)
{
    Canvas& c = target.canvas;
    const double margin = 0.02 * std::max(xMax - xMin, yMax - yMin);
    const Visibility visible{xMin - margin, xMax + margin, yMin - margin, yMax + margin};
    c.fillRect({0, 0, c.width(), c.height()}, White);
    s.DrawnPoints.clear();
    const auto frame = LayOutPlot(s, target, xMin, xMax, yMin, yMax, tickStep, tickDivisions);
    if (!frame) return;
    DrawPlotAxes(c, *frame);
    drawLabels(s, c, *frame, showFit);
    drawDataCircles(s, c, *frame, visible);
    if (showFit && s.ModelLine)
        drawModelLine(c, *frame, visible, s);
    else if (showFit)
        drawCircles(c, *frame, visible, s.PlotFitX, s.PlotFitY, s.FitFirst, s.FitLast, ModelRadius, Red);
}

int EmptyRowsAbovePlot(const SharedState& s, Canvas& canvas)
{
    if (!s.PlotShown || s.GraphMode != TGraphMode::gmComplex) return 0;
    // A layout on a copy, as the redraw would make it, without a word to anybody.
    struct : MessageBoxes {
        void warn(std::string_view) override {}
        void abortWarn(std::string_view) override {}
    } quiet;
    struct : StatusBar {
        void setPanelText(int, std::string_view) override {}
    } noStatus;
    auto copy = std::make_unique<SharedState>(s);
    ScaleComplexPlane(copy->PlotXMin, copy->PlotXMax, copy->PlotYMin, copy->PlotYMax, copy->TickStep,
                      copy->TickDivisions, true);
    const auto frame = LayOutPlot(*copy, PlotTarget{canvas, quiet, noStatus}, copy->PlotXMin, copy->PlotXMax,
                                  copy->PlotYMin, copy->PlotYMax, copy->TickStep, copy->TickDivisions);
    if (!frame) return 0;
    // One row is kept: the plot's height was rounded from its width, and an area exactly that
    // high could lay the plot out by its height instead, a pixel narrower.
    return std::max(0, frame->originY - frame->height - copy->TopMargin - 1);
}

void RedrawPlot(SharedState& s, const PlotTarget& target)
{
    if (!s.PlotShown) return;
    // The Bode and difference views draw from the plot arrays as the last switch left them.
    if (s.GraphMode != TGraphMode::gmComplex) {
        DrawGraphModeView(s, target, s.GraphMode);
        return;
    }
    ScaleComplexPlane(s.PlotXMin, s.PlotXMax, s.PlotYMin, s.PlotYMax, s.TickStep, s.TickDivisions, true);
    DrawComplexPlane(s, target, s.TickDivisions, s.KKDone, s.PlotXMin, s.PlotXMax, s.PlotYMin, s.PlotYMax, s.TickStep);
}

void RedrawPlot(SharedState& s, Platform& p)
{
    RedrawPlot(s, MainPlotTarget(p));
}

}  // namespace norvane
