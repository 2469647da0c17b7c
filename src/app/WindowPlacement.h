// Placing a window at the centre of the screen it is shown on.
#pragma once

class QWidget;

namespace norvane {

/// Moves the window so that its frame is centred on the available area of its screen (the
/// primary screen when it has none yet).
void CentreOnScreen(QWidget& window);

}  // namespace norvane
