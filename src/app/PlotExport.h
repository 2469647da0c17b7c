// "File > Export plot...": the current view of the main drawing area and the residual graph as
// PNG or SVG pictures.
#pragma once

#include <QSize>

#include <string>
#include <vector>

#include "core/Platform.h"
#include "core/SharedState.h"

namespace norvane {

/// What the export's dialog is asked: the data file's folder and name (NAME.png, NAME-2.png for
/// the second spectrum of a file), the picture filter, and confirmation before a file is replaced.
[[nodiscard]] FileDialogRequest ExportRequest(const SharedState& s);

/// Asks for a file name (PNG or SVG by its extension; none means PNG) and writes there the view
/// of the drawing area as a repaint would draw it on `area`, with `ratio` pixels per unit in a
/// PNG, and, once a test has been run, the difference graph beside it as NAME-residuals.EXT.
/// A NAME-residuals picture that would be replaced is asked about first ("Replace the residual
/// picture"); No writes the view only, keeps the residual picture and says so
/// (ResidualPictureKept). A failure is reported with "Plot not exported". Returns the paths written.
std::vector<std::string> ExportPlotClick(const SharedState& s, Platform& p, QSize area, double ratio);

}  // namespace norvane
