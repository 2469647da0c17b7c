// Cells of data columns with engineering prefixes, and the notation of a column.
#include "datafiles/DataCells.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/Messages.h"
#include "datafiles/TextTable.h"
#include "util/NumberSyntax.h"

namespace norvane {

namespace {

// Turns one text field of a table into a number. ReadDataCell tries the plain number syntax first;
// only when that fails does it split off a trailing letter, convert the rest and scale it by the
// factor in kPrefixes. A number whose letter is refused gets a problem text instead of a value,
// which SpellsBadNumber uses to tell it from ordinary text. ColumnNotation takes the cells of one
// column in turn and reports a mix of prefixes and exponents. A cell's prefix is a view into the
// field, so the field's characters must outlive it.
constexpr std::string_view MicroSign = "\xC2\xB5";
constexpr std::string_view GreekMu = "\xCE\xBC";
/// The micro sign in an 8-bit Windows code page.
constexpr std::string_view Latin1Micro = "\xB5";

// Case decides between "m" (1e-3) and "M" (1e6), so letters must be compared as written.
constexpr std::array<std::pair<std::string_view, double>, 10> kPrefixes = {{
    {"p", 1e-12},
    {"n", 1e-9},
    {MicroSign, 1e-6},
    {GreekMu, 1e-6},
    {Latin1Micro, 1e-6},
    {"u", 1e-6},
    {"m", 1e-3},
    {"k", 1e3},
    {"M", 1e6},
    {"G", 1e9},
}};

std::string_view unquoted(std::string_view field)
{
    field = TrimBlanks(field);
    // A lone quote is both first and last character; the size test leaves it as it is.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = TrimBlanks(field.substr(1, field.size() - 2));
    return field;
}

/// The letter after a number: a multi-byte micro sign, or one ASCII letter after a digit or point.
std::string_view trailingLetter(std::string_view field)
{
    // Tested before the one-byte case: there the byte before the last would be 0xC2 or 0xCE, no
    // digit, and the sign would be missed.
    for (std::string_view mu : {MicroSign, GreekMu})
        if (field.size() > mu.size() && field.ends_with(mu)) return field.substr(field.size() - mu.size());
    if (field.size() < 2) return {};
    const char last = field.back();
    const char before = field[field.size() - 2];
    const bool afterNumber = std::isdigit(static_cast<unsigned char>(before)) != 0 || before == '.';
    // An "e" after digits is an exponent without its digits, not a prefix.
    if (!afterNumber || last == 'e' || last == 'E') return {};
    if (std::isalpha(static_cast<unsigned char>(last)) != 0 || field.ends_with(Latin1Micro))
        return field.substr(field.size() - 1);
    return {};
}

bool hasExponent(std::string_view field)
{
    return std::any_of(field.begin(), field.end(), [](char c) { return c == 'e' || c == 'E'; });
}

}  // namespace

DataCell ReadDataCell(std::string_view field, bool decimalComma)
{
    DataCell cell;
    ReadDataCell(field, decimalComma, cell);
    return cell;
}

void ReadDataCell(std::string_view field, bool decimalComma, DataCell& cell)
{
    // The cell may still hold the previous row's result, so each field is reset or assigned on
    // every path.
    cell.prefix = {};
    cell.problem.clear();
    cell.exponent = false;
    if ((cell.value = ParseDataNumber(field, decimalComma))) {
        cell.exponent = hasExponent(field);
        return;
    }
    const std::string_view text = unquoted(field);
    const std::string_view letter = trailingLetter(text);
    if (letter.empty()) return;
    const std::string_view mantissa = text.substr(0, text.size() - letter.size());
    const std::optional<double> number = ParseDataNumber(mantissa, decimalComma);
    // Text such as "R1k" ends here: "R1" is no number, so the cell stays empty without a problem.
    if (!number) return;
    if (hasExponent(mantissa)) {
        cell.problem = msg::PrefixWithExponent(text, letter);
        return;
    }
    for (const auto& [prefix, factor] : kPrefixes) {
        if (letter != prefix) continue;
        // "735.948m" gives 735.948 * 1e-3 = 0.735948.
        cell.value = *number * factor;
        cell.prefix = letter;
        return;
    }
    cell.problem = msg::UnknownPrefix(text, letter);
}

bool SpellsBadNumber(std::string_view field, const DataCell& cell)
{
    return !cell.value && (!cell.problem.empty() || SpellsNumber(unquoted(field)));
}

std::optional<std::string> ColumnNotation::add(std::string_view field, const DataCell& cell, int line)
{
    if (!cell.prefix.empty() && m_prefixLine == 0) {
        m_prefixCell = std::string(unquoted(field));
        m_prefixLine = line;
    }
    if (cell.exponent && m_exponentLine == 0) {
        m_exponentCell = std::string(unquoted(field));
        m_exponentLine = line;
    }
    if (m_prefixLine == 0 || m_exponentLine == 0) return std::nullopt;
    // Said at the cell that came second, naming the one that set the column's notation.
    if (m_prefixLine < m_exponentLine) return msg::MixedNotation(m_exponentCell, m_prefixCell, m_prefixLine);
    return msg::MixedNotation(m_prefixCell, m_exponentCell, m_exponentLine);
}

}  // namespace norvane
