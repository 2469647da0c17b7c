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

/// The warning boxes and status bar of a picture drawn for a file: nothing is shown; `warned`
/// tells whether the plot gave up (its area too small).
class SilentMessages : public MessageBoxes {
public:
    void warn(std::string_view) override { warned = true; }
    void abortWarn(std::string_view) override { warned = true; }
    bool warned = false;
};
class SilentStatus : public StatusBar {
public:
    void setPanelText(int, std::string_view) override {}
};

/// The main window's drawing area of a platform bundle.
[[nodiscard]] inline PlotTarget MainPlotTarget(Platform& p)
{
    return {p.plotCanvas, p.messages, p.status};
}

}  // namespace norvane
