// The pictures of a tested spectrum as PNG files, painted by QPainter with the windows' own
// drawing code; one raster path behind the engine's image-export interface.
#pragma once

#include <memory>

#include "engine/ImageExport.h"

namespace norvane {

/// Creates the QGuiApplication the fonts need (on the offscreen platform unless the environment
/// chose one); call it on the main thread, once per process, before any file is drawn.
[[nodiscard]] std::unique_ptr<engine::ImageExport> QtPngImageExport(const engine::PictureOptions& options);

}  // namespace norvane
