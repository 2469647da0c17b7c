// Drawing the plots with the windows' own drawing code onto the SVG canvas; no display needed.
#include "cli/SvgPlots.h"

#include <memory>

#include "cli/BatchPlatform.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/DifferenceGraph.h"
#include "graphics/HeadlessCanvas.h"
#include "graphics/SvgCanvas.h"
#include "representations/Representations.h"

namespace norvane::cli {

namespace {

// The windows' fonts: 13 pixels in the main plot, 11 in the difference graph.
constexpr int kMainCharWidth = 7;
constexpr int kMainLineHeight = 13;
constexpr int kGraphCharWidth = 6;
constexpr int kGraphLineHeight = 11;
constexpr int kComplexWidth = 605;
constexpr int kComplexHeight = 358;

}  // namespace

std::string ComplexPlaneSvg(SharedState& tested, TRepresentation rep, const std::string& title)
{
    // The representation switch fills the plot arrays and ranges as the menu command would; its
    // own drawing goes to the quiet platform's canvas.
    BatchPlatform quiet;
    ShowRepresentation(tested, quiet.platform(), rep, TGraphMode::gmComplex);
    const std::size_t mark = quiet.messages.mark();
    // As low as the plot needs: a flat plot gets no white band above it.
    const SvgCanvas metrics(kComplexWidth, kComplexHeight, kMainCharWidth, kMainLineHeight);
    MeasuringCanvas measure(metrics, kComplexWidth, kComplexHeight);
    const int height = kComplexHeight - EmptyRowsAbovePlot(tested, measure);
    SvgCanvas canvas(kComplexWidth, height, kMainCharWidth, kMainLineHeight);
    canvas.fillRect({0, 0, kComplexWidth, height}, White);
    // Redrawing scales the ranges again in place, so it works on a copy as the image export does.
    auto copy = std::make_unique<SharedState>(tested);
    RedrawPlot(*copy, PlotTarget{canvas, quiet.messages, quiet.platform().status});
    if (!quiet.messages.since(mark).empty()) return {};
    return canvas.svg(title);
}

std::string DifferenceGraphSvg(const SharedState& tested, const std::string& title)
{
    auto graph = std::make_unique<DifferenceGraph>();
    SvgCanvas canvas(DifferenceGraphWidth, DifferenceGraphHeight, kGraphCharWidth, kGraphLineHeight);
    graph->DrawDifferenceGraph(tested, canvas);
    return canvas.svg(title);
}

}  // namespace norvane::cli
