// Drawing the main view and the difference graph onto the PNG canvas.
#include "pngcanvas/PngPlots.h"

#include "graphics/ComplexPlanePlot.h"
#include "graphics/DifferenceGraph.h"
#include "graphics/HeadlessCanvas.h"
#include "graphics/PlotTarget.h"
#include "pngcanvas/PngCanvas.h"

namespace norvane {

PngPicture PlotViewPng(const SharedState& s, int width, int height, const std::shared_ptr<const FontData>& font,
                       double scale)
{
    const auto letters = PlotFont::open(font, MainPlotFontPixels, scale);
    if (!letters) return {};
    // As low as the plot needs: a flat plot gets no white band above it.
    int rows = 0;
    {
        const PngCanvas metrics(1, 1, *letters);
        MeasuringCanvas measure(metrics, width, height);
        rows = EmptyRowsAbovePlot(s, measure);
    }
    PngCanvas canvas(width, height - rows, *letters);
    // Redrawing scales the ranges again in place: it works on a copy.
    auto copy = std::make_unique<SharedState>(s);
    SilentMessages messages;
    SilentStatus status;
    RedrawPlot(*copy, PlotTarget{canvas, messages, status});
    return {canvas.png(), messages.warned};
}

PngPicture DifferenceGraphPng(const SharedState& s, const std::shared_ptr<const FontData>& font, double scale)
{
    const auto letters = PlotFont::open(font, DifferenceGraphFontPixels, scale);
    if (!letters) return {};
    PngCanvas canvas(DifferenceGraphWidth, DifferenceGraphHeight, *letters);
    auto graph = std::make_unique<DifferenceGraph>();
    graph->DrawDifferenceGraph(s, canvas);
    return {canvas.png(), false};
}

}  // namespace norvane
