// All platform fakes in one bundle, with a drawing area of the main window's size.
#pragma once

#include "RecordingCanvas.h"
#include "RecordingPlatform.h"

namespace norvane::testing {

/// The drawing area of a 613 x 461 main window (menu, tool bar and status bar taken off).
inline constexpr int DrawingAreaWidth = 605;
inline constexpr int DrawingAreaHeight = 358;

struct TestPlatform {
    RecordingMessages messages;
    RecordingStatusBar status;
    RecordingCommandStates commands;
    ScriptedFileChooser files;
    RecordingWindows windows;
    RecordingCanvas canvas{DrawingAreaWidth, DrawingAreaHeight};
    Platform platform{messages, status, commands, files, windows, canvas};
};

}  // namespace norvane::testing
