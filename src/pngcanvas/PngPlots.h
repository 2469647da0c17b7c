// Pictures of the plots as PNG files without Qt, drawn by the same code as the windows.
#pragma once

#include <memory>
#include <string>

#include "core/SharedState.h"
#include "pngcanvas/PlotFont.h"

namespace norvane {

/// A drawn picture: the PNG bytes (empty when the font could not be used or libpng failed), and
/// whether the plot gave up because its area was too small (the picture is then white).
struct PngPicture {
    std::string png;
    bool plotAreaTooSmall = false;
};

/// The main drawing area's view of s in its graph mode (complex plane, Bode plot or differences)
/// as a repaint would draw it on an area of width x height units, with `scale` device pixels per
/// unit, without the white rows above a flat complex plane. s is not changed.
[[nodiscard]] PngPicture PlotViewPng(const SharedState& s, int width, int height,
                                     const std::shared_ptr<const FontData>& font, double scale = 1.0);

/// The difference graph of the current model at 561 x 351 units with `scale` device pixels per unit.
[[nodiscard]] PngPicture DifferenceGraphPng(const SharedState& s, const std::shared_ptr<const FontData>& font,
                                            double scale = 1.0);

}  // namespace norvane
