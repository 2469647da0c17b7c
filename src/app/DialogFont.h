// The font of the dialogs, whose controls sit at fixed pixel positions.
#pragma once

#include <QFont>
#include <QWidget>

namespace norvane {

/// The application's sans-serif font at 11 pixels: the fixed layouts of the dialogs were made for
/// a font of that height.
[[nodiscard]] inline QFont DialogFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setPixelSize(11);
    return font;
}

}  // namespace norvane
