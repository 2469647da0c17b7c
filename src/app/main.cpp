// Starts the desktop program: the start-up step, then the main window and its message loop.
#include <QApplication>

#include <clocale>
#include <memory>

#include "app/MainWindow.h"
#include "app/QtPlatform.h"
#include "app/ScreenshotTour.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; numbers in files are read and written
    // the same way under every locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Norvane"));

    // About 75 KB: too large for some stacks.
    auto state = std::make_unique<norvane::SharedState>();
    norvane::QtMessageBoxes startupMessages;
    norvane::InitSharedState(*state, startupMessages);

    norvane::MainWindow window(*state);
    window.show();
    norvane::ScreenshotTour::startFromEnvironment(window);
    return QApplication::exec();
}
