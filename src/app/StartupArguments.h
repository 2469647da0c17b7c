// The desktop program's command line: an optional data file to open at start, --help, --version.
#pragma once

#include <QString>
#include <QStringList>

namespace norvane {

class MainWindow;

/// What the command line asks for.
struct StartupArguments {
    enum class Action { run, help, version, usageError };
    Action action = Action::run;
    /// The data file to open once the window is shown; empty for none.
    QString file;
    /// For usageError: one line saying what is wrong.
    QString problem;
};

/// Parses the arguments after the program name. Call it with the raw arguments before the
/// application object exists (so that --help and --version need no display; a file named there
/// is ignored), and again with QCoreApplication::arguments() minus the first, from which Qt has
/// taken its own options. "--" ends the options.
[[nodiscard]] StartupArguments ParseStartupArguments(const QStringList& args);

/// The text of --help.
[[nodiscard]] QString StartupUsageText();

/// Reads `file` as the Open command does when its dialog returns that file, as soon as the
/// message loop runs (so that any warning shows over the visible window). A relative name is taken
/// from the current working directory.
void OpenFileAtStart(MainWindow& window, const QString& file);

}  // namespace norvane
