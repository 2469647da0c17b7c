// The desktop's own settings (window layout, recent files, last folder, test settings) in a
// small key = value file beside KKsystem.dat, which keeps its nine lines as they are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SharedState.h"

namespace norvane {

/// The test settings the desktop brings back at the next start.
struct RememberedTestSettings {
    TKKTransformKind kind = DefKKTransformKind;
    TTransformMode mode = DefTransformMode;
    double tauPerDecade = DefTauPerDecade;
    bool autoNumTau = false;
    double muCrit = DefMuCrit;
    bool addCapacitance = false;
    bool addInductance = false;
    bool operator==(const RememberedTestSettings&) const = default;
};

/// The size of an exported picture in drawing units and its pixels per unit (a PNG of 1200 x 800
/// units at 2 is 2400 x 1600 pixels; an SVG is drawn in units).
struct ExportSize {
    int width = 605;
    int height = 358;
    double scale = 1.0;
    bool operator==(const ExportSize&) const = default;
};
inline constexpr int MinExportWidth = 200, MaxExportWidth = 8000;
inline constexpr int MinExportHeight = 150, MaxExportHeight = 8000;
inline constexpr double MinExportScale = 0.5, MaxExportScale = 8.0;
/// The size within the bounds above.
[[nodiscard]] ExportSize ClampedExportSize(ExportSize size);

/// The most recent files listed in File > Recent Files.
inline constexpr std::size_t MaxRecentFiles = 10;

struct DesktopSettings {
    /// The window's geometry and dock layout as the toolkit saves them, in hexadecimal.
    std::string windowGeometry;
    std::string windowLayout;
    /// The folder of the last file or folder opened.
    std::string lastFolder;
    /// Newest first, at most MaxRecentFiles.
    std::vector<std::string> recentFiles;
    /// Do K-K transform opens the Difference graph window as well as updating the docked pane.
    bool showDifferenceGraph = true;
    /// The model drawn as a line through its points; false draws it as circles.
    bool modelAsLine = true;
    /// Bode Mod./Alpha shows |Z| rather than |Z|².
    bool bodeModulus = false;
    /// The size chosen for the last export at a chosen size.
    ExportSize exportSize;
    /// None until a test setting has been stored.
    std::optional<RememberedTestSettings> test;
    bool operator==(const DesktopSettings&) const = default;
};

/// The file's name beside the user's KKsystem.dat (`settingsFile`): norvane-desktop.conf in the
/// same folder; empty for an empty `settingsFile`.
[[nodiscard]] std::string DesktopSettingsFileBeside(const std::string& settingsFile);

/// Reads the lines "key = value"; unknown keys, malformed lines and values out of range are
/// passed over, so that a damaged file costs only what it damaged.
[[nodiscard]] DesktopSettings ParseDesktopSettings(std::string_view text);
/// The text of the file, CR LF line ends. Values holding a line break are left out.
[[nodiscard]] std::string DesktopSettingsText(const DesktopSettings& settings);

/// The settings of the file at `path`; the defaults when it cannot be read.
[[nodiscard]] DesktopSettings ReadDesktopSettings(const std::string& path);
/// Replaces the file atomically, creating its folder when needed; false when it cannot be written.
[[nodiscard]] bool WriteDesktopSettings(const std::string& path, const DesktopSettings& settings);

/// Puts `path` first in the list, removing an older entry of it and the entries beyond the limit.
void AddRecentFile(std::vector<std::string>& recent, const std::string& path);

/// The test settings of the state, and their return into it (the automatic count, mu's limit and
/// the density of time constants kept within the ranges the settings dialog allows).
[[nodiscard]] RememberedTestSettings TestSettingsOf(const SharedState& s);
void ApplyTestSettings(SharedState& s, const RememberedTestSettings& settings);

}  // namespace norvane
