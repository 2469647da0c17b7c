// What a cell of a data column may hold: a number by the syntax (with a decimal comma where the
// table has them) or with an engineering prefix ("735.948m", "1.2k"); one notation per column;
// and the frequencies a point may have.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norvane {

/// The frequencies a reader accepts. Below a microhertz one period lasts eleven days; no impedance
/// instrument reaches a terahertz. A value outside is a misprint or an overflow, not a point.
inline constexpr double LowestFrequency = 1e-6;
inline constexpr double HighestFrequency = 1e12;

/// A frequency above zero outside the range (zero and negative frequencies have refusals of their own).
[[nodiscard]] constexpr bool OutsideFrequencyRange(double hertz)
{
    return hertz > 0.0 && (hertz < LowestFrequency || hertz > HighestFrequency);
}

/// A cell read with an engineering prefix allowed.
struct DataCell {
    /// The number, scaled by its prefix; empty when the cell holds none.
    std::optional<double> value;
    /// The prefix as written ("k", "\xC2\xB5"); empty for a plain number.
    std::string_view prefix;
    /// Written with an exponent ("1.5E+03").
    bool exponent = false;
    /// Why a cell that is a number with a letter after it is refused (an unknown prefix, a prefix
    /// after an exponent); empty otherwise.
    std::string problem;
};

/// Reads a cell: the number syntax first, then a number followed by one of the prefixes p, n,
/// µ (or u), m, k, M, G.
[[nodiscard]] DataCell ReadDataCell(std::string_view field, bool decimalComma);
/// The same into `cell`, whose text buffer is reused from cell to cell (rows of tables).
void ReadDataCell(std::string_view field, bool decimalComma, DataCell& cell);

/// The cell is no number, but spells one the program does not read (NaN, inf, 1e309, 0x1A) or
/// carries a refused prefix: a bad value, not text that ends a table.
[[nodiscard]] bool SpellsBadNumber(std::string_view field, const DataCell& cell);

/// Keeps the cells of one column in one notation: numbers with unit prefixes, or numbers with
/// exponents, never both (a column of both is two writers' numbers, or a misread).
class ColumnNotation {
public:
    /// Why the cell on `line` breaks the column's notation; empty when it keeps it.
    [[nodiscard]] std::optional<std::string> add(std::string_view field, const DataCell& cell, int line);

private:
    std::string m_prefixCell;
    int m_prefixLine = 0;
    std::string m_exponentCell;
    int m_exponentLine = 0;
};

}  // namespace norvane
