// The views of the main drawing area besides the complex plane: the two Bode plots and the
// relative residuals of the last test.
#pragma once

#include "core/SharedState.h"
#include "graphics/PlotTarget.h"

namespace norvane {

/// Draws the view of a graph mode other than gmComplex on the main drawing area from the plot
/// arrays: a Bode plot, or in gmDifferences the difference graph of the last test at the size of
/// the area (a white area with a note while no test has been run). Records the drawn points in
/// s.DrawnPoints. gmComplex draws nothing here.
void DrawGraphModeView(SharedState& s, const PlotTarget& target, TGraphMode mode);

/// The difference graph of the last test on the main drawing area.
void DrawMainDifferences(SharedState& s, const PlotTarget& target);

}  // namespace norvane
