// The layout the batch checker reads the files with: the desktop program's KKsystem.dat (in the
// working directory, else the user's settings folder), a file named on the command line, or the
// first-run values. The checker never writes any of them.
#pragma once

#include <optional>
#include <string>

#include "engine/GenericLayout.h"

namespace norvane::cli {

using LoadedSettings = engine::LoadedLayout;

/// With `explicitFile` that file must be readable to its end. Without it, the file the desktop
/// program started in `workingDir` would use is read when it exists, else the first-run values
/// stand (engine::LoadGenericLayout).
[[nodiscard]] inline LoadedSettings LoadBatchSettings(const std::optional<std::string>& explicitFile,
                                                      const std::string& workingDir)
{
    return engine::LoadGenericLayout(explicitFile, workingDir);
}
/// The same in the given environment instead of the process's.
[[nodiscard]] inline LoadedSettings LoadBatchSettings(const std::optional<std::string>& explicitFile,
                                                      const std::string& workingDir,
                                                      const SettingsEnvironment& environment)
{
    return engine::LoadGenericLayout(explicitFile, workingDir, environment);
}

}  // namespace norvane::cli
