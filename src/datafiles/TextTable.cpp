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

#include "util/NumberSyntax.h"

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

double fieldValue(const std::vector<std::string_view>& fields, int at, bool decimalComma, bool& ok)
{
    if (at < 0 || static_cast<std::size_t>(at) >= fields.size()) {
        ok = false;
        return 0.0;
    }
    const std::optional<double> v = ParseDataNumber(fields[static_cast<std::size_t>(at)], decimalComma);
    ok = v.has_value();
    return v.value_or(0.0);
}

/// Sweep-number columns compared per row; more are rare and are not looked at.
constexpr std::size_t MaxCycleColumns = 4;

struct RowValues {
    double f = 0, re = 0, im = 0;
    std::array<double, MaxCycleColumns> cycles{};
    int badField = 0;  // 1-based field that is not a number, 0 when all are
    bool emptyImpedance = false;
};

RowValues rowValues(const std::vector<std::string_view>& fields, const TableLayout& layout)
{
    const ColumnMap& m = layout.columns;
    RowValues r;
    bool ok = true;
    const auto take = [&](int at) {
        const double v = fieldValue(fields, at, layout.decimalComma, ok);
        if (!ok && r.badField == 0) {
            r.badField = at + 1;
            r.emptyImpedance =
                static_cast<std::size_t>(at) >= fields.size() || fields[static_cast<std::size_t>(at)].empty();
        }
        return v;
    };
    r.f = take(m.freq) * m.freqScale;
    if (m.cartesian()) {
        r.re = take(m.re) * m.reScale * (m.negRe ? -1.0 : 1.0);
        r.im = take(m.im) * m.imScale * (m.negIm ? -1.0 : 1.0);
    } else {
        const double mag = take(m.mag) * m.magScale;
        double phase = take(m.phase) * (m.negPhase ? -1.0 : 1.0);
        if (!m.radians) phase *= DegToRad;
        r.re = mag * std::cos(phase);
        r.im = mag * std::sin(phase);
    }
    for (std::size_t k = 0; k < m.cycles.size() && k < MaxCycleColumns; ++k) {
        bool cycleOk = true;
        r.cycles[k] = fieldValue(fields, m.cycles[k], layout.decimalComma, cycleOk);
    }
    return r;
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

/// "cycle 3" (or "cycle 3/2" for several sweep-number columns) from the row that starts a sweep.
static std::string cycleLabel(const std::array<double, MaxCycleColumns>& cycles, std::size_t columns)
{
    std::string label;
    for (std::size_t k = 0; k < columns && k < MaxCycleColumns; ++k) {
        char number[32];
        std::snprintf(number, sizeof number, "%.15g", cycles[k]);
        label += (k == 0 ? "cycle " : "/") + std::string(number);
    }
    return label;
}

TableRows ReadTableRows(const TextLines& text, std::size_t first, std::size_t last, const TableLayout& layout)
{
    TableRows out;
    last = std::min(last, text.lines.size());
    bool started = false;
    std::array<double, MaxCycleColumns> cycles{};
    // Only the fields up to the last one a row needs are split off, into one buffer for all rows.
    int needed = layout.columns.lastField();
    for (int c : layout.columns.cycles) needed = std::max(needed, c);
    const std::size_t maxFields = static_cast<std::size_t>(needed) + 1;
    std::vector<std::string_view> fields;
    std::size_t i = first;
    for (; i < last; ++i) {
        const std::string_view line = text.lines[i];
        if (TrimBlanks(line).empty()) continue;
        SplitFieldsInto(line, layout.separator, fields, maxFields);
        const RowValues r = rowValues(fields, layout);
        const int line1 = static_cast<int>(i) + 1;
        if (r.badField == layout.columns.freq + 1) {
            if (!started) continue;
            if (layout.textEndsTable) break;
            out.problem = ReadProblem{line1, r.badField, std::string(msg::NotANumber)};
            return out;
        }
        // Rows at 0 Hz (the DC steps before a sweep, rows of another technique in the same table)
        // are no points, wherever they stand.
        if (r.f == 0.0) continue;
        if (!started && r.badField != 0 && r.emptyImpedance) continue;
        if (r.badField != 0) {
            out.problem = ReadProblem{line1, r.badField,
                                      r.emptyImpedance ? std::string(msg::FieldMissing) : std::string(msg::NotANumber)};
            return out;
        }
        if (!started || r.cycles != cycles) {
            out.spectra.emplace_back();
            out.spectra.back().label = cycleLabel(r.cycles, layout.columns.cycles.size());
        }
        started = true;
        cycles = r.cycles;
        out.spectra.back().add(r.f, r.re, r.im);
    }
    out.end = i;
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
    std::optional<ColumnMap> map = MapColumns(SplitFields(head, layout.separator, MaxHeadingFields));
    if (!map) return std::nullopt;
    layout.columns = *map;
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

}  // namespace norvane
