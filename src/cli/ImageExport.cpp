// Choosing the image export of a batch by the picture format.
#include "cli/ImageExport.h"

namespace norvane::cli {

CreatedExport CreateImageExport(ImageFormat format, const engine::PictureOptions& options)
{
    if (format == ImageFormat::svg) return {engine::SvgImageExport(options), {}};
    return CreatePngExport(options);
}

}  // namespace norvane::cli
