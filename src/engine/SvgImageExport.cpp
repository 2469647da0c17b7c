// The pictures of a tested spectrum as SVG files, drawn by the SVG canvas.
#include <string_view>

#include "engine/ImageExport.h"
#include "util/AtomicFile.h"

namespace norvane::engine {

namespace {

// A file's base name as the title of its picture.
std::string titleOf(const std::string& path)
{
    // Only '/' separates folders, and the extension stays: "out/cell.svg" gives "cell.svg", and a
    // path without a slash is its own title.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> writeSvg(const std::string& path, const std::string& svg)
{
    // Checked before the file is touched, so a picture that could not be drawn does not replace an
    // existing one.
    if (svg.empty()) return "cannot draw " + path + ": plot area too small";
    // The XML declaration has to be the very first text of the file, so it is put before the
    // drawing here.
    const FileWriteResult written = ReplaceFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg);
    if (written.ok) return std::nullopt;
    return "cannot write " + path + (written.reason.empty() ? "" : ": " + written.reason);
}

// Keeps its own copy of the options, so the caller's may go away after SvgImageExport returns.
class SvgExport : public ImageExport {
public:
    explicit SvgExport(const PictureOptions& options) : m_options(options) {}

    std::optional<std::string> write(const Spectrum& spectrum, const TestResult& result, const std::string& viewPath,
                                     const std::string& residualsPath) override
    {
        const std::string view =
            PlotViewSvg(spectrum, result, m_options.representation, m_options.view, titleOf(viewPath));
        // Stops at the first problem: if the view fails, the residuals are not drawn. If the
        // residuals fail, the view's file is already written and stays.
        if (auto problem = writeSvg(viewPath, view)) return problem;
        return writeSvg(residualsPath, DifferenceGraphSvg(spectrum, result, titleOf(residualsPath)));
    }

private:
    PictureOptions m_options;
};

}  // namespace

std::unique_ptr<ImageExport> SvgImageExport(const PictureOptions& options)
{
    return std::make_unique<SvgExport>(options);
}

}  // namespace norvane::engine
