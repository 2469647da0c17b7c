// Shared pieces of the desktop program's tests.
#include "AppTestSupport.h"

#include <QDockWidget>

#include <QTest>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "core/SystemFile.h"

namespace norvane::testing {

// Gives window tests a private world: a state whose folders and settings file lie in a temporary
// directory, input files placed there, and a main window shown over them. Tests then drive widgets
// with synthetic mouse events and count pixels in images. A modal dialog would block the test that
// opened it, so ModalCloser watches for one from a timer and rejects it. ShownMainWindow ties the
// parts together and must create and destroy them in opposite orders.
std::unique_ptr<SharedState> FirstRunState(const QTemporaryDir& dir)
{
    auto s = std::make_unique<SharedState>();
    SetInitialValues(*s);
    // The data and save folders end in a separator, while StartDir below is set without one.
    const std::string folder = QDir::toNativeSeparators(dir.path() + QLatin1Char('/')).toStdString();
    TSystemSettings& set = s->SystemSettings;
    set.DataDir = folder;
    set.SaveDir = folder;
    set.HeaderLines = DefHeaderLines;
    set.HasPointCount = DefHasPointCount;
    set.HasColumnHeading = DefHasColumnHeading;
    set.FileFormat = DefFileFormat;
    set.WeightMode = DefWeightMode;
    set.SpaceDelimited = DefSpaceDelimited;
    set.GeomCap = DefGeomCap;
    s->StartDir = QDir::toNativeSeparators(dir.path()).toStdString();
    s->SettingsFile = QDir::toNativeSeparators(dir.filePath(QStringLiteral("KKsystem.dat"))).toStdString();
    return s;
}

QString CopyExample(const QString& relative, const QTemporaryDir& dir)
{
    const QString source = QStringLiteral(NORVANE_SOURCE_DIR "/examples/") + relative;
    const QString target = dir.filePath(QFileInfo(relative).fileName());
    // QFile::copy does not overwrite, so a copy left by an earlier call has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target)) return {};
    // The copy takes over the source's permissions; a read-only source tree would otherwise give a
    // file the test cannot write to.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QByteArray crlf = text;
    // The text must come with bare "\n": a "\r\n" already in it would turn into "\r\r\n". The file
    // is closed when it goes out of scope, so its content is written out by the time the caller
    // has the path.
    crlf.replace("\n", "\r\n");
    file.write(crlf);
    return path;
}

void SendMouse(QWidget* widget, int type, Qt::MouseButton button, Qt::MouseButtons held, QPoint pos)
{
    QMouseEvent event(static_cast<QEvent::Type>(type), QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, held,
                      Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(widget, &event);
}

void HidePanels(MainWindow& window)
{
    for (QDockWidget* dock : window.findChildren<QDockWidget*>()) dock->hide();
}

int CountPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    // A fixed pixel format and the mask below leave alpha out of the comparison: only red, green
    // and blue must match.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if ((rgb.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
    return count;
}

ModalCloser::ModalCloser(std::function<void(QWidget*)> inspect) : m_inspect(std::move(inspect))
{
    poll();
}

ModalCloser::~ModalCloser()
{
    *m_alive = false;
}

// Each call arms one 20 ms timer, whose handler looks once and calls poll() again, so dialogs that
// open later or one after another are closed too. The handler runs inside the dialog's own event
// loop, while the command that opened it is still waiting.
void ModalCloser::poll()
{
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(20, [this, alive] {
        // A timer may fire after the closer is gone. The flag is tested through its own weak
        // pointer, before any member is touched.
        if (alive.expired() || !*alive.lock()) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
            titles.append(dialog->windowTitle());
            // The inspection comes before reject(), while the dialog is still open with its
            // contents.
            if (m_inspect) m_inspect(dialog);
            dialog->reject();
        }
        poll();
    });
}

bool ShownMainWindow::showMainWindow()
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) return false;
    m_state = FirstRunState(*m_dir);
    m_messages = std::make_unique<RecordingMessages>();
    m_files = std::make_unique<ScriptedFileChooser>();
    // The window gets plain pointers to the message boxes and the file chooser, so both must exist
    // before it and outlive it.
    m_window = std::make_unique<MainWindow>(*m_state, MainWindowSeams{m_messages.get(), m_files.get(), nullptr, {}});
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get())) return false;
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

// Resetting an empty pointer does nothing, so this also cleans up after showMainWindow() has
// failed halfway. The folder goes last, because its destruction deletes the files that the state's
// paths name.
void ShownMainWindow::closeMainWindow()
{
    m_window.reset();
    m_files.reset();
    m_messages.reset();
    m_state.reset();
    m_dir.reset();
}

}  // namespace norvane::testing
