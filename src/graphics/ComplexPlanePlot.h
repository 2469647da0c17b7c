// The complex-plane plot of the data set and its KK model, and the redraw of the main window.
#pragma once

#include "core/Platform.h"
#include "core/SharedState.h"
#include "graphics/PlotTarget.h"

namespace norvane {

/// Clears the canvas white, lays out and draws the axes, every visible data point as a black circle
/// of 7 pixels and, when showFit, every visible model point of FitFirst..FitLast as a red circle
/// of 5 pixels. A point is visible within 2 % of the larger range beyond the limits; points that are
/// not numbers are never visible. Nothing but the white area when the free area is too small.
void DrawComplexPlane(SharedState& s, const PlotTarget& target, int tickDivisions, bool showFit, double xMin,
                      double xMax, double yMin, double yMax, double tickStep);

/// The rows of white that RedrawPlot would leave above the complex-plane plot and its top margin
/// on `canvas` (flat data stand on the bottom margin), but one: a picture of that view can be
/// this much lower with the same plot in it, laid out alike. 0 in the other views, before a plot was shown and when the
/// area is too small. s is not changed; nothing is drawn.
[[nodiscard]] int EmptyRowsAbovePlot(const SharedState& s, Canvas& canvas);

/// Once a plot has been shown: scales the current ranges again in place and draws them with the
/// model when KKDone; in the Bode and difference modes draws that view instead. Before that, nothing.
void RedrawPlot(SharedState& s, const PlotTarget& target);
void RedrawPlot(SharedState& s, Platform& p);

}  // namespace norvane
