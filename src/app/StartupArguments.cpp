// Parsing of the desktop program's command line and the open at start.
#include "app/StartupArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "app/MainWindow.h"

namespace norvane {

namespace {

// Turns the argument list into one action with an optional file name, and queues the opening of
// that file on the event loop. Parsing goes from left to right and stops at the first help,
// version or error, so "--help a b" asks for help while "a b --help" is a usage error.
StartupArguments usageError(QString problem)
{
    StartupArguments result;
    result.action = StartupArguments::Action::usageError;
    result.problem = std::move(problem);
    return result;
}

}  // namespace

StartupArguments ParseStartupArguments(const QStringList& args)
{
    StartupArguments parsed;
    bool optionsEnded = false;
    for (const QString& arg : args) {
        // A lone "-" is too short to be an option and counts as a file name, as does any argument
        // after "--", even a second "--".
        const bool isOption = !optionsEnded && arg.size() >= 2 && arg.startsWith(QLatin1Char('-'));
        if (!isOption) {
            // An empty argument leaves the file empty, so a real name may still follow it.
            if (!parsed.file.isEmpty()) return usageError(QStringLiteral("only one data file can be opened"));
            parsed.file = arg;
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            // Returns a fresh result, so a file named earlier is dropped.
            return {StartupArguments::Action::help, {}, {}};
        } else if (arg == QLatin1String("--version")) {
            return {StartupArguments::Action::version, {}, {}};
        } else {
            return usageError(QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    return parsed;
}

QString StartupUsageText()
{
    return QStringLiteral("Usage: norvane [options] [FILE]\n"
                          "Starts the desktop program for the linear Kramers-Kronig test of impedance\n"
                          "spectra. FILE, when given, is opened at start as File > Open... would open it.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this text\n"
                          "  --version      show the version\n"
                          "  --             end of the options (for a FILE that begins with '-')\n"
                          "\n"
                          "Qt's own options (-platform, -style, ...) are accepted too.\n");
}

void OpenFileAtStart(MainWindow& window, const QString& file)
{
    // Made absolute now, not in the timer, so a later change of the working directory does not
    // matter.
    const std::string path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toLocal8Bit().toStdString();
    // The window as context: the call is dropped if the window is gone before the loop runs.
    QTimer::singleShot(0, &window, [&window, path] { window.openFile(path); });
}

}  // namespace norvane
