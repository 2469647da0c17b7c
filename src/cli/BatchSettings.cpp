// Loading the file layout for a batch without ever creating or rewriting a settings file.
#include "cli/BatchSettings.h"

#include <memory>

#include "core/SystemFile.h"
#include "util/TextHelpers.h"

namespace norvane::cli {

namespace {

std::string noValues(const std::string& file)
{
    return "settings file " + file + " holds no values (empty, zero bytes or UTF-16 text); using the first-run values";
}

}  // namespace

LoadedSettings LoadBatchSettings(const std::optional<std::string>& explicitFile, const std::string& workingDir)
{
    return LoadBatchSettings(explicitFile, workingDir, ProcessSettingsEnvironment());
}

LoadedSettings LoadBatchSettings(const std::optional<std::string>& explicitFile, const std::string& workingDir,
                                 const SettingsEnvironment& environment)
{
    // SharedState is large; the first-run values come from the same start-up routine as the
    // desktop program's.
    auto initial = std::make_unique<SharedState>();
    SetInitialValues(*initial);
    LoadedSettings loaded{initial->SystemSettings, std::nullopt, std::nullopt};

    if (explicitFile) {
        if (!TextFileExists(*explicitFile)) {
            loaded.error = "cannot open settings file " + *explicitFile;
        } else if (SettingsFileHoldsNoValues(*explicitFile)) {
            loaded.warning = noValues(*explicitFile);
        } else if (!ReadSystemFile(*explicitFile, loaded.settings)) {
            loaded.error = "cannot read settings file " + *explicitFile;
        }
        return loaded;
    }
    const std::string file = SettingsFileFor(workingDir, environment);
    if (!TextFileExists(file) || ReadSystemFile(file, loaded.settings)) return loaded;
    loaded.warning = SettingsFileHoldsNoValues(file)
        ? noValues(file)
        : "settings file " + file + " broke off; using the values read up to there";
    return loaded;
}

}  // namespace norvane::cli
