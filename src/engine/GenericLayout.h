// The layout of the generic data file (the settings file's layout lines) as an input value.
#pragma once

#include <array>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "core/SettingsEnvironment.h"
#include "util/Expected.h"

namespace norvane::engine {

/// What the two value columns of a generic file hold.
enum class Representation : std::uint8_t {
    impedance = 0,
    negImpedance = 1,
    admittance = 2,
    capacitance = 3,
    dielectric = 4,
    modulus = 5,
};
/// Names of the representations, indexed by `Representation`.
inline constexpr std::array<std::string_view, 6> RepresentationNames = {"impedance",   "neg-impedance", "admittance",
                                                                        "capacitance", "dielectric",    "modulus"};

/// Which weight factors a generic file carries after its value columns.
enum class WeightColumns : std::uint8_t {
    /// None: each point is weighted by 1 / |Z|^2.
    none = 0,
    /// One column, for both parts.
    single = 1,
    /// One column for each part.
    realImag = 2,
};
/// Names of the weight columns, indexed by `WeightColumns`.
inline constexpr std::array<std::string_view, 3> WeightColumnsNames = {"none", "single", "real-imag"};

/// The generic layout: how many header lines, whether a point-count line and a column heading
/// follow, what the columns hold, and how fields are separated. The defaults are the first-run
/// values of the settings file. Files of every other format are read the same whatever it says.
struct GenericLayout {
    int headerLines = 6;
    bool hasPointCount = true;
    bool hasColumnHeading = false;
    Representation columns = Representation::impedance;
    WeightColumns weights = WeightColumns::none;
    /// Fields separated by blanks; false: by a tab, comma or semicolon.
    bool spaceDelimited = true;
    /// The geometric capacitance factor of the dielectric and modulus columns (2 pi x 1e-11 at
    /// first run: it already holds the 2 pi).
    double geomCap = 1e-11 * (2.0 * std::numbers::pi);
    bool operator==(const GenericLayout&) const = default;
};

/// The layout of a settings file (KKsystem.dat, as the desktop program writes it), which must be
/// readable to its end; the reason in words when it is not ("cannot open settings file F",
/// "cannot read settings file F").
[[nodiscard]] Expected<GenericLayout> ReadGenericLayout(const std::string& settingsFile);

/// The layout a batch reads its files with.
struct LoadedLayout {
    GenericLayout layout;
    /// Set when the layout could not be used (a named settings file that cannot be read).
    std::optional<std::string> error;
    /// Set when the desktop program's settings file broke off while being read: the values read
    /// up to there are in force, as in the desktop program.
    std::optional<std::string> warning;
};
/// With `settingsFile`, that file (ReadGenericLayout). Without it, the settings file that the
/// desktop program started in `workingDir` would use (KKsystem.dat there, else the user's own)
/// when it exists, else the first-run values. No settings file is ever created or written.
[[nodiscard]] LoadedLayout LoadGenericLayout(const std::optional<std::string>& settingsFile,
                                             const std::string& workingDir);
/// The same in the given environment instead of the process's.
[[nodiscard]] LoadedLayout LoadGenericLayout(const std::optional<std::string>& settingsFile,
                                             const std::string& workingDir, const SettingsEnvironment& environment);

/// The layout the desktop program started in `workingDir` would use.
struct FoundLayout {
    GenericLayout layout;
    /// As LoadedLayout::warning.
    std::optional<std::string> warning;
    /// The settings file read; empty when there was none and the first-run values stand.
    std::string file;
};
/// Its settings file (KKsystem.dat in `workingDir`, else the user's own) when it exists, else
/// the first-run values (LoadGenericLayout without a named file).
[[nodiscard]] FoundLayout FindGenericLayout(const std::string& workingDir);

}  // namespace norvane::engine
