// Drawing the plots with the windows' own drawing code onto the SVG canvas, from a state that
// holds the tested spectrum; no display needed.
#include "engine/Pictures.h"

#include <memory>

#include "datafiles/ResultFile.h"
#include "engine/QuietPlatform.h"
#include "engine/StateOfSpectrum.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/DifferenceGraph.h"
#include "graphics/HeadlessCanvas.h"
#include "graphics/MainPlotViews.h"
#include "graphics/SvgCanvas.h"
#include "representations/Representations.h"

namespace norvane::engine {

namespace {

// The windows' fonts: 13 pixels in the main plot, 11 in the difference graph.
constexpr int kMainCharWidth = 7;
constexpr int kMainLineHeight = 13;
constexpr int kGraphCharWidth = 6;
constexpr int kGraphLineHeight = 11;
constexpr int kComplexWidth = 605;
constexpr int kComplexHeight = 358;

std::string complexSvg(SharedState& tested, TRepresentation rep, const std::string& title)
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

std::string otherViewSvg(SharedState& tested, TRepresentation rep, TGraphMode mode, const std::string& title)
{
    BatchPlatform quiet;
    tested.GraphMode = mode;
    ShowRepresentation(tested, quiet.platform(), rep, mode);
    const std::size_t mark = quiet.messages.mark();
    SvgCanvas canvas(kComplexWidth, kComplexHeight, kMainCharWidth, kMainLineHeight);
    canvas.fillRect({0, 0, kComplexWidth, kComplexHeight}, White);
    DrawGraphModeView(tested, PlotTarget{canvas, quiet.messages, quiet.platform().status}, mode);
    if (!quiet.messages.since(mark).empty()) return {};
    return canvas.svg(title);
}

}  // namespace

std::string ComplexPlaneSvg(const Spectrum& spectrum, const TestResult& result, Representation rep,
                            const std::string& title)
{
    const auto tested = TestedState(spectrum, result);
    return complexSvg(*tested, static_cast<TRepresentation>(rep), title);
}

std::string PlotViewSvg(const Spectrum& spectrum, const TestResult& result, Representation rep, GraphView view,
                        const std::string& title)
{
    const auto tested = TestedState(spectrum, result);
    if (view == GraphView::complex) return complexSvg(*tested, static_cast<TRepresentation>(rep), title);
    return otherViewSvg(*tested, static_cast<TRepresentation>(rep), static_cast<TGraphMode>(view), title);
}

std::string DifferenceGraphSvg(const Spectrum& spectrum, const TestResult& result, const std::string& title)
{
    const auto tested = TestedState(spectrum, result);
    auto graph = std::make_unique<DifferenceGraph>();
    SvgCanvas canvas(DifferenceGraphWidth, DifferenceGraphHeight, kGraphCharWidth, kGraphLineHeight);
    graph->DrawDifferenceGraph(*tested, canvas);
    return canvas.svg(title);
}

std::string ResultFileText(const Spectrum& spectrum, const TestResult& result)
{
    return norvane::ResultFileText(*TestedState(spectrum, result));
}

}  // namespace norvane::engine
