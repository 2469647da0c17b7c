// The settings the batch checker reads the files with: the desktop program's KKsystem.dat (in the
// working directory, else the user's settings folder), a file named on the command line, or the
// first-run values. The checker never writes any of them.
#pragma once

#include <optional>
#include <string>

#include "core/SharedState.h"
#include "core/SystemFile.h"

namespace norvane::cli {

struct LoadedSettings {
    TSystemSettings settings;
    /// Set when the settings could not be used; the batch does not run then.
    std::optional<std::string> error;
    /// Set when the desktop program's KKsystem.dat broke off while being read (the values read up
    /// to there are in force, as in the desktop program), or when the settings file holds no
    /// values (the first-run values are in force).
    std::optional<std::string> warning;
};

/// With `explicitFile` that file must be readable to its end. Without it, the file the desktop
/// program started in `workingDir` would use (SettingsFileFor) is read when it exists, else the
/// first-run values stand.
[[nodiscard]] LoadedSettings LoadBatchSettings(const std::optional<std::string>& explicitFile,
                                               const std::string& workingDir);
/// The same in the given environment instead of the process's.
[[nodiscard]] LoadedSettings LoadBatchSettings(const std::optional<std::string>& explicitFile,
                                               const std::string& workingDir, const SettingsEnvironment& environment);

}  // namespace norvane::cli
