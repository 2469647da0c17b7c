// The "Do K-K transform" command: runs the KK fit on the selection and shows its result.
#pragma once

#include "core/Platform.h"
#include "core/SharedState.h"

namespace norvane {

/// Runs the test of the current settings (model of TransformMode, kind of KKTransformKind, the
/// count of NumTau or, with AutoNumTau, the automatic one) on the selection FitFirst..FitLast.
/// On success: KKSummary holds test kind, count, mu, noise estimate and verdict, status panel 3
/// shows "ChiSq=", the chi-square and the verdict (ChiSqPanelText, coloured by it), the Difference graph window (which
/// shows the summary) is shown, KKDone is set, and the plot is redrawn with the fit. When the fit fails (a singular
/// system: its message in an Abort box; settings or data outside the fit's domain: a warning) the test is abandoned:
/// results, KKDone, status bar and plot stay as they were.
void DoKKtransform1Click(SharedState& s, Platform& p);

/// Run after every command of the window: when the command changed the data or the test range,
/// the test's result is dropped (DropStaleResult) and a shown plot is drawn again without the
/// model. True when a result was dropped.
bool ShowOnlyCurrentResult(SharedState& s, Platform& p);

}  // namespace norvane
