// PNG pictures painted by Qt's QPainter (the desktop's drawing code on a raster image).
#include "cli/ImageExport.h"
#include "qtcanvas/PngImageExport.h"

namespace norvane::cli {

CreatedExport CreatePngExport(const engine::PictureOptions& options)
{
    return {QtPngImageExport(options), {}};
}

}  // namespace norvane::cli
