// The desktop's picture export, through the same drawing and files as norvane-kk --plot.
#include "app/PlotExport.h"

#include <cctype>
#include <filesystem>

#include "core/Messages.h"
#include "qtcanvas/PlotImages.h"

namespace norvane {

namespace {

bool hasExtension(const std::filesystem::path& path, const char* ext)
{
    std::string e = path.extension().string();
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ext;
}

}  // namespace

std::vector<std::string> ExportPlotClick(const SharedState& s, Platform& p, QSize area, double ratio)
{
    if (!s.PlotShown) {
        p.messages.warn(msg::NoPlotToExport);
        return {};
    }
    FileDialogRequest request;
    request.initialDir = s.SystemSettings.SaveDir;
    request.filter = std::string(msg::ExportFilter);
    request.confirmOverwrite = true;
    const std::optional<std::string> chosen = p.files.chooseSaveFile(request);
    if (!chosen) return {};
    std::filesystem::path view(*chosen);
    const bool svg = hasExtension(view, ".svg");
    if (!svg && !hasExtension(view, ".png")) view += ".png";
    const ImageFormat format = svg ? ImageFormat::svg : ImageFormat::png;
    std::vector<std::string> written;
    if (WritePlotViewImage(s, area, format, view.string(), ratio) != RenderError::none) {
        p.messages.warn(msg::PlotNotExported);
        return written;
    }
    written.push_back(view.string());
    if (!s.KKDone) return written;
    std::filesystem::path residuals = view;
    residuals.replace_filename(view.stem().string() + "-residuals" + view.extension().string());
    if (WriteDifferenceGraphImage(s, format, residuals.string(), ratio) != RenderError::none) {
        p.messages.warn(msg::PlotNotExported);
        return written;
    }
    written.push_back(residuals.string());
    return written;
}

}  // namespace norvane
