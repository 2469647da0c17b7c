// Variants of the two Zplot layouts that real files have: a ZPlotW-style first line naming another
// program or version ("Z60W Data File: Version 1.1"), the point count on another line than the
// tenth, no "Data Points" line in a ZPLOT2 ASCII file (the rows follow "End Comments"), and files
// that state more points than they hold. Data lines are delimited by tab, comma or semicolon; the
// points are fields 1, 5 and 6, Z'' with its own sign, as in the original layouts.
#include <string>

#include "core/Messages.h"
#include "datafiles/DataCells.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"
#include "util/NumberSyntax.h"
#include "util/TextHelpers.h"

namespace norvane {

namespace {

constexpr std::string_view DataFileWords = " Data File";
constexpr std::string_view EndComments = "End Comments";
constexpr int ZPlot2CountColumn = 30;
constexpr int ZplotFields[] = {0, 4, 5};

/// Reads up to `stated` rows (all when negative) from line index `first`; a short file is noted.
SpectrumRead readRows(const TextLines& t, std::size_t first, long long stated)
{
    SpectrumRead r;
    Spectrum s;
    std::size_t i = first;
    for (; i < t.lines.size() && (stated < 0 || static_cast<long long>(s.size()) < stated); ++i) {
        const std::string_view line = t.lines[i];
        if (TrimBlanks(line).empty()) continue;
        const Separator sep = DetectSeparator(line) == Separator::blanks ? Separator::tab : DetectSeparator(line);
        const std::vector<std::string_view> f = SplitFields(line, sep);
        double v[3] = {};
        for (int k = 0; k < 3; ++k) {
            const std::size_t at = static_cast<std::size_t>(ZplotFields[k]);
            const std::optional<double> x = at < f.size() ? ParseDataNumber(f[at], false) : std::nullopt;
            if (!x)
                return Refusal(static_cast<int>(i) + 1, ZplotFields[k] + 1,
                               at < f.size() ? std::string(msg::NotANumber) : std::string(msg::FieldMissing));
            v[k] = *x;
        }
        const int line1 = static_cast<int>(i) + 1;
        if (v[0] < 0.0) return Refusal(line1, 1, msg::NegativeFrequencyCell(v[0]));
        if (OutsideFrequencyRange(v[0])) return Refusal(line1, 1, msg::FrequencyOutsideRange(v[0]));
        s.add(v[0], v[1], v[2]);
    }
    if (stated > static_cast<long long>(s.size())) r.file.notes.push_back(msg::FileHoldsPoints(s.size(), stated));
    r.file.spectra.push_back(std::move(s));
    return r;
}

std::string lineAt(const TextLines& t, std::size_t i)
{
    return i < t.lines.size() ? InfoLine(t.lines[i], 200) : std::string();
}

/// The first word of the program that writes the layout: ZPlotW, ZView, Z60W.
constexpr std::string_view WriterInitial = "Z";

bool recognizeZplotw(const TextLines& t)
{
    if (t.lines.empty()) return false;
    const std::string_view first = t.lines[0];
    if (first.starts_with('"')) return first.find(DataFileWords) != std::string_view::npos;
    // Other programs write the signature without its quote ("ZView Calculated Data File: ...").
    const std::size_t words = first.find(DataFileWords);
    return first.starts_with(WriterInitial) && words != std::string_view::npos && words < 24 &&
        first.substr(0, words).find_first_of("\t,;") == std::string_view::npos;
}

/// Lines looked at for the count line and the heading.
constexpr std::size_t HeadingLines = 40;

/// The first line below `i` that is neither blank nor the "End Comments" line between a ZPLOT2
/// heading and its rows, or the line count.
std::size_t nextFilled(const TextLines& t, std::size_t i)
{
    for (++i; i < t.lines.size(); ++i) {
        const std::string_view line = TrimBlanks(t.lines[i]);
        if (!line.empty() && !line.starts_with(EndComments)) return i;
    }
    return i;
}

/// A heading that names a spectrum by its columns, lined up with the row below it.
std::optional<TableLayout> namedHeading(const TextLines& t, std::size_t i)
{
    const std::size_t row = nextFilled(t, i);
    if (row >= t.lines.size()) return std::nullopt;
    return LayoutOverRow(t.lines[i], t.lines[row]);
}

/// The count line: a lone integer followed by the quoted column heading, or by one that names
/// the columns.
std::optional<std::size_t> countLine(const TextLines& t)
{
    for (std::size_t i = 1; i + 1 < t.lines.size() && i < HeadingLines; ++i) {
        if (!ParseInteger(std::string(TrimBlanks(t.lines[i])))) continue;
        if (TrimBlanks(t.lines[i + 1]).starts_with('"') || namedHeading(t, i + 1)) return i;
    }
    return std::nullopt;
}

/// Where the heading names the columns otherwise than the layout's fields 1, 5 and 6 as they
/// stand (Zprime and Zbis in other places, a negated part, a unit), the rows are read by name:
/// up to the stated count, when there is one.
std::optional<SpectrumRead> readByName(const TextLines& t, std::size_t heading, long long stated, bool always = false)
{
    std::optional<TableLayout> layout = namedHeading(t, heading);
    if (!layout) return std::nullopt;
    const ColumnMap& m = layout->columns;
    const bool asFields = m.freq == 0 && m.cartesian() && m.re == 4 && m.im == 5 && !m.negRe && !m.negIm &&
        m.freqScale == 1.0 && m.reScale == 1.0 && m.imScale == 1.0 && !m.bothPairs();
    if (asFields && !always) return std::nullopt;
    std::size_t end = heading;
    for (long long k = 0; end < t.lines.size() && (stated < 0 || k < stated); ++k) end = nextFilled(t, end);
    TableRows rows = ReadTableRows(t, heading + 1, std::min(end + 1, t.lines.size()), *layout);
    if (rows.problem) return SpectrumRead{{}, rows.problem};
    SpectrumRead r;
    std::size_t held = 0;
    for (Spectrum& s : rows.spectra) {
        held += s.size();
        r.file.spectra.push_back(std::move(s));
    }
    r.file.notes = std::move(rows.notes);
    if (stated > static_cast<long long>(held)) r.file.notes.push_back(msg::FileHoldsPoints(held, stated));
    return r;
}

/// A heading without a count line above it, among the first lines.
std::optional<std::size_t> headingWithoutCount(const TextLines& t)
{
    for (std::size_t i = 1; i < t.lines.size() && i < HeadingLines; ++i)
        if (namedHeading(t, i)) return i;
    return std::nullopt;
}

std::array<std::string, 5> zplotwInfo(const TextLines& t, std::size_t count)
{
    return {lineAt(t, 3), lineAt(t, 4), lineAt(t, 6), count > 8 ? lineAt(t, 8) : std::string(),
            std::string(msg::ZplotFileInfo)};
}

SpectrumRead readZplotw(const TextLines& t)
{
    const std::optional<std::size_t> count = countLine(t);
    if (!count) {
        const std::optional<std::size_t> heading = headingWithoutCount(t);
        std::optional<SpectrumRead> named = heading ? readByName(t, *heading, -1, true) : std::nullopt;
        if (!named) return Refusal(0, 0, std::string(msg::ZplotNoCountLine));
        named->file.info = zplotwInfo(t, *heading);
        return *named;
    }
    const std::int32_t stated = *ParseInteger(std::string(TrimBlanks(t.lines[*count])));
    if (stated < 0 || stated > MaxPoints)
        return Refusal(static_cast<int>(*count) + 1, 0, std::string(msg::ZplotCountRange));
    std::optional<SpectrumRead> named = readByName(t, *count + 1, stated);
    SpectrumRead r = named ? std::move(*named) : readRows(t, *count + 2, stated);
    r.file.info = zplotwInfo(t, *count);
    return r;
}

bool recognizeZplot2(const TextLines& t)
{
    return !t.lines.empty() && t.lines[0].starts_with(msg::ZPlot2Signature);
}

bool isDataPointsLine(std::string_view line)
{
    return line.size() >= 2 + msg::ZPlot2DataPoints.size() &&
        line.substr(2, msg::ZPlot2DataPoints.size()) == msg::ZPlot2DataPoints;
}

SpectrumRead readZplot2(const TextLines& t)
{
    std::size_t dataPoints = 1;
    while (dataPoints < t.lines.size() && !isDataPointsLine(t.lines[dataPoints])) ++dataPoints;
    SpectrumRead r;
    if (dataPoints < t.lines.size()) {
        const int stated = IntAt(t.lines[dataPoints], ZPlot2CountColumn);
        if (stated < 0 || stated > MaxPoints)
            return Refusal(static_cast<int>(dataPoints) + 1, 0, std::string(msg::ZplotCountRange));
        std::optional<SpectrumRead> named = readByName(t, dataPoints + 1, stated);
        r = named ? std::move(*named) : readRows(t, dataPoints + 3, stated);
    } else {
        const std::size_t end = FindLineStarting(t, EndComments, 1);
        if (end >= t.lines.size()) return Refusal(0, 0, std::string(msg::Zplot2NoDataLines));
        r = readRows(t, end + 1, -1);
        // Such a file has its description right after the signature, if anywhere.
        r.file.info = {end > 1 ? lineAt(t, 1) : std::string(), {}, {}, {}, std::string(msg::ZplotFileInfo)};
        return r;
    }
    r.file.info = {lineAt(t, 3), lineAt(t, 4), {}, {}, std::string(msg::ZplotFileInfo)};
    return r;
}

}  // namespace

const SpectrumFormat ZplotwVariantFormat{DataFormat::zplotw, recognizeZplotw, readZplotw};
const SpectrumFormat Zplot2VariantFormat{DataFormat::zplot2, recognizeZplot2, readZplot2};

}  // namespace norvane
