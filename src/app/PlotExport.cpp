// The desktop's picture export, through the same drawing and files as norvane-kk --plot.
#include "app/PlotExport.h"

#include <cctype>
#include <filesystem>

#include "core/Messages.h"
#include "qtcanvas/PlotImages.h"
#include "util/TextHelpers.h"

namespace norvane {

namespace {

bool hasExtension(const std::filesystem::path& path, const char* ext)
{
    std::string e = path.extension().string();
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ext;
}

}  // namespace

FileDialogRequest ExportRequest(const SharedState& s)
{
    FileDialogRequest request;
    // Beside the data file, under its name: the pictures belong to that spectrum.
    const std::filesystem::path data(s.DataFileName);
    request.initialDir = s.DataFileName.empty() ? s.SystemSettings.SaveDir : PathDir(s.DataFileName);
    if (data.has_stem()) {
        request.initialName = data.stem().string();
        if (s.SpectrumCount > 1) request.initialName.append(1, '-').append(std::to_string(s.SpectrumIndex));
        request.initialName.append(".png");
    }
    request.filter = std::string(msg::ExportFilter);
    request.confirmOverwrite = true;
    return request;
}

std::vector<std::string> ExportPlotClick(const SharedState& s, Platform& p, QSize area, double ratio)
{
    if (!s.PlotShown) {
        p.messages.warn(msg::NoPlotToExport);
        return {};
    }
    const std::optional<std::string> chosen = p.files.chooseSaveFile(ExportRequest(s));
    if (!chosen) return {};
    std::filesystem::path view(*chosen);
    const bool svg = hasExtension(view, ".svg");
    if (!svg && !hasExtension(view, ".png")) view += ".png";
    const ImageFormat format = svg ? ImageFormat::svg : ImageFormat::png;
    std::filesystem::path residuals = view;
    residuals.replace_filename(view.stem().string() + "-residuals" + view.extension().string());
    // The dialog asked about the file chosen; the residual picture beside it is asked about here,
    // before anything is written. No keeps the residual picture as it is; the picture the user
    // chose is written all the same, and the user is told which file was kept.
    std::error_code error;
    const bool keepResiduals = s.KKDone && std::filesystem::exists(residuals, error) &&
        !p.messages.ask(std::string(msg::ReplaceResidualPicture) + residuals.string() + "?");
    std::vector<std::string> written;
    if (WritePlotViewImage(s, area, format, view.string(), ratio) != RenderError::none) {
        p.messages.warn(msg::PlotNotExported);
        return written;
    }
    written.push_back(view.string());
    if (keepResiduals) p.messages.warn(std::string(msg::ResidualPictureKept) + residuals.string());
    if (!s.KKDone || keepResiduals) return written;
    if (WriteDifferenceGraphImage(s, format, residuals.string(), ratio) != RenderError::none) {
        p.messages.warn(msg::PlotNotExported);
        return written;
    }
    written.push_back(residuals.string());
    return written;
}

}  // namespace norvane
