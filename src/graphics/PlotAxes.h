// The axes of the complex-plane plot: the left and bottom edges, the ticks with their labels and the
// zero lines.
#pragma once

#include "graphics/Canvas.h"
#include "graphics/PlotScaling.h"

namespace norvane {

/// Upper bound on the ticks of one axis walk; a scaled axis has fewer than 30.
inline constexpr int MaxAxisTicks = 1000;

/// Ticks of the horizontal axis from the first multiple of the minor step on the axis up to xMax:
/// minor ticks 4 pixels, major ones 6 pixels high with an ExpText(8) label centred below the axis.
void DrawXAxisTicks(Canvas& c, const PlotFrame& f);
/// Ticks of the vertical axis, pointing right, with the labels right-aligned left of the axis.
void DrawYAxisTicks(Canvas& c, const PlotFrame& f);
/// The left and bottom edges, both tick walks, and the zero lines of ranges that contain zero
/// strictly inside.
void DrawPlotAxes(Canvas& c, const PlotFrame& f);

}  // namespace norvane
