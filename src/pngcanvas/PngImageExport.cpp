// PNG pictures through the PNG canvas: the windows' own drawing code on pixman, FreeType and libpng.
#include "pngcanvas/PngImageExport.h"

#include <optional>
#include <utility>

#include "engine/QuietPlatform.h"
#include "engine/StateOfSpectrum.h"
#include "pngcanvas/PngPlots.h"
#include "representations/Representations.h"
#include "util/AtomicFile.h"

namespace norvane {

namespace {

// The drawing area of a 613 x 461 main window.
constexpr int kComplexWidth = 605;
constexpr int kComplexHeight = 358;

std::optional<std::string> save(const PngPicture& picture, const std::string& path)
{
    if (picture.plotAreaTooSmall) return "cannot draw " + path + ": plot area too small";
    if (picture.png.empty()) return "cannot write " + path + ": the picture could not be encoded";
    const FileWriteResult written = ReplaceFile(path, picture.png);
    if (!written.ok) return "cannot write " + path + (written.reason.empty() ? "" : ": " + written.reason);
    return std::nullopt;
}

class CanvasPngExport : public engine::ImageExport {
public:
    CanvasPngExport(const engine::PictureOptions& options, std::shared_ptr<const FontData> font)
        : m_options(options), m_font(std::move(font))
    {}

    std::optional<std::string> write(const engine::Spectrum& spectrum, const engine::TestResult& result,
                                     const std::string& viewPath, const std::string& residualsPath) override
    {
        const auto tested = engine::TestedState(spectrum, result);
        // The representation switch fills the plot arrays and ranges as the menu command would;
        // its own drawing goes to the headless canvas of a quiet platform.
        engine::BatchPlatform quiet;
        const auto mode = static_cast<TGraphMode>(m_options.view);
        tested->GraphMode = mode;
        ShowRepresentation(*tested, quiet.platform(), static_cast<TRepresentation>(m_options.representation), mode);
        // Each call draws with fonts of its own, so that files are drawn in parallel.
        if (auto error = save(PlotViewPng(*tested, kComplexWidth, kComplexHeight, m_font, m_options.scale), viewPath))
            return error;
        return save(DifferenceGraphPng(*tested, m_font, m_options.scale), residualsPath);
    }

private:
    engine::PictureOptions m_options;
    std::shared_ptr<const FontData> m_font;
};

}  // namespace

std::unique_ptr<engine::ImageExport> CanvasPngImageExport(const engine::PictureOptions& options, std::string* error)
{
    std::shared_ptr<const FontData> font = LoadPlotFontData(error);
    if (!font) return nullptr;
    return std::make_unique<CanvasPngExport>(options, std::move(font));
}

}  // namespace norvane
