// The image export of --plot: SVG from the project's own SVG canvas, PNG from the raster path
// this build links (one file, ImageExportPng*.cpp, so that it can be swapped).
#pragma once

#include <memory>
#include <string>

#include "cli/BatchOptions.h"
#include "engine/ImageExport.h"

namespace norvane::cli {

using ImageExport = engine::ImageExport;

struct CreatedExport {
    std::unique_ptr<ImageExport> exporter;
    /// Why there is none.
    std::string error;
};

/// One per batch, created on the main thread before any file is checked.
[[nodiscard]] CreatedExport CreateImageExport(ImageFormat format, const engine::PictureOptions& options);

/// The PNG export of this build, or why it has none.
[[nodiscard]] CreatedExport CreatePngExport(const engine::PictureOptions& options);

}  // namespace norvane::cli
