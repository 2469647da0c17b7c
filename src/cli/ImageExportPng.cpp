// PNG pictures drawn on the PNG canvas, without Qt.
#include "cli/ImageExport.h"
#include "pngcanvas/PngImageExport.h"

namespace norvane::cli {

CreatedExport CreatePngExport(const engine::PictureOptions& options)
{
    std::string error;
    std::unique_ptr<ImageExport> exporter = CanvasPngImageExport(options, &error);
    if (!exporter) return {nullptr, "PNG output is not available: " + error};
    return {std::move(exporter), {}};
}

}  // namespace norvane::cli
