// The generic layout from and to the settings record, and from a settings file.
#include "engine/GenericLayout.h"

#include <filesystem>
#include <memory>

#include "core/SystemFile.h"
#include "engine/StateOfSpectrum.h"
#include "util/TextHelpers.h"

namespace norvane::engine {

namespace {

// Converts between the generic layout and the settings record, and decides which settings file
// supplies the layout. A load starts from the first-run values, lets a file read overwrite them
// and converts what results, so a layout is filled in even beside an error or a warning. A file
// named by the caller has to exist and be readable, while the one found through the working
// directory and the environment may be missing or break off.
std::string noValues(const std::string& file)
{
    return "settings file " + file + " holds no values (empty, zero bytes or UTF-16 text); using the first-run values";
}

}  // namespace

GenericLayout LayoutOf(const TSystemSettings& s)
{
    GenericLayout l;
    l.headerLines = s.HeaderLines;
    l.hasPointCount = s.HasPointCount;
    l.hasColumnHeading = s.HasColumnHeading;
    // The casts carry the bare number across, so the enumerators here and in the settings record
    // must stay numbered alike, in SettingsOf too.
    l.columns = static_cast<Representation>(s.FileFormat);
    l.weights = static_cast<WeightColumns>(s.WeightMode);
    l.spaceDelimited = s.SpaceDelimited;
    l.geomCap = s.GeomCap;
    return l;
}

// The inverse of LayoutOf: a field added to the layout must be copied in both, or it is lost on
// the way through the record.
TSystemSettings SettingsOf(const GenericLayout& l)
{
    TSystemSettings s;
    s.HeaderLines = l.headerLines;
    s.HasPointCount = l.hasPointCount;
    s.HasColumnHeading = l.hasColumnHeading;
    s.FileFormat = static_cast<TRepresentation>(l.columns);
    s.WeightMode = static_cast<TWeightMode>(l.weights);
    s.SpaceDelimited = l.spaceDelimited;
    s.GeomCap = l.geomCap;
    return s;
}

Expected<GenericLayout> ReadGenericLayout(const std::string& settingsFile)
{
    // With a file named, the load returns before it looks at the working directory, so that
    // argument has no effect here.
    LoadedLayout loaded = LoadGenericLayout(settingsFile, std::string());
    if (loaded.error) return Expected<GenericLayout>::failure(*loaded.error);
    return loaded.layout;
}

LoadedLayout LoadGenericLayout(const std::optional<std::string>& settingsFile, const std::string& workingDir)
{
    return LoadGenericLayout(settingsFile, workingDir, ProcessSettingsEnvironment());
}

LoadedLayout LoadGenericLayout(const std::optional<std::string>& settingsFile, const std::string& workingDir,
                               const SettingsEnvironment& environment)
{
    // The first-run values come from the same start-up routine as the desktop program's.
    auto initial = std::make_unique<SharedState>();
    SetInitialValues(*initial);
    // The read fills this copy in place, so values it does not reach keep their first-run setting.
    TSystemSettings settings = initial->SystemSettings;
    LoadedLayout loaded;
    if (settingsFile) {
        if (!TextFileExists(*settingsFile)) {
            loaded.error = "cannot open settings file " + *settingsFile;
        } else if (SettingsFileHoldsNoValues(*settingsFile)) {
            // Only a warning: a named file without values still yields a usable layout, unlike one
            // that is missing or unreadable.
            loaded.warning = noValues(*settingsFile);
        } else if (!ReadSystemFile(*settingsFile, settings)) {
            loaded.error = "cannot read settings file " + *settingsFile;
        }
        loaded.layout = LayoutOf(settings);
        // A named file that fails never falls back to the one in the working directory.
        return loaded;
    }
    const std::string file = SettingsFileFor(workingDir, environment);
    if (TextFileExists(file)) {
        // A file that holds no values is not read at all: the first-run values stand.
        if (SettingsFileHoldsNoValues(file))
            loaded.warning = noValues(file);
        else if (!ReadSystemFile(file, settings))
            loaded.warning = "settings file " + file + " broke off; using the values read up to there";
    }
    loaded.layout = LayoutOf(settings);
    return loaded;
}

FoundLayout FindGenericLayout(const std::string& workingDir)
{
    // One environment serves both the load and the lookup of the name below, so the reported file
    // is the one the load chose.
    const SettingsEnvironment environment = ProcessSettingsEnvironment();
    const LoadedLayout loaded = LoadGenericLayout(std::nullopt, workingDir, environment);
    const std::string file = SettingsFileFor(workingDir, environment);
    return {loaded.layout, loaded.warning, TextFileExists(file) ? file : std::string()};
}

std::vector<std::string> SettingsFilesOf(const std::string& workingDir)
{
    return {(std::filesystem::path(workingDir) / SettingsFileName).string(),
            UserSettingsFile(ProcessSettingsEnvironment())};
}

}  // namespace norvane::engine
