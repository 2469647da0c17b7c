// Image export in a build without Qt: there is none.
#include "cli/ImageExport.h"

namespace norvane::cli {

ImageExport::Created ImageExport::Create(ImageFormat, TGraphMode, double)
{
    return {nullptr, "image export is not available in this build (built without Qt)"};
}

}  // namespace norvane::cli
