// Starts the desktop program: the start-up step, then the main window and its message loop.
#include <QApplication>
#include <QIcon>

#include <clocale>
#include <cstdio>
#include <memory>

#include "app/MainWindow.h"
#include "app/QtPlatform.h"
#include "app/ScreenshotTour.h"
#include "app/StartupArguments.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "core/Version.h"
#include "workbench/DesktopSettings.h"

namespace {

// Prints what --help, --version or a usage error asks for; returns the exit status, or -1 when
// the program is to start.
int answer(const norvane::StartupArguments& arguments)
{
    using Action = norvane::StartupArguments::Action;
    switch (arguments.action) {
    case Action::help: std::fputs(norvane::StartupUsageText().toLocal8Bit().constData(), stdout); return 0;
    case Action::version:
        std::printf("norvane %.*s\n", static_cast<int>(norvane::VersionNumber().size()),
                    norvane::VersionNumber().data());
        return 0;
    case Action::usageError:
        std::fprintf(stderr, "norvane: %s\nTry 'norvane --help' for more information.\n",
                     arguments.problem.toLocal8Bit().constData());
        return 2;
    case Action::run: break;
    }
    return -1;
}

// --help and --version are answered before the application object exists, so they work without
// a display. Qt's own options are not known yet, so a usage error waits for the second parse.
int answerWithoutWindow(int argc, char** argv)
{
    QStringList raw;
    for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    const norvane::StartupArguments early = norvane::ParseStartupArguments(raw);
    return early.action == norvane::StartupArguments::Action::usageError ? -1 : answer(early);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = answerWithoutWindow(argc, argv); status >= 0) return status;
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; numbers in files are read and written
    // the same way under every locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Norvane"));
    // The desktop entry and the icon are named after the application ID.
    QApplication::setDesktopFileName(QStringLiteral(NORVANE_APP_ID));
    // The installed icon theme has it; run from the build folder the window has none.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(NORVANE_APP_ID)));

    // Qt has taken its own options (-platform, -style, ...) out of the arguments by now.
    const norvane::StartupArguments arguments = norvane::ParseStartupArguments(QApplication::arguments().mid(1));
    if (const int status = answer(arguments); status >= 0) return status;

    // About 75 KB: too large for some stacks.
    auto state = std::make_unique<norvane::SharedState>();
    norvane::QtMessageBoxes startupMessages;
    norvane::InitSharedState(*state, startupMessages);

    // The desktop's own settings live beside the user's KKsystem.dat.
    norvane::MainWindowSeams seams;
    seams.desktopSettingsFile =
        norvane::DesktopSettingsFileBeside(norvane::UserSettingsFile(norvane::ProcessSettingsEnvironment()));
    norvane::MainWindow window(*state, seams);
    window.show();
    if (!arguments.file.isEmpty()) norvane::OpenFileAtStart(window, arguments.file);
    norvane::ScreenshotTour::startFromEnvironment(window);
    return QApplication::exec();
}
