// Image export without Qt: PNG pictures from the PNG canvas (pixman, FreeType, libpng), SVG from
// the SVG canvas, both drawn by the windows' own drawing code.
#include <memory>
#include <vector>

#include "cli/BatchPlatform.h"
#include "cli/ImageExport.h"
#include "cli/OutputNames.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/DifferenceGraph.h"
#include "graphics/HeadlessCanvas.h"
#include "graphics/SvgCanvas.h"
#include "pngcanvas/PngPlots.h"
#include "representations/Representations.h"
#include "util/AtomicFile.h"

namespace norvane::cli {

namespace {

// The drawing area of a 613 x 461 main window.
constexpr int kComplexWidth = 605;
constexpr int kComplexHeight = 358;
// The SVG canvas's letters: 13 pixels high and 7 wide in the main plot, 11 and 6 in the graph.
constexpr int kMainCharWidth = 7;
constexpr int kGraphCharWidth = 6;

struct Picture {
    std::string bytes;
    bool plotAreaTooSmall = false;
};

Picture viewSvg(const SharedState& tested)
{
    const SvgCanvas metrics(kComplexWidth, kComplexHeight, kMainCharWidth, MainPlotFontPixels);
    MeasuringCanvas measure(metrics, kComplexWidth, kComplexHeight);
    const int height = kComplexHeight - EmptyRowsAbovePlot(tested, measure);
    SvgCanvas canvas(kComplexWidth, height, kMainCharWidth, MainPlotFontPixels);
    canvas.fillRect({0, 0, kComplexWidth, height}, White);
    BatchPlatform quiet;
    const std::size_t mark = quiet.messages.mark();
    auto copy = std::make_unique<SharedState>(tested);
    RedrawPlot(*copy, PlotTarget{canvas, quiet.messages, quiet.platform().status});
    return {canvas.svg(), !quiet.messages.since(mark).empty()};
}

Picture differenceSvg(const SharedState& tested)
{
    SvgCanvas canvas(DifferenceGraphWidth, DifferenceGraphHeight, kGraphCharWidth, DifferenceGraphFontPixels);
    auto graph = std::make_unique<DifferenceGraph>();
    graph->DrawDifferenceGraph(tested, canvas);
    return {canvas.svg(), false};
}

std::optional<std::string> save(const Picture& picture, const std::string& path)
{
    if (picture.plotAreaTooSmall) return "cannot draw " + path + ": plot area too small";
    if (picture.bytes.empty()) return "cannot write " + path + ": the picture could not be encoded";
    const FileWriteResult written = ReplaceFile(path, picture.bytes);
    if (!written.ok) return "cannot write " + path + (written.reason.empty() ? "" : ": " + written.reason);
    return std::nullopt;
}

class PngImageExport : public ImageExport {
public:
    PngImageExport(ImageFormat format, TGraphMode graph, double scale, std::shared_ptr<const FontData> font)
        : m_format(format), m_graph(graph), m_scale(scale), m_font(std::move(font))
    {}

    std::optional<std::string> write(SharedState& tested, TRepresentation rep, const std::string& prefix) override
    {
        // The representation switch fills the plot arrays and ranges as the menu command would;
        // its own drawing goes to the headless canvas of a quiet platform.
        BatchPlatform quiet;
        tested.GraphMode = m_graph;
        ShowRepresentation(tested, quiet.platform(), rep, m_graph);
        const std::vector<std::string> names = ImageFileNames(prefix, m_format, m_graph);
        // Each call draws with fonts of its own, so that files are drawn in parallel.
        if (auto error = save(view(tested), names[0])) return error;
        return save(differences(tested), names[1]);
    }

private:
    Picture view(const SharedState& tested) const
    {
        if (m_format == ImageFormat::svg) return viewSvg(tested);
        PngPicture p = PlotViewPng(tested, kComplexWidth, kComplexHeight, m_font, m_scale);
        return {std::move(p.png), p.plotAreaTooSmall};
    }
    Picture differences(const SharedState& tested) const
    {
        if (m_format == ImageFormat::svg) return differenceSvg(tested);
        PngPicture p = DifferenceGraphPng(tested, m_font, m_scale);
        return {std::move(p.png), p.plotAreaTooSmall};
    }

    ImageFormat m_format;
    TGraphMode m_graph;
    double m_scale;
    std::shared_ptr<const FontData> m_font;
};

}  // namespace

ImageExport::Created ImageExport::Create(ImageFormat format, TGraphMode graph, double scale)
{
    std::shared_ptr<const FontData> font;
    if (format == ImageFormat::png) {
        std::string error;
        font = LoadPlotFontData(&error);
        if (!font) return {nullptr, "PNG output is not available: " + error};
    }
    return {std::make_unique<PngImageExport>(format, graph, scale, std::move(font)), {}};
}

}  // namespace norvane::cli
