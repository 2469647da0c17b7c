// The settings the batch checker reads the files with: KKsystem.dat of the working directory, a
// file named on the command line, or the first-run values. The checker never writes any of them.
#pragma once

#include <optional>
#include <string>

#include "core/SharedState.h"

namespace norvane::cli {

struct LoadedSettings {
    TSystemSettings settings;
    /// Set when the settings could not be used; the batch does not run then.
    std::optional<std::string> error;
    /// Set when KKsystem.dat of the working directory broke off while being read; the values read
    /// up to there are in force, as in the desktop program.
    std::optional<std::string> warning;
};

/// With `explicitFile` that file must be readable to its end. Without it, `workingDir`/KKsystem.dat
/// is read when it exists, else the first-run values stand.
[[nodiscard]] LoadedSettings LoadBatchSettings(const std::optional<std::string>& explicitFile,
                                               const std::string& workingDir);

}  // namespace norvane::cli
