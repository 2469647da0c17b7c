// Start-up values of the shared state and the nine-line settings file KKsystem.dat.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/SettingsEnvironment.h"
#include "core/SharedState.h"

namespace norvane {

class MessageBoxes;

/// Gives the state its start-up values (constants, defaults, KK-test bounds) without reading or
/// writing any file; the folders stay empty.
void SetInitialValues(SharedState& s);

/// The user's own settings file: $XDG_CONFIG_HOME/norvane/KKsystem.dat, or
/// HOME/.config/norvane/KKsystem.dat when XDG_CONFIG_HOME is unset, empty or not an absolute
/// path. Empty when neither gives an absolute folder.
[[nodiscard]] std::string UserSettingsFile(const SettingsEnvironment& environment);

/// The settings file of a program started in `startDir`: KKsystem.dat there when it can be
/// opened (older installations and scripts keep it there), else the user's own file, else (no
/// home folder) KKsystem.dat in `startDir` all the same.
[[nodiscard]] std::string SettingsFileFor(const std::string& startDir, const SettingsEnvironment& environment);

/// The start-up step: initial values, StartDir = the working directory, SettingsFile =
/// SettingsFileFor it; reads the settings file, or, when it cannot be opened, warns "System not
/// found,\rnew file created", sets the first-run folders and writes a new file, creating the
/// user's settings folder when that is where it goes. An input/output error is reported in a
/// warning that names the file, and start-up goes on with the values read so far.
void InitSharedState(SharedState& s, MessageBoxes& messages);
/// The same with an explicit working directory and environment.
void InitSharedState(SharedState& s, MessageBoxes& messages, const std::string& startDir,
                     const SettingsEnvironment& environment);

/// The largest settings file that is read: nine lines, two of them folder names, fit many times.
inline constexpr std::size_t MaxSettingsFileBytes = 1024u * 1024u;

/// Reads the nine lines into `settings`; stops at the first failing step (fields read before it
/// keep their new values) and returns false then. A file that is not a regular file, or that is
/// larger than MaxSettingsFileBytes, fails at once.
[[nodiscard]] bool ReadSystemFile(const std::string& path, TSystemSettings& settings);
/// Replaces the file with the nine lines (CR LF) through a temporary file; false on failure.
[[nodiscard]] bool WriteSystemFile(const std::string& path, const TSystemSettings& settings);

/// Writes s.SettingsFile from s.SystemSettings; on failure warns with a text naming the file.
void StoreSettings(const SharedState& s, MessageBoxes& messages);

/// The folder the file dialogs start in on a first run: the user's home folder with its closing
/// separator ("C:\" on Windows).
[[nodiscard]] std::string FirstRunFolder();
[[nodiscard]] std::string FirstRunFolder(const SettingsEnvironment& environment);

}  // namespace norvane
