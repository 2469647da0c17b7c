// Reading tables of numbers under a heading row.
#include "datafiles/TextTable.h"
#include "core/Messages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "datafiles/DataCells.h"
#include "util/NumberSyntax.h"
#include "util/TextEncoding.h"

namespace norvane {

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool isDecimalCommaNumber(std::string_view f)
{
    return f.find(',') != std::string_view::npos && ParseDataNumber(f, true).has_value();
}

/// Sweep-number columns compared per row; more are rare and are not looked at.
constexpr std::size_t MaxCycleColumns = 4;

/// The columns whose cells a row needs, each kept in one notation.
enum NeededColumn { freqColumn, reColumn, imColumn, magColumn, phaseColumn, neededColumns };

struct RowValues {
    double f = 0, re = 0, im = 0;
    /// Z' and Z'' from |Z| and phase, where the table has both pairs.
    double polarRe = 0, polarIm = 0, mag = 0, phase = 0;
    bool polar = false;
    std::array<double, MaxCycleColumns> cycles{};
    int badField = 0;  // 1-based field whose cell is no number, 0 when all are
    std::string badWhat;
    bool emptyImpedance = false;
    /// The frequency cell is text that spells no number (a trailer, a section's name).
    bool freqText = false;
    /// A needed cell other than the frequency holds or spells a number.
    bool otherNumber = false;
};

/// A row's values and the cells they came from.
struct Row {
    RowValues v;
    std::array<DataCell, neededColumns> cells{};
    std::array<std::string_view, neededColumns> texts{};
};

/// Reads the row's cells one by one into `row`, noting the first that fails.
class RowReader {
public:
    RowReader(const std::vector<std::string_view>& fields, const TableLayout& layout, Row& row)
        : m_fields(fields), m_layout(layout), m_row(row)
    {}
    /// The cell at field `at` (0-based), 0 when it fails; a failing polar cell of a table read
    /// by Z' and Z'' is no error (the pairs are only compared).
    double take(int at, NeededColumn column, bool optional = false)
    {
        const std::string_view f = at >= 0 && static_cast<std::size_t>(at) < m_fields.size()
            ? m_fields[static_cast<std::size_t>(at)]
            : std::string_view();
        DataCell& cell = m_row.cells[column];
        ReadDataCell(f, m_layout.decimalComma, cell);
        m_row.texts[column] = f;
        RowValues& r = m_row.v;
        if (cell.value) {
            if (column != freqColumn) r.otherNumber = true;
            return *cell.value;
        }
        const bool spelled = SpellsBadNumber(f, cell);
        if (column != freqColumn && spelled) r.otherNumber = true;
        if (optional || r.badField != 0) return 0.0;
        r.badField = at + 1;
        r.emptyImpedance = column != freqColumn && f.empty();
        r.freqText = column == freqColumn && !spelled;
        r.badWhat = !cell.problem.empty() ? cell.problem
            : f.empty()                   ? std::string(msg::FieldMissing)
                                          : std::string(msg::NotANumber);
        return 0.0;
    }
    [[nodiscard]] bool read(NeededColumn column) const { return m_row.cells[column].value.has_value(); }

private:
    const std::vector<std::string_view>& m_fields;
    const TableLayout& m_layout;
    Row& m_row;
};

void polarValues(RowReader& in, const ColumnMap& m, RowValues& r, bool optional)
{
    r.mag = in.take(m.mag, magColumn, optional) * m.magScale;
    r.phase = in.take(m.phase, phaseColumn, optional) * (m.negPhase ? -1.0 : 1.0);
    if (!m.radians) r.phase *= DegToRad;
    r.polarRe = r.mag * std::cos(r.phase);
    r.polarIm = r.mag * std::sin(r.phase);
    // Some writers fill the |Z| and phase columns they do not measure with zeros.
    r.polar = in.read(magColumn) && in.read(phaseColumn) && r.mag != 0.0;
}

void readRow(const std::vector<std::string_view>& fields, const TableLayout& layout, Row& row)
{
    const ColumnMap& m = layout.columns;
    RowValues& r = row.v;
    r.badField = 0;
    r.badWhat.clear();
    r.emptyImpedance = r.freqText = r.otherNumber = r.polar = false;
    RowReader in(fields, layout, row);
    r.f = in.take(m.freq, freqColumn) * m.freqScale;
    if (m.cartesian()) {
        r.re = in.take(m.re, reColumn) * m.reScale * (m.negRe ? -1.0 : 1.0);
        r.im = in.take(m.im, imColumn) * m.imScale * (m.negIm ? -1.0 : 1.0);
        if (m.bothPairs()) polarValues(in, m, r, true);
    } else {
        polarValues(in, m, r, false);
        r.re = r.polarRe;
        r.im = r.polarIm;
    }
    for (std::size_t k = 0; k < m.cycles.size() && k < MaxCycleColumns; ++k) {
        const std::size_t at = static_cast<std::size_t>(m.cycles[k]);
        r.cycles[k] = at < fields.size() ? ReadDataCell(fields[at], layout.decimalComma).value.value_or(0.0) : 0.0;
    }
}

/// What the rows say about a table's two pairs: the first row where |Z| and the magnitude of Z'
/// and Z'' differ by more than 1 %, and on how many rows Z'' and the phase agree in sign.
struct PairEvidence {
    int magnitudeLine = 0;
    int signLine = 0;
    int signsAgree = 0;
    int signsDisagree = 0;
};

/// A part counts for the sign comparison only when it stands clear of rounding.
constexpr double SignificantPart = 1e-3;
constexpr double MagnitudeTolerance = 0.01;

void comparePairs(const RowValues& r, int line, PairEvidence& e)
{
    if (!r.polar) return;
    const double cartesian = std::hypot(r.re, r.im);
    if (e.magnitudeLine == 0 && std::abs(cartesian - r.mag) > MagnitudeTolerance * std::abs(r.mag))
        e.magnitudeLine = line;
    if (std::abs(std::sin(r.phase)) <= SignificantPart || std::abs(r.im) <= SignificantPart * cartesian) return;
    if ((r.im < 0) == (r.phase < 0)) {
        ++e.signsAgree;
        return;
    }
    ++e.signsDisagree;
    if (e.signLine == 0) e.signLine = line;
}

/// How far the course of Z' over frequency backs the sign of Z'' as read: for an impedance,
/// Z'' has the sign of dZ'/d ln f (about pi/2 times it), so each step between neighbouring points
/// votes for the Z'' column (+1) or against it (-1). The sum; 0 when the steps do not tell.
int signVotesOfTheCourse(const std::vector<Spectrum>& spectra)
{
    int votes = 0;
    for (const Spectrum& s : spectra)
        for (std::size_t k = 1; k < s.size(); ++k) {
            const double step = std::log(s.freq[k] / s.freq[k - 1]);
            if (!(std::abs(step) > SignificantPart)) continue;
            const double slope = (s.zre[k] - s.zre[k - 1]) / step;
            const double im = 0.5 * (s.zim[k] + s.zim[k - 1]);
            const double scale = std::hypot(s.zre[k], s.zim[k]);
            if (std::abs(slope) <= SignificantPart * scale || std::abs(im) <= SignificantPart * scale) continue;
            votes += (slope < 0) == (im < 0) ? 1 : -1;
        }
    return votes;
}

/// Whether a row stands in the table, is passed over, or ends it.
enum class RowFate { point, passOver, endsTable, refused };

/// A row whose frequency cell holds no number: text rows before the table are passed over, a
/// text row after it ends it where the layout allows, and a bad value refuses the file.
RowFate rowWithoutFrequency(const RowValues& r, bool started, const TableLayout& layout)
{
    if (!r.freqText) return RowFate::refused;
    if (!started) return RowFate::passOver;
    if (r.otherNumber || !layout.textEndsTable) return RowFate::refused;
    return RowFate::endsTable;
}

/// The fate of a row that has a frequency, with the problem that refuses it.
RowFate rowWithFrequency(const Row& row, bool started, const TableLayout& layout, ReadProblem& problem)
{
    const RowValues& r = row.v;
    // Rows at 0 Hz without an imaginary part (the DC steps before or between sweeps, rows of
    // another technique in the same table) are no points; a 0 Hz row with one is a point, which
    // the completion refuses as a zero frequency.
    if (r.f == 0.0 && (r.badField != 0 || r.im == 0.0)) return RowFate::passOver;
    if (!started && r.badField != 0 && r.emptyImpedance) return RowFate::passOver;
    const int freqField = layout.columns.freq + 1;
    if (r.f < 0.0)
        problem = {0, freqField, msg::NegativeFrequencyCell(r.f)};
    else if (OutsideFrequencyRange(r.f))
        problem = {0, freqField, msg::FrequencyOutsideRange(r.f)};
    else if (r.badField != 0)
        problem = {0, r.badField, r.badWhat};
    else if (!std::isfinite(r.re) || !std::isfinite(r.im))
        problem = {0, layout.columns.re + 1, std::string(msg::NotANumber)};
    return problem.what.empty() ? RowFate::point : RowFate::refused;
}

/// The cells of a kept row in the notation of their columns so far.
std::optional<ReadProblem> notationProblem(const Row& row, const TableLayout& layout,
                                           std::array<ColumnNotation, neededColumns>& notations, int line)
{
    const ColumnMap& m = layout.columns;
    const std::array<int, neededColumns> at{m.freq, m.re, m.im, m.mag, m.phase};
    for (std::size_t c = 0; c < neededColumns; ++c) {
        if (at[c] < 0 || !row.cells[c].value) continue;
        if (std::optional<std::string> p = notations[c].add(row.texts[c], row.cells[c], line))
            return ReadProblem{line, at[c] + 1, *p};
    }
    return std::nullopt;
}

// "cycle number 2", or for several cycle columns "loop 1, cycle 3": what tells a spectrum apart.
std::string cycleLabel(const TableLayout& layout, const std::array<double, MaxCycleColumns>& values)
{
    std::string label;
    for (std::size_t k = 0; k < layout.cycleNames.size() && k < values.size(); ++k) {
        char number[32];
        const double v = values[k];
        const bool whole = std::fabs(v) < 1e15 && v == std::nearbyint(v);
        const auto end = whole ? std::to_chars(number, number + sizeof number, static_cast<long long>(v)).ptr
                               : std::to_chars(number, number + sizeof number, v).ptr;
        if (!label.empty()) label += ", ";
        label += LineToUtf8(layout.cycleNames[k]) + " " + std::string(number, end);
    }
    return label;
}

/// One pass over the rows, as ReadTableRows describes it, with what it saw of the two pairs.
TableRows readRows(const TextLines& text, std::size_t first, std::size_t last, const TableLayout& layout,
                   PairEvidence& evidence)
{
    TableRows out;
    bool started = false;
    std::array<double, MaxCycleColumns> cycles{};
    std::array<ColumnNotation, neededColumns> notations;
    // Only the fields up to the last one a row needs are split off, into one buffer for all rows.
    int needed = layout.columns.lastField();
    for (int c : layout.columns.cycles) needed = std::max(needed, c);
    std::vector<std::string_view> fields;
    Row row;
    std::size_t i = first;
    for (; i < last; ++i) {
        if (TrimBlanks(text.lines[i]).empty()) continue;
        SplitFieldsInto(text.lines[i], layout.separator, fields, static_cast<std::size_t>(needed) + 1);
        readRow(fields, layout, row);
        const int line1 = static_cast<int>(i) + 1;
        ReadProblem problem;
        const bool noFrequency = row.v.badField == layout.columns.freq + 1;
        const RowFate fate =
            noFrequency ? rowWithoutFrequency(row.v, started, layout) : rowWithFrequency(row, started, layout, problem);
        if (fate == RowFate::passOver) continue;
        if (fate == RowFate::endsTable) break;
        if (fate == RowFate::refused) {
            out.problem = noFrequency ? ReadProblem{line1, row.v.badField, row.v.badWhat} : problem;
            out.problem->line = line1;
            return out;
        }
        if ((out.problem = notationProblem(row, layout, notations, line1))) return out;
        comparePairs(row.v, line1, evidence);
        if (!started || row.v.cycles != cycles) {
            out.spectra.emplace_back();
            out.spectra.back().label = cycleLabel(layout, row.v.cycles);
        }
        started = true;
        cycles = row.v.cycles;
        out.spectra.back().add(row.v.f, row.v.re, row.v.im);
    }
    out.end = i;
    return out;
}

}  // namespace

Separator DetectSeparator(std::string_view line)
{
    if (line.find('\t') != std::string_view::npos) return Separator::tab;
    if (line.find(';') != std::string_view::npos) return Separator::semicolon;
    if (line.find(',') == std::string_view::npos) return Separator::blanks;
    // Blank-separated numbers, some with a decimal comma ("1000 100 -2,5"), are no comma-separated row.
    std::size_t words = 0;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i == start) break;
        const std::string_view w = line.substr(start, i - start);
        if (w.starts_with(',') || w.ends_with(',') || !ParseDataNumber(w, true)) return Separator::comma;
        ++words;
    }
    return words >= 2 ? Separator::blanks : Separator::comma;
}

std::vector<std::string_view> SplitFields(std::string_view line, Separator separator, std::size_t maxFields)
{
    std::vector<std::string_view> fields;
    SplitFieldsInto(line, separator, fields, maxFields);
    return fields;
}

void SplitFieldsInto(std::string_view line, Separator separator, std::vector<std::string_view>& fields,
                     std::size_t maxFields)
{
    fields.clear();
    if (separator == Separator::blanks) {
        std::size_t i = 0;
        while (i < line.size() && fields.size() < maxFields) {
            while (i < line.size() && isBlank(line[i])) ++i;
            const std::size_t start = i;
            while (i < line.size() && !isBlank(line[i])) ++i;
            if (i > start) fields.push_back(line.substr(start, i - start));
        }
        return;
    }
    const char sep = separator == Separator::tab ? '\t' : separator == Separator::semicolon ? ';' : ',';
    std::size_t start = 0;
    while (fields.size() < maxFields) {
        const std::size_t end = line.find(sep, start);
        fields.push_back(
            TrimBlanks(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // A separator at the end of every row (common in exports) is no empty last column.
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
}

std::optional<double> ParseDataNumber(std::string_view field, bool decimalComma)
{
    field = TrimBlanks(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = TrimBlanks(field.substr(1, field.size() - 2));
    if (field.empty() || field.size() > 64) return std::nullopt;
    if (field.front() == '+') field.remove_prefix(1);
    char buffer[64];
    if (decimalComma && field.find(',') != std::string_view::npos) {
        for (std::size_t i = 0; i < field.size(); ++i) buffer[i] = field[i] == ',' ? '.' : field[i];
        field = std::string_view(buffer, field.size());
    }
    // The conversion of the number syntax itself (std::from_chars), on the field in place. It
    // takes the syntax's digits, point, sign and exponent and nothing else but the words of
    // infinity and NaN, which are not finite.
    double value = 0.0;
    const char* last = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), last, value, std::chars_format::general);
    if (ec == std::errc() && ptr == last) return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    if (ec != std::errc::result_out_of_range) return std::nullopt;
    // Out of range: the syntax's own rule says whether it reads as zero or not at all.
    const std::optional<double> v = ParseReal(field);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

bool UsesDecimalComma(std::string_view line, Separator separator)
{
    if (separator == Separator::comma) return false;
    bool any = false;
    // The first fields tell; a row of millions of fields is not split whole.
    for (std::string_view f : SplitFields(line, separator, MaxHeadingFields)) {
        if (f.find(',') == std::string_view::npos) continue;
        if (!isDecimalCommaNumber(f)) return false;
        any = true;
    }
    return any;
}

namespace {

/// Which pair is read where the two pairs disagree, and the notes that say so.
TableLayout choosePair(const TableLayout& layout, const PairEvidence& e, const std::vector<Spectrum>& read,
                       std::vector<std::string>& notes)
{
    TableLayout chosen = layout;
    const ColumnMap& m = layout.columns;
    if (e.signsDisagree > 0 && e.signsAgree == 0) {
        // The opposite sign on every row: one column holds its part with the other sign. The
        // course of Z' over frequency tells which; where it does not, the phase decides for a
        // name that leaves the sign open, and the name for one that says it.
        const int votes = signVotesOfTheCourse(read);
        const bool imagWrong = votes < 0 || (votes == 0 && m.imSignOpen);
        if (!imagWrong) {
            notes.push_back(msg::PhaseSignOpposite(m.imHeading));
        } else if (m.imSignOpen) {
            chosen.columns.negIm = !chosen.columns.negIm;
            notes.push_back(msg::PhaseDecidesSign(m.imHeading));
        } else {
            chosen.columns.re = chosen.columns.im = -1;
            notes.push_back(msg::PhaseSignDisagrees(e.signLine));
        }
    } else if (e.signsDisagree > 0) {
        // Rows that disagree among rows that agree: the pair whose sign the phase gives is read.
        chosen.columns.re = chosen.columns.im = -1;
        notes.push_back(msg::PhaseSignDisagrees(e.signLine));
    }
    if (e.magnitudeLine != 0)
        notes.push_back(
            msg::MagnitudeDisagrees(e.magnitudeLine, chosen.columns.cartesian() ? msg::CartesianPair : msg::PolarPair));
    return chosen;
}

}  // namespace

TableRows ReadTableRows(const TextLines& text, std::size_t first, std::size_t last, const TableLayout& layout)
{
    last = std::min(last, text.lines.size());
    PairEvidence evidence;
    TableRows out = readRows(text, first, last, layout, evidence);
    if (out.problem || !layout.columns.bothPairs()) return out;
    std::vector<std::string> notes;
    const TableLayout chosen = choosePair(layout, evidence, out.spectra, notes);
    if (chosen.columns.cartesian() != layout.columns.cartesian() || chosen.columns.negIm != layout.columns.negIm) {
        PairEvidence again;
        out = readRows(text, first, last, chosen, again);
    }
    out.notes = std::move(notes);
    return out;
}

std::optional<TableLayout> LayoutFromHeading(const TextLines& text, std::size_t heading)
{
    if (heading >= text.lines.size()) return std::nullopt;
    const std::string_view head = text.lines[heading];
    // A row without a letter (but the E of an exponent) names no column: rows of numbers are
    // passed over at once.
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 && c != 'e' && c != 'E'; };
    if (std::none_of(head.begin(), head.end(), letter)) return std::nullopt;
    TableLayout layout;
    layout.separator = DetectSeparator(head);
    const std::vector<std::string_view> headings = SplitFields(head, layout.separator, MaxHeadingFields);
    std::optional<ColumnMap> map = MapColumns(headings);
    if (!map) return std::nullopt;
    layout.columns = *map;
    for (const int c : map->cycles)
        if (c >= 0 && static_cast<std::size_t>(c) < headings.size())
            layout.cycleNames.emplace_back(TrimBlanks(headings[static_cast<std::size_t>(c)]));
    // The decimal mark is judged from the first rows that hold numbers.
    for (std::size_t i = heading + 1, seen = 0; i < text.lines.size() && seen < 5; ++i) {
        const std::string_view row = text.lines[i];
        if (TrimBlanks(row).empty()) continue;
        ++seen;
        if (UsesDecimalComma(row, layout.separator)) {
            layout.decimalComma = true;
            break;
        }
    }
    return layout;
}

std::optional<TableLayout> LayoutOverRow(std::string_view heading, std::string_view firstRow)
{
    heading = TrimBlanks(heading);
    if (heading.size() >= 2 && heading.front() == '"' && heading.back() == '"' &&
        heading.find('"', 1) == heading.size() - 1)
        heading = heading.substr(1, heading.size() - 2);
    TableLayout layout;
    layout.separator = DetectSeparator(firstRow);
    const std::size_t fields = SplitFields(firstRow, layout.separator, MaxHeadingFields).size();
    for (const Separator sep : {layout.separator, Separator::blanks}) {
        const std::vector<std::string_view> names = SplitFields(heading, sep, MaxHeadingFields);
        if (names.size() != fields) continue;
        const std::optional<ColumnMap> map = MapColumns(names);
        if (!map) return std::nullopt;
        layout.columns = *map;
        layout.decimalComma = UsesDecimalComma(firstRow, layout.separator);
        return layout;
    }
    return std::nullopt;
}

std::string HeadingWithoutPairReason(std::string_view heading, std::size_t line)
{
    const std::vector<std::string_view> names = SplitFields(heading, DetectSeparator(heading), MaxHeadingFields);
    std::string list;
    for (std::string_view n : names) {
        if (list.size() > 120) {
            list += ", ...";
            break;
        }
        list.append(list.empty() ? "" : ", ").append(InfoLine(n));
    }
    std::string why = msg::HeadingWithoutPair(line, list);
    // The layout of File properties reads the frequency and the two values that follow it.
    const ColumnMap m = HeadingColumns(names);
    const bool layoutFits =
        m.freq == 0 && names.size() >= 3 && !HasOtherQuantityUnit(names[1]) && !HasOtherQuantityUnit(names[2]);
    if (layoutFits) why += msg::OwnLayoutHint;
    return why;
}

}  // namespace norvane
