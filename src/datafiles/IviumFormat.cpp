// Ivium's key=value text format, in sections, with some bytes that are not text. Each spectrum is
// a "primary_data" block: a line with the column count, one with the row count, then the rows;
// with three columns they are Z', Z'' (its own sign) and the frequency, frequency last. A file of
// several measurements has one block for each.
#include <string>

#include "core/Messages.h"
#include "datafiles/DataCells.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"
#include "util/NumberSyntax.h"

namespace norvane {

namespace {

constexpr std::string_view BlockKey = "primary_data";
/// Columns of a block: Z', Z'', frequency.
constexpr int ReColumn = 0;
constexpr int ImColumn = 1;
constexpr int FreqColumn = 2;

std::optional<std::int32_t> countLine(const TextLines& t, std::size_t i)
{
    if (i >= t.lines.size()) return std::nullopt;
    return ParseInteger(std::string(TrimBlanks(t.lines[i])));
}

bool isBlockStart(const TextLines& t, std::size_t i)
{
    return TrimBlanks(t.lines[i]) == BlockKey && countLine(t, i + 1) && countLine(t, i + 2);
}

bool recognize(const TextLines& t)
{
    for (std::size_t i = 0; i < t.lines.size(); ++i)
        if (isBlockStart(t, i)) return true;
    return false;
}

/// Reads one block starting at its "primary_data" line; the problem when a row does not read.
std::optional<ReadProblem> readBlock(const TextLines& t, std::size_t at, Spectrum& s)
{
    const std::int32_t columns = *countLine(t, at + 1);
    const std::int32_t rows = *countLine(t, at + 2);
    if (columns < 3) return ReadProblem{static_cast<int>(at) + 2, 0, std::string(msg::IviumTooFewColumns)};
    // Several sweeps may share a block; each is held to the 800 points on its own.
    if (rows < 0) return ReadProblem{static_cast<int>(at) + 3, 0, std::string(msg::IviumNegativeRowCount)};
    for (std::int32_t k = 0; k < rows; ++k) {
        const std::size_t i = at + 3 + static_cast<std::size_t>(k);
        const int line1 = static_cast<int>(i) + 1;
        if (i >= t.lines.size()) return ReadProblem{line1, 0, std::string(msg::IviumEndsEarly)};
        const std::vector<std::string_view> f = SplitFields(t.lines[i], Separator::blanks);
        double v[3] = {};
        for (int c : {ReColumn, ImColumn, FreqColumn}) {
            const std::optional<double> x = static_cast<std::size_t>(c) < f.size()
                ? ParseDataNumber(f[static_cast<std::size_t>(c)], false)
                : std::nullopt;
            if (!x) return ReadProblem{line1, c + 1, std::string(msg::NotANumber)};
            v[c] = *x;
        }
        const double freq = v[FreqColumn];
        if (freq < 0.0) return ReadProblem{line1, FreqColumn + 1, msg::NegativeFrequencyCell(freq)};
        if (OutsideFrequencyRange(freq)) return ReadProblem{line1, FreqColumn + 1, msg::FrequencyOutsideRange(freq)};
        s.add(freq, v[ReColumn], v[ImColumn]);
    }
    return std::nullopt;
}

SpectrumRead read(const TextLines& t)
{
    SpectrumRead r;
    std::size_t first = t.lines.size();
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        if (!isBlockStart(t, i)) continue;
        first = std::min(first, i);
        Spectrum s;
        if (std::optional<ReadProblem> p = readBlock(t, i, s)) return SpectrumRead{{}, p};
        if (s.size() > 0) r.file.spectra.push_back(std::move(s));
    }
    if (r.file.spectra.empty()) return Refusal(0, 0, std::string(msg::IviumNoBlock));
    FillInfoFromKeys(t, first, {"Title=", "starttime=", "serialnumber=", "software="}, msg::IviumFileInfo, r.file);
    return r;
}

}  // namespace

const SpectrumFormat IviumFormat{DataFormat::ivium, recognize, read};

}  // namespace norvane
