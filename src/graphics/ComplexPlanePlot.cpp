// Drawing the data and model circles of the complex-plane plot over its axes.
#include "graphics/ComplexPlanePlot.h"

#include <algorithm>
#include <cstddef>

#include "graphics/PlotAxes.h"
#include "graphics/PlotScaling.h"
#include "graphics/Canvas.h"

namespace norvane {

namespace {

constexpr int DataRadius = 3;
constexpr int ModelRadius = 2;

struct Visibility {
    double xLo, xHi, yLo, yHi;
    // Strict comparisons also refuse NaN and infinite coordinates.
    bool contains(double x, double y) const { return xLo < x && x < xHi && yLo < y && y < yHi; }
};

void drawCircles(Canvas& c, const PlotFrame& f, const Visibility& visible, const PointArray& xs,
                 const PointArray& ys, std::size_t first, std::size_t last, int radius, Color pen)
{
    first = std::max<std::size_t>(first, 1);
    last = std::min<std::size_t>(last, MaxPoints);
    for (std::size_t i = first; i <= last; ++i) {
        if (!visible.contains(xs[i], ys[i]))
            continue;
        const int px = PlotPixelX(f, xs[i]);
        const int py = PlotPixelY(f, ys[i]);
        c.ellipse({px - radius, py - radius, px + radius, py + radius}, pen, White);
    }
}

}  // namespace

void DrawComplexPlane(SharedState& s, const PlotTarget& target, int tickDivisions, bool showFit, double xMin,
                      double xMax, double yMin, double yMax, double tickStep)
{
    Canvas& c = target.canvas;
    const double margin = 0.02 * std::max(xMax - xMin, yMax - yMin);
    const Visibility visible{xMin - margin, xMax + margin, yMin - margin, yMax + margin};
    c.fillRect({0, 0, c.width(), c.height()}, White);
    const auto frame = LayOutPlot(s, target, xMin, xMax, yMin, yMax, tickStep, tickDivisions);
    if (!frame)
        return;
    DrawPlotAxes(c, *frame);
    drawCircles(c, *frame, visible, s.PlotDataX, s.PlotDataY, 1, s.NumPoints, DataRadius, Black);
    if (showFit)
        drawCircles(c, *frame, visible, s.PlotFitX, s.PlotFitY, s.FitFirst, s.FitLast, ModelRadius, Red);
}

void RedrawPlot(SharedState& s, const PlotTarget& target)
{
    if (!s.PlotShown)
        return;
    ScaleComplexPlane(s.PlotXMin, s.PlotXMax, s.PlotYMin, s.PlotYMax, s.TickStep, s.TickDivisions, true);
    DrawComplexPlane(s, target, s.TickDivisions, s.KKDone, s.PlotXMin, s.PlotXMax, s.PlotYMin, s.PlotYMax,
                     s.TickStep);
}

void RedrawPlot(SharedState& s, Platform& p) { RedrawPlot(s, MainPlotTarget(p)); }

}  // namespace norvane
