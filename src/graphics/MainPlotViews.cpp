// Choosing and drawing the Bode and difference views of the main drawing area.
#include "graphics/MainPlotViews.h"

#include <memory>

#include "core/Messages.h"
#include "graphics/BodePlot.h"
#include "graphics/DifferenceGraph.h"

namespace norvane {

void DrawMainDifferences(SharedState& s, const PlotTarget& target)
{
    Canvas& c = target.canvas;
    s.DrawnPoints.clear();
    if (!s.KKDone) {
        // Without a test there are no residuals: the area says so instead of showing an empty axis.
        c.fillRect({0, 0, c.width(), c.height()}, White);
        const int w = c.textWidth(msg::NoTestForDifferences);
        c.text({(c.width() - w) / 2, (c.height() - c.textHeight("X")) / 2}, msg::NoTestForDifferences);
        return;
    }
    auto graph = std::make_unique<DifferenceGraph>();
    graph->DrawDifferenceGraph(s, c);
    s.DrawnPoints = graph->DrawnDots;
}

void DrawGraphModeView(SharedState& s, const PlotTarget& target, TGraphMode mode)
{
    switch (mode) {
    case TGraphMode::gmBodeRealImag:
    case TGraphMode::gmBodeModAlpha: (void)DrawBodePlot(s, target, mode); break;
    case TGraphMode::gmDifferences: DrawMainDifferences(s, target); break;
    case TGraphMode::gmComplex: break;
    }
}

}  // namespace norvane
