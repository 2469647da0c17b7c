// "File > Export plot at size...": the dialog that asks for the picture's size and resolution.
#pragma once

#include <optional>

#include "workbench/DesktopSettings.h"

class QWidget;

namespace norvane {

/// Asks for width and height in drawing units and the pixels per unit, starting from `current`;
/// none when the user cancels.
[[nodiscard]] std::optional<ExportSize> ChooseExportSize(QWidget* parent, const ExportSize& current);

}  // namespace norvane
