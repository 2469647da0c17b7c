// PNG pictures in a build without a raster painter: there are none; SVG pictures still are.
#include "cli/ImageExport.h"

namespace norvane::cli {

CreatedExport CreatePngExport(const engine::PictureOptions&)
{
    return {nullptr,
            "image export is not available in this build (built without Qt) for PNG; --plot-format svg "
            "draws SVG pictures"};
}

}  // namespace norvane::cli
