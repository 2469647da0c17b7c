// The pictures of a tested spectrum as PNG files drawn on the PNG canvas (no Qt, no display),
// behind the engine's image-export interface.
#pragma once

#include <memory>
#include <string>

#include "engine/ImageExport.h"

namespace norvane {

/// The export, or null with `error` set when the plot font cannot be loaded.
[[nodiscard]] std::unique_ptr<engine::ImageExport> CanvasPngImageExport(const engine::PictureOptions& options,
                                                                        std::string* error);

}  // namespace norvane
