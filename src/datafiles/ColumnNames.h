// Which quantity a column heading names ("freq/Hz", "Z' (Ohm)", "-Im(Z)/Ohm", "|Z|", "Phase"),
// with its unit tolerated and its prefix (kHz, kOhm) applied.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvane {

/// `cycle` is any column that numbers the sweeps (cycle, loop, scan, sweep, segment, action): a
/// change of its value starts a new spectrum.
enum class ColumnRole { none, frequency, real, negReal, imag, negImag, magnitude, phase, negPhase, cycle };

struct ColumnName {
    ColumnRole role = ColumnRole::none;
    /// An imaginary part whose name does not say its sign: writers put Z'' or -Z'' under "Zim",
    /// "Z_img", "X" alike.
    bool signOpen = false;
    /// Factor from the unit's prefix to hertz or ohm (kHz gives 1000).
    double scale = 1.0;
    /// A phase given in radians.
    bool radians = false;
};

/// The quantity a heading names; none when it names nothing the reader needs.
[[nodiscard]] ColumnName ClassifyColumn(std::string_view heading);

/// Where the values of a spectrum stand in a row (0-based fields), found from a heading row.
struct ColumnMap {
    int freq = -1;
    int re = -1;
    int im = -1;
    int mag = -1;
    int phase = -1;
    /// The columns that number the sweeps, in heading order; a change in any starts a spectrum.
    std::vector<int> cycles;
    bool negRe = false;
    bool negIm = false;
    bool negPhase = false;
    bool radians = false;
    double freqScale = 1.0;
    double reScale = 1.0;
    double imScale = 1.0;
    double magScale = 1.0;
    /// The imaginary column's name leaves its sign open; its heading as written.
    bool imSignOpen = false;
    std::string imHeading;
    /// Real and imaginary part (rather than magnitude and phase).
    [[nodiscard]] bool cartesian() const { return re >= 0 && im >= 0; }
    /// Both pairs: Z' and Z'', and |Z| and phase, which can be checked against each other.
    [[nodiscard]] bool bothPairs() const { return cartesian() && mag >= 0 && phase >= 0; }
    /// The last field a row needs.
    [[nodiscard]] int lastField() const;
};

/// The columns of a heading row: a frequency and either Z' and Z'' (or −Z'') or |Z| and phase. The
/// first column of each kind counts. Empty when the row names no spectrum.
[[nodiscard]] std::optional<ColumnMap> MapColumns(const std::vector<std::string_view>& headings);
/// The same, whatever it lacks: -1 for each quantity the row does not name.
[[nodiscard]] ColumnMap HeadingColumns(const std::vector<std::string_view>& headings);

/// The heading has a unit of current, potential or time ("DCcurr(A)", "Ewe/V", "Time(s)"): a
/// column that holds no impedance values, whatever its name.
[[nodiscard]] bool HasOtherQuantityUnit(std::string_view heading);

}  // namespace norvane
