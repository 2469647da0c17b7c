// Tables of numbers in text: the separator and decimal mark of a row, its fields, and the rows
// under a heading read into spectra.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "datafiles/ColumnNames.h"
#include "datafiles/SpectrumFile.h"

namespace norvane {

enum class Separator { tab, semicolon, comma, blanks };

/// The separator of a row: tab, then semicolon, then comma, else blanks. A row of blank-separated
/// numbers with decimal commas ("1,5 2,25 -3,5") is blanks, not comma.
[[nodiscard]] Separator DetectSeparator(std::string_view line);

/// The most fields of a heading that are looked at: no table has more columns, and a line of
/// millions of numbers is not split whole.
inline constexpr std::size_t MaxHeadingFields = 1000;

/// The fields of a row, each without blanks at its ends, at most `maxFields` of them (the rest of
/// the line is not split). Blank separation merges runs of blanks; the other separators keep
/// empty fields.
[[nodiscard]] std::vector<std::string_view> SplitFields(std::string_view line, Separator separator,
                                                        std::size_t maxFields = static_cast<std::size_t>(-1));
/// The same into `fields`, whose buffer is reused from row to row.
void SplitFieldsInto(std::string_view line, Separator separator, std::vector<std::string_view>& fields,
                     std::size_t maxFields = static_cast<std::size_t>(-1));

/// A number of a data field: "." or, with `decimalComma`, "," as the decimal mark; surrounding
/// quotes are passed over. Empty when the field is not a finite number.
[[nodiscard]] std::optional<double> ParseDataNumber(std::string_view field, bool decimalComma);

/// The row holds numbers with decimal commas in fields separated by something else.
[[nodiscard]] bool UsesDecimalComma(std::string_view line, Separator separator);

/// How the rows under a heading are read.
struct TableLayout {
    ColumnMap columns;
    Separator separator = Separator::tab;
    bool decimalComma = false;
    /// A row whose frequency field is text ends the table (a trailer or the next section) rather
    /// than refusing the file.
    bool textEndsTable = true;
    /// The headings of the cycle columns, as the file writes them, for the spectra's labels.
    std::vector<std::string> cycleNames;
};

/// The rows from line index `first` (0-based) until `last` (exclusive) or the end of the table:
/// blank rows, rows of zeros and, before the first point, rows that are not impedance rows (text,
/// frequency 0, empty impedance) are passed over; a change of the cycle column starts a new
/// spectrum, labelled by the cycle columns' headings and values ("cycle number 2"). A row with a
/// frequency but a field that is not a number refuses the file there.
struct TableRows {
    std::vector<Spectrum> spectra;
    std::optional<ReadProblem> problem;
    /// Index of the line after the table.
    std::size_t end = 0;
};
[[nodiscard]] TableRows ReadTableRows(const TextLines& text, std::size_t first, std::size_t last,
                                      const TableLayout& layout);

/// The layout of the table whose heading stands at line index `heading`, judged from the heading
/// and the first rows below it; empty when the heading names no spectrum.
[[nodiscard]] std::optional<TableLayout> LayoutFromHeading(const TextLines& text, std::size_t heading);

}  // namespace norvane
