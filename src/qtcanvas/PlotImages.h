// Pictures of the plots as PNG or SVG files, drawn by the same code as the windows.
//
// The caller must create a QGuiApplication before any call (fonts need one). Without a display, let
// it use the offscreen platform: call PreferOffscreenPlatform() before creating it, or set
// QT_QPA_PLATFORM=offscreen (or minimal) in the environment.
#pragma once

#include <QImage>
#include <QSize>

#include <string>

#include "core/SharedState.h"

namespace norvane {

enum class ImageFormat { png, svg };

enum class RenderError {
    none,
    noGuiApplication,   ///< no QGuiApplication exists, so no font can be used
    plotAreaTooSmall,   ///< the size leaves less than 100 x 50 pixels for the plot
    formatUnavailable,  ///< SVG asked for, but the program was built without Qt's SVG module
    writeFailed,        ///< the file could not be written (an existing file stays as it was)
};

/// Sets QT_QPA_PLATFORM to "offscreen" unless the environment chose a platform; call it before the
/// QGuiApplication is created.
void PreferOffscreenPlatform();

/// True when the build includes SVG output.
[[nodiscard]] bool SvgAvailable();

/// The plot of s as the main window would redraw it on a drawing area of `size` (605 x 358 in a
/// 613 x 461 window): the complex plane, or the view of its graph mode. The rows the complex
/// plane would leave white above a flat plot are left out: the picture is that much lower. s is not changed: the
/// drawing works on a copy. A state without a shown plot gives a white picture.
[[nodiscard]] QImage RenderComplexPlane(const SharedState& s, QSize size, RenderError* error = nullptr);

/// The difference graph of the current model at 561 x 351.
[[nodiscard]] QImage RenderDifferenceGraph(const SharedState& s, RenderError* error = nullptr);

/// Writes the complex-plane plot or the difference graph to `path`, replacing it atomically. When
/// the write fails and `reason` is given, it receives why, in the system's words.
[[nodiscard]] RenderError WriteComplexPlaneImage(const SharedState& s, QSize size, ImageFormat format,
                                                 const std::string& path, std::string* reason = nullptr);
[[nodiscard]] RenderError WriteDifferenceGraphImage(const SharedState& s, ImageFormat format, const std::string& path,
                                                    std::string* reason = nullptr);

/// size x scale, rounded to whole pixels.
[[nodiscard]] QSize ScaledPixels(QSize size, double scale);

/// The main drawing area's view of s in its graph mode (complex plane, Bode plot or differences)
/// as a repaint would draw it on an area of `size`, with `scale` device pixels per unit (a PNG
/// of size x scale pixels; SVG is drawn in units of `size`), without the white rows above a flat
/// complex plane. s is not changed.
[[nodiscard]] QImage RenderPlotView(const SharedState& s, QSize size, double scale = 1.0, RenderError* error = nullptr);
[[nodiscard]] RenderError WritePlotViewImage(const SharedState& s, QSize size, ImageFormat format,
                                             const std::string& path, double scale, std::string* reason = nullptr);
/// The difference graph at 561 x 351 units with `scale` device pixels per unit.
[[nodiscard]] RenderError WriteDifferenceGraphImage(const SharedState& s, ImageFormat format, const std::string& path,
                                                    double scale, std::string* reason = nullptr);

}  // namespace norvane
