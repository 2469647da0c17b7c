// Numeric text without a heading: rows of three or more numbers, frequency, Z' and Z'' (its own
// sign) first, separated by tabs, semicolons, commas or blanks, with decimal points or decimal
// commas. Description lines before the rows, and a lone point count right above them, are passed
// over.
#include <algorithm>
#include <cctype>
#include <string>

#include "core/Messages.h"
#include "datafiles/DataCells.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"
#include "util/NumberSyntax.h"

namespace norvane {

namespace {

/// Rows needed in a run before the text counts as a table of numbers.
constexpr std::size_t MinRunRows = 5;
constexpr std::size_t ValueFields = 3;

struct RowShape {
    Separator separator = Separator::blanks;
    bool decimalComma = false;
};

/// A row's first cells as numbers; `bad` names the first that is none, with why.
struct RowCells {
    std::array<double, 3> values{};
    std::array<DataCell, 3> cells{};
    int badField = 0;
    std::string badWhat;
};

/// The values of a row with at least three numbers in front (engineering prefixes allowed); empty
/// otherwise. `fields` is a buffer reused from row to row.
std::optional<RowCells> rowValues(std::string_view line, const RowShape& shape, std::vector<std::string_view>& fields,
                                  RowCells* bad = nullptr)
{
    SplitFieldsInto(line, shape.separator, fields, ValueFields);
    RowCells row;
    for (std::size_t k = 0; k < ValueFields; ++k) {
        ReadDataCell(k < fields.size() ? fields[k] : std::string_view(), shape.decimalComma, row.cells[k]);
        if (!row.cells[k].value) {
            if (bad) {
                bad->badField = static_cast<int>(k) + 1;
                bad->badWhat = row.cells[k].problem.empty() ? std::string(msg::NotANumber) : row.cells[k].problem;
            }
            return std::nullopt;
        }
        row.values[k] = *row.cells[k].value;
    }
    return row;
}

RowShape shapeOf(std::string_view line)
{
    RowShape shape;
    shape.separator = DetectSeparator(line);
    shape.decimalComma = UsesDecimalComma(line, shape.separator);
    return shape;
}

/// The first line of a run of at least MinRunRows numeric rows of one shape (blank lines between
/// them allowed). Each line is looked at a bounded number of times.
std::optional<std::size_t> firstRow(const TextLines& t)
{
    std::vector<std::string_view> fields;
    const auto filled = [&](std::size_t i) { return !TrimBlanks(t.lines[i]).empty(); };
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        if (!filled(i)) continue;
        const RowShape shape = shapeOf(t.lines[i]);
        std::size_t run = 0;
        std::size_t j = i;
        for (; j < t.lines.size() && run < MinRunRows; ++j) {
            if (!filled(j)) continue;
            if (!rowValues(t.lines[j], shape, fields)) break;
            ++run;
        }
        if (run >= MinRunRows) return i;
        // The rows of a short run are not tried again as the start of another.
        if (run > 1) i = j - 1;
    }
    return std::nullopt;
}

bool recognize(const TextLines& t)
{
    return firstRow(t).has_value();
}

/// A field that names a column: text with a letter, no number.
bool isName(std::string_view field)
{
    if (field.empty() || ParseDataNumber(field, true)) return false;
    return std::any_of(field.begin(), field.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

/// The names of a heading row right above the rows (a lone count line may stand between) with as
/// many columns as the rows, when there is one: the rows are then columns of named quantities that
/// no reader of headings could place, not f, Z', Z''.
struct NamedHeading {
    std::size_t line = 0;  // 1-based
    std::string names;
};
std::optional<NamedHeading> headingAbove(const TextLines& t, std::size_t first, const RowShape& shape)
{
    std::size_t above = first;
    if (above > 0 && ParseInteger(std::string(TrimBlanks(t.lines[above - 1])))) --above;
    if (above == 0 || TrimBlanks(t.lines[above - 1]).empty()) return std::nullopt;
    const std::string_view line = t.lines[above - 1];
    const std::size_t columns = SplitFields(t.lines[first], shape.separator, MaxHeadingFields).size();
    for (const Separator sep : {shape.separator, DetectSeparator(line)}) {
        const std::vector<std::string_view> names = SplitFields(line, sep, MaxHeadingFields);
        if (names.size() < ValueFields || names.size() != columns || !std::all_of(names.begin(), names.end(), isName))
            continue;
        NamedHeading heading{above, {}};
        for (std::string_view n : names) {
            if (heading.names.size() > 60) {
                heading.names += ", ...";
                break;
            }
            heading.names.append(heading.names.empty() ? "" : ", ").append(InfoLine(n));
        }
        return heading;
    }
    return std::nullopt;
}

/// Rows under a heading that no reader places: what the heading lacks where it names some of the
/// columns a spectrum needs, else the heading itself.
SpectrumRead refuseHeading(const TextLines& t, const NamedHeading& heading)
{
    const std::string_view line = t.lines[heading.line - 1];
    const ColumnMap named = HeadingColumns(SplitFields(line, DetectSeparator(line), MaxHeadingFields));
    std::string why = msg::UnplacedHeading(heading.line, heading.names);
    if (named.freq < 0 && (named.re >= 0 || named.im >= 0 || named.mag >= 0 || named.phase >= 0))
        why = std::string(msg::NoFrequencyHeading);
    else if (named.freq >= 0)
        return Refusal(0, 0, HeadingWithoutPairReason(line, heading.line));
    return Refusal(0, 0, why + std::string(msg::OwnLayoutHint));
}

/// Rows of numbers before the run that a bad row cut short: the run must not start after it,
/// as if the rows above were description lines. The bad row, when there is one.
std::optional<ReadProblem> rowBeforeRun(const TextLines& t, std::size_t first, const RowShape& shape)
{
    std::vector<std::string_view> fields;
    bool numbersAbove = false;
    for (std::size_t i = 0; i < first; ++i) {
        if (TrimBlanks(t.lines[i]).empty()) continue;
        RowCells bad;
        if (rowValues(t.lines[i], shape, fields, &bad)) {
            numbersAbove = true;
            continue;
        }
        if (numbersAbove) return ReadProblem{static_cast<int>(i) + 1, bad.badField, bad.badWhat};
    }
    return std::nullopt;
}

/// A row that reads but cannot be a point: a negative frequency or one outside the range, or a
/// cell in another notation than its column's.
std::optional<ReadProblem> rowProblem(const RowCells& row, const std::vector<std::string_view>& fields,
                                      std::array<ColumnNotation, ValueFields>& notations, int line)
{
    const double f = row.values[0];
    if (f < 0.0) return ReadProblem{line, 1, msg::NegativeFrequencyCell(f)};
    if (OutsideFrequencyRange(f)) return ReadProblem{line, 1, msg::FrequencyOutsideRange(f)};
    for (std::size_t k = 0; k < ValueFields; ++k)
        if (std::optional<std::string> p = notations[k].add(fields[k], row.cells[k], line))
            return ReadProblem{line, static_cast<int>(k) + 1, *p};
    return std::nullopt;
}

SpectrumRead read(const TextLines& t)
{
    const std::optional<std::size_t> first = firstRow(t);
    if (!first) return Refusal(0, 0, std::string(msg::NoNumberRows));
    const RowShape shape = shapeOf(t.lines[*first]);
    if (const std::optional<NamedHeading> heading = headingAbove(t, *first, shape)) return refuseHeading(t, *heading);
    if (std::optional<ReadProblem> p = rowBeforeRun(t, *first, shape)) return SpectrumRead{{}, p};
    SpectrumRead r;
    Spectrum s;
    std::vector<std::string_view> fields;
    std::array<ColumnNotation, ValueFields> notations;
    for (std::size_t i = *first; i < t.lines.size(); ++i) {
        if (TrimBlanks(t.lines[i]).empty()) continue;
        const int line1 = static_cast<int>(i) + 1;
        RowCells bad;
        const std::optional<RowCells> row = rowValues(t.lines[i], shape, fields, &bad);
        if (!row) return Refusal(line1, bad.badField, bad.badWhat);
        if (std::optional<ReadProblem> p = rowProblem(*row, fields, notations, line1)) return SpectrumRead{{}, p};
        s.add(row->values[0], row->values[1], row->values[2]);
    }
    r.file.spectra.push_back(std::move(s));
    std::size_t k = 0;
    for (std::size_t i = 0; i < *first && k < r.file.info.size(); ++i) {
        const std::string_view line = TrimBlanks(t.lines[i]);
        if (!line.empty() && !ParseInteger(std::string(line))) r.file.info[k++] = InfoLine(line);
    }
    return r;
}

}  // namespace

const SpectrumFormat ColumnsFormat{DataFormat::columns, recognize, read};

}  // namespace norvane
