// The pictures of the tool buttons and of the About box, drawn by the program itself.
#pragma once

#include <QPixmap>

namespace norvane {

enum class ButtonPicture { Open, SaveDefault, Save, DataInfo, RedoGraph, Exit, Default };

/// A picture of 19 x 19 pixels for a 25 x 25 tool button (or a dialog's "Default" button).
[[nodiscard]] QPixmap ButtonPixmap(ButtonPicture picture);

/// The program's picture of 105 x 57 pixels: two measured arcs in the complex plane.
[[nodiscard]] QPixmap ProgramPixmap();

}  // namespace norvane
