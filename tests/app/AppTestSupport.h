// Shared pieces of the desktop program's tests: a state with first-run settings in a temporary
// folder, copies of the example files, synthetic mouse events and a closer for modal windows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "RecordingPlatform.h"
#include "app/MainWindow.h"
#include "core/SharedState.h"

class QWidget;

namespace norvane::testing {

/// A state as after a first start in `dir`: first-run settings, both folders = dir.
std::unique_ptr<SharedState> FirstRunState(const QTemporaryDir& dir);

/// Copies examples/<relative> of the source tree into dir; returns the copy's path.
QString CopyExample(const QString& relative, const QTemporaryDir& dir);

/// Writes text (with CR LF line ends where "\n" stands) into dir/name; returns its path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text);

/// Sends a mouse event straight to the widget, with the buttons held after it.
void SendMouse(QWidget* widget, int type, Qt::MouseButton button, Qt::MouseButtons held, QPoint pos);

/// Hides the docked panels, so that the plot takes the whole window as it did before they were there.
void HidePanels(MainWindow& window);

/// Counts the pixels of an image that have exactly this colour.
int CountPixels(const QImage& image, QRgb colour);

/// Waits for the next modal window, lets `inspect` look at it, then closes it. Install it before
/// the command that opens the window.
class ModalCloser {
public:
    explicit ModalCloser(std::function<void(QWidget*)> inspect = {});
    ~ModalCloser();
    /// Titles of the windows closed so far.
    QStringList titles;

private:
    void poll();
    std::function<void(QWidget*)> m_inspect;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

/// A main window shown over a first-run state in a temporary folder, with recording message
/// boxes and a scripted file chooser: the fixture of the window tests, started in their init().
class ShownMainWindow {
protected:
    /// Creates the parts and shows the window until it is active; false when it did not become so.
    [[nodiscard]] bool showMainWindow();
    /// Destroys the window first, then what it used.
    void closeMainWindow();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SharedState> m_state;
    std::unique_ptr<RecordingMessages> m_messages;
    std::unique_ptr<ScriptedFileChooser> m_files;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace norvane::testing
