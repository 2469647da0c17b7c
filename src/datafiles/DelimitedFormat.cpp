// Delimited text whose heading row names the columns: a frequency and Z' with Z'' or -Z'', or |Z|
// with the phase (in degrees unless the unit says radians; "-phase" is the negated phase). Fields
// are separated by tabs, semicolons, commas or blanks, with decimal points or decimal commas; units
// in the headings are tolerated. Rows before the spectrum that are not impedance rows (text,
// frequency 0, empty impedance) are passed over; a text row after the table ends it, and a second
// heading starts another spectrum. Z'' keeps the sign the heading gives it.
#include <string>

#include "core/Messages.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"

namespace norvane {

namespace {

/// Headings are looked for in the first lines only: a heading far down is no heading of this kind.
constexpr std::size_t HeadingSearchLines = 200;

std::optional<std::size_t> findHeading(const TextLines& t, std::size_t from, std::size_t limit)
{
    for (std::size_t i = from; i < t.lines.size() && i < limit; ++i)
        if (LayoutFromHeading(t, i)) return i;
    return std::nullopt;
}

bool recognize(const TextLines& t)
{
    return findHeading(t, 0, HeadingSearchLines).has_value();
}

SpectrumRead read(const TextLines& t)
{
    const std::optional<std::size_t> first = findHeading(t, 0, HeadingSearchLines);
    if (!first) return Refusal(0, 0, std::string(msg::NoHeadingRow));
    SpectrumRead r;
    for (std::optional<std::size_t> heading = first; heading;) {
        const TableLayout layout = *LayoutFromHeading(t, *heading);
        TableRows rows = ReadTableRows(t, *heading + 1, t.lines.size(), layout);
        if (rows.problem) return SpectrumRead{{}, rows.problem};
        for (Spectrum& s : rows.spectra) r.file.spectra.push_back(std::move(s));
        for (std::string& note : rows.notes) r.file.notes.push_back(std::move(note));
        heading = findHeading(t, std::max(rows.end, *heading + 1), t.lines.size());
    }
    if (r.file.spectra.empty()) return Refusal(static_cast<int>(*first) + 2, 0, std::string(msg::NoRowBelowHeading));
    // The description: the first non-empty lines above the heading.
    std::size_t k = 0;
    for (std::size_t i = 0; i < *first && k < r.file.info.size(); ++i)
        if (!TrimBlanks(t.lines[i]).empty()) r.file.info[k++] = InfoLine(t.lines[i]);
    return r;
}

}  // namespace

const SpectrumFormat DelimitedFormat{DataFormat::delimited, recognize, read};

}  // namespace norvane
