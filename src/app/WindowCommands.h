// The main window's own plot commands: "redo graph" and the two sign buttons.
#pragma once

#include "core/Platform.h"
#include "core/SharedState.h"

namespace norvane {

/// "redo graph": the graph-mode switch, the representation switch, then the redraw.
void PaintBox1Paint(SharedState& s, Platform& p);
/// "-Zre": negates ZReData on 1..NumPoints, then redraws as "redo graph" does.
void SpeedButton3Click(SharedState& s, Platform& p);
/// "-Zim": negates ZImData on 1..NumPoints, then redraws as "redo graph" does.
void SpeedButton4Click(SharedState& s, Platform& p);

}  // namespace norvane
