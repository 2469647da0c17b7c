// Gamry's own format: "EXPLAIN" on the first line, tab-separated "KEY TYPE value ..." header
// lines, then tables, each introduced by a "NAME TABLE" line, a heading row naming the columns
// and a row of units. The spectra are the "ZCURVE" tables (there may be several, or none); other
// tables (an open-circuit curve, ...) are passed over. Numbers may have decimal commas. "Zimag" is
// Z'' with its own sign (negative for capacitive behaviour).
#include <string>

#include "core/Messages.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"

namespace norvane {

namespace {

constexpr std::string_view Signature = "EXPLAIN";
constexpr std::string_view ImpedanceTable = "ZCURVE";

bool recognize(const TextLines& t)
{
    return !t.lines.empty() && TrimBlanks(t.lines[0]) == Signature;
}

bool isTableLine(std::string_view line, std::string_view name)
{
    // Rows of a table begin with a tab; only a line that names a table is split.
    if (line.starts_with('\t') || line.find("TABLE") == std::string_view::npos) return false;
    const std::vector<std::string_view> f = SplitFields(line, Separator::tab, 3);
    return f.size() >= 2 && f[1] == "TABLE" && (name.empty() || f[0].starts_with(name));
}

/// The value of a "KEY<tab>TYPE<tab>value" header line.
std::string headerValue(const TextLines& t, std::string_view key, std::size_t end)
{
    for (std::size_t i = 1; i < end; ++i) {
        const std::vector<std::string_view> f = SplitFields(t.lines[i], Separator::tab);
        if (f.size() >= 3 && f[0] == key) return InfoLine(f[2]);
    }
    return {};
}

/// The rows of one impedance table: from below its units row to the first line that does not
/// begin with a tab.
std::size_t tableEnd(const TextLines& t, std::size_t from)
{
    std::size_t i = from;
    while (i < t.lines.size() && (t.lines[i].starts_with('\t') || TrimBlanks(t.lines[i]).empty())) ++i;
    return i;
}

SpectrumRead read(const TextLines& t)
{
    SpectrumRead r;
    std::size_t firstTable = t.lines.size();
    for (std::size_t i = 1; i < t.lines.size(); ++i) {
        if (!isTableLine(t.lines[i], {})) continue;
        firstTable = std::min(firstTable, i);
        if (!isTableLine(t.lines[i], ImpedanceTable)) continue;
        const int line1 = static_cast<int>(i) + 2;
        std::optional<TableLayout> layout = LayoutFromHeading(t, i + 1);
        if (!layout) return Refusal(line1, 0, std::string(msg::GamryNoHeading));
        layout->textEndsTable = false;
        const std::size_t end = tableEnd(t, i + 3);
        TableRows rows = ReadTableRows(t, i + 3, end, *layout);
        if (rows.problem) return SpectrumRead{{}, rows.problem};
        for (Spectrum& s : rows.spectra) r.file.spectra.push_back(std::move(s));
        for (std::string& note : rows.notes) r.file.notes.push_back(std::move(note));
        i = end - 1;
    }
    if (r.file.spectra.empty()) return Refusal(0, 0, std::string(msg::GamryNoTable));
    r.file.info = {headerValue(t, "TITLE", firstTable), headerValue(t, "DATE", firstTable),
                   headerValue(t, "TIME", firstTable), headerValue(t, "TAG", firstTable),
                   std::string(msg::GamryFileInfo)};
    return r;
}

}  // namespace

const SpectrumFormat GamryFormat{DataFormat::gamry, recognize, read};

}  // namespace norvane
