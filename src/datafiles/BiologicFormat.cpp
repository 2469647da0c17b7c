// EC-Lab text export: "EC-Lab ASCII FILE", an optional "Nb header lines : N" line, header lines
// (8-bit Windows code page), then a tab-separated table whose heading names the columns
// ("freq/Hz", "Re(Z)/Ohm", "-Im(Z)/Ohm", "cycle number", ...). The table holds -Z'' under
// "-Im(Z)"; its order and set of columns vary with the technique and the software version, so
// the columns are found by name. Several cycles give several spectra.
#include <string>
#include <utility>

#include "core/Messages.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"
#include "util/NumberSyntax.h"

namespace norvane {

namespace {

constexpr std::string_view Signature = "EC-Lab ASCII FILE";
/// The battery software of the same maker writes the same export.
constexpr std::string_view BatterySignature = "BT-Lab ASCII FILE";
constexpr std::string_view HeaderCountKey = "Nb header lines";

bool recognize(const TextLines& t)
{
    return !t.lines.empty() && (t.lines[0].starts_with(Signature) || t.lines[0].starts_with(BatterySignature));
}

/// The heading's line index from "Nb header lines : N" (the heading is line N), when stated.
std::optional<std::size_t> statedHeading(const TextLines& t)
{
    const std::size_t at = FindLineStarting(t, HeaderCountKey, 0, 6);
    if (at >= t.lines.size() || at > 5) return std::nullopt;
    const std::string_view line = t.lines[at];
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<std::int32_t> n = ParseInteger(std::string(TrimBlanks(line.substr(colon + 1))));
    if (!n || *n < 1 || static_cast<std::size_t>(*n) > t.lines.size()) return std::nullopt;
    return static_cast<std::size_t>(*n - 1);
}

/// Lines looked at for the heading that names the most columns when the stated one names none.
constexpr std::size_t HeadingSearchLines = 300;

/// How many of the quantities of a spectrum a line names, and whether the frequency is one.
std::pair<int, bool> namedColumns(std::string_view line)
{
    const ColumnMap m = HeadingColumns(SplitFields(line, DetectSeparator(line), MaxHeadingFields));
    return {(m.freq >= 0) + (m.re >= 0) + (m.im >= 0) + (m.mag >= 0) + (m.phase >= 0), m.freq >= 0};
}

/// Why the table's heading names no spectrum: the stated heading line, or else the line that
/// names the most of the columns needed, lacks the frequency or the impedance.
SpectrumRead missingColumns(const TextLines& t, std::optional<std::size_t> stated)
{
    std::pair<int, bool> best{0, false};
    if (stated) best = namedColumns(t.lines[*stated]);
    const bool search = best.first == 0;
    for (std::size_t i = 1; search && i < t.lines.size() && i < HeadingSearchLines; ++i) {
        const std::pair<int, bool> named = namedColumns(t.lines[i]);
        if (named.first > best.first) best = named;
    }
    return Refusal(0, 0, std::string(best.second ? msg::EcLabNoImpedance : msg::EcLabNoFrequency));
}

SpectrumRead read(const TextLines& t)
{
    const std::optional<std::size_t> stated = statedHeading(t);
    std::optional<std::size_t> heading = stated;
    std::optional<TableLayout> layout;
    if (heading) layout = LayoutFromHeading(t, *heading);
    // Without a count, or with one that does not point at the heading, the heading is found by
    // its names.
    for (std::size_t i = 1; !layout && i < t.lines.size(); ++i) {
        layout = LayoutFromHeading(t, i);
        if (layout) heading = i;
    }
    if (!layout) return missingColumns(t, stated);
    layout->textEndsTable = false;
    TableRows rows = ReadTableRows(t, *heading + 1, t.lines.size(), *layout);
    SpectrumRead r;
    r.problem = rows.problem;
    r.file.spectra = std::move(rows.spectra);
    r.file.notes = std::move(rows.notes);
    std::size_t technique = 1;
    while (technique < *heading &&
           (TrimBlanks(t.lines[technique]).empty() || t.lines[technique].starts_with(HeaderCountKey)))
        ++technique;
    r.file.info[0] = technique < *heading ? InfoLine(t.lines[technique]) : std::string();
    SpectrumFile keyed;
    FillInfoFromKeys(t, *heading, {"Acquisition started on", "Electrode surface area", "Comments"}, msg::EcLabFileInfo,
                     keyed);
    for (std::size_t k = 1; k < 5; ++k) r.file.info[k] = keyed.info[k - 1];
    r.file.info[4] = keyed.info[4];
    return r;
}

}  // namespace

const SpectrumFormat BiologicFormat{DataFormat::biologic, recognize, read};

}  // namespace norvane
