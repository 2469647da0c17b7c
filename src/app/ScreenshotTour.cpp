// The screenshot tour.
#include "app/ScreenshotTour.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "app/MainWindow.h"
#include "app/PlotArea.h"
#include "app/WorkbenchDocks.h"
#include "dialogs/PointCommands.h"

namespace norvane {

namespace {

// Drives the main window through a fixed sequence of commands and saves a PNG at each stage. The
// order matters: a step works on the data, test result and graph mode that the earlier ones left.
// The whole tour runs on the GUI thread from a timer, so events are handled only where it pumps
// them or where a dialog runs its own loop. A failed picture does not stop it; failures gather in
// m_ok, which decides the exit code.
void settle()
{
    // Handling one event can post others, such as a repaint after a layout change, so a single
    // pass could leave the window half drawn.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

ScreenshotTour::ScreenshotTour(MainWindow& window, QString folder, QString dataFile)
    : m_window(window), m_folder(std::move(folder)), m_dataFile(std::move(dataFile))
{}

bool ScreenshotTour::startFromEnvironment(MainWindow& window)
{
    const QString folder = qEnvironmentVariable("NORVANE_SCREENSHOTS");
    if (folder.isEmpty()) return false;
    auto* tour = new ScreenshotTour(window, folder, qEnvironmentVariable("NORVANE_SCREENSHOT_FILE"));
    // The tour must outlive this function, so it lives on the heap and is deleted once run()
    // returns. With the window as context, the timer does not fire on a destroyed window.
    QTimer::singleShot(300, &window, [tour] {
        tour->run();
        delete tour;
    });
    return true;
}

bool ScreenshotTour::save(const QPixmap& pixmap, const QString& name)
{
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    const bool ok = pixmap.save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(path));
    // Once false, m_ok stays false: a later success cannot hide an earlier failure.
    m_ok = m_ok && ok;
    return ok;
}

void ScreenshotTour::grabMain(const QString& name)
{
    // The tour calls the commands directly, not through the menus: the panels are brought up to
    // date here as a menu command would.
    m_window.refreshPanels();
    settle();
    save(m_window.grab(), name);
}

void ScreenshotTour::grabModal(const QString& name, const std::function<void()>& open)
{
    // Queued before open(), because a modal dialog keeps open() from returning; the dialog's own
    // event loop is what fires this timer.
    QTimer::singleShot(400, &m_window, [this, name] {
        settle();
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            save(dialog->grab(), name);
            // Ends the dialog's loop, so that open() returns and the tour goes on.
            dialog->reject();
        } else {
            std::fprintf(stderr, "no window for %s\n", qPrintable(name));
            m_ok = false;
        }
    });
    open();
    settle();
}

void ScreenshotTour::run()
{
    QDir().mkpath(m_folder);
    if (!m_dataFile.isEmpty()) m_window.openFile(QDir::toNativeSeparators(m_dataFile).toLocal8Bit().toStdString());
    grabMain(QStringLiteral("main-window-data"));
    grabModal(QStringLiteral("difference-graph"), [this] { m_window.DoKKtransform1Click(); });
    grabMain(QStringLiteral("main-window-after-test"));
    grabModal(QStringLiteral("transform-settings"), [this] { m_window.TransformSettings1Click(); });
    grabModal(QStringLiteral("file-properties"), [this] { m_window.Datasettings1Click(); });
    grabModal(QStringLiteral("data-info"), [this] { m_window.SpeedButton5Click(); });
    grabModal(QStringLiteral("about"), [this] { m_window.About1Click(); });
    viewsTour();
    workbenchTour();
    // Only asks the event loop to end, so run() still returns to the timer's lambda.
    QApplication::exit(m_ok ? 0 : 1);
}

void ScreenshotTour::workbenchTour()
{
    // Every spectrum of the file tested, the series chart beside the residuals, and the values of
    // a picked point in the status bar.
    m_window.testAllSpectra();
    for (int i = 0; i < 12; ++i) m_window.pointPopup().MovePick(1);
    m_window.plotArea()->present();
    grabMain(QStringLiteral("workbench-series"));
    m_window.residualsPane()->raise();
    grabMain(QStringLiteral("workbench"));
}

void ScreenshotTour::viewsTour()
{
    const std::pair<TGraphMode, const char*> views[] = {
        {TGraphMode::gmBodeRealImag, "main-window-bode-real-imag"},
        {TGraphMode::gmBodeModAlpha, "main-window-bode-mod-alpha"},
        {TGraphMode::gmDifferences, "main-window-differences"},
    };
    for (const auto& [mode, name] : views) {
        m_window.GraphModeClick(mode);
        m_window.plotArea()->present();
        grabMain(QString::fromLatin1(name));
    }
    m_window.GraphModeClick(TGraphMode::gmComplex);
    // The highest-frequency point, as a right click on it would pick it.
    const SharedState& s = m_window.state();
    for (const TDrawnPoint& p : s.DrawnPoints) {
        // Points count from 1, so the last one has Index equal to NumPoints. If it was not drawn,
        // nothing is deselected.
        if (p.Index != s.NumPoints) continue;
        m_window.pointPopup().PopupAt(p.X, p.Y);
        m_window.pointPopup().DeselectPoint1Click();
        // Leaves the loop at once, since the command may change the list being walked.
        break;
    }
    grabModal(QStringLiteral("difference-graph-excluded"), [this] { m_window.DoKKtransform1Click(); });
    m_window.plotArea()->present();
    grabMain(QStringLiteral("main-window-excluded"));
    grabModal(QStringLiteral("time-response"), [this] { m_window.Timetransform1Click(); });
}

}  // namespace norvane
