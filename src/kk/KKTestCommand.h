// The "Do K-K transform" command: runs the KK fit on the selection and shows its result.
#pragma once

#include "core/Platform.h"
#include "core/SharedState.h"

namespace norvane {

/// Fits the selection FitFirst..FitLast with the model of TransformMode and the current
/// settings. On success: status panel 3 shows "ChiSq=" and the chi-square, the Difference graph
/// window is shown, KKDone is set, and the plot is redrawn with the fit. When the fit fails (a
/// singular system: its message in an Abort box; settings or data outside the fit's domain: a
/// warning) the test is abandoned: results, KKDone, status bar and plot stay as they were.
void DoKKtransform1Click(SharedState& s, Platform& p);

}  // namespace norvane
