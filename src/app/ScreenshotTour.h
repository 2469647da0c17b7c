// A tour for documentation and checks: opens a data file, runs the KK test and saves a picture of
// the main window, the Difference graph and each dialog, of the Bode and difference views, of a
// test without its highest-frequency point and of the time response, then quits.
//
// Started by the environment variable NORVANE_SCREENSHOTS=<folder>, with the data file in
// NORVANE_SCREENSHOT_FILE. Not meant for users; scripts/screenshots.sh uses it.
#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

namespace norvane {

class MainWindow;

class ScreenshotTour {
public:
    ScreenshotTour(MainWindow& window, QString folder, QString dataFile);

    /// The tour the environment asks for, started from the event loop; false when none is asked for.
    static bool startFromEnvironment(MainWindow& window);

    /// Runs the whole tour; the application quits at its end.
    void run();

private:
    /// Saves the modal window that `open` shows, once it is up, and closes it.
    void grabModal(const QString& name, const std::function<void()>& open);
    void grabMain(const QString& name);
    /// The views of the other graph modes, one point left out of the test, and the time response.
    void viewsTour();
    /// Every spectrum tested, with the series chart, the residuals pane and a picked point.
    void workbenchTour();
    bool save(const QPixmap& pixmap, const QString& name);

    MainWindow& m_window;
    QString m_folder;
    QString m_dataFile;
    bool m_ok = true;
};

}  // namespace norvane
