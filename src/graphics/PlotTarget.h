// The three things a plot drawing talks to: its canvas, the warning boxes and the status bar.
#pragma once

#include "core/Platform.h"
#include "graphics/Canvas.h"

namespace norvane {

/// Where a plot is drawn and where its warning and its size text go.
struct PlotTarget {
    Canvas& canvas;
    MessageBoxes& messages;
    StatusBar& status;
};

/// The main window's drawing area of a platform bundle.
[[nodiscard]] inline PlotTarget MainPlotTarget(Platform& p)
{
    return {p.plotCanvas, p.messages, p.status};
}

}  // namespace norvane
