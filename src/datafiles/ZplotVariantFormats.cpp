// Variants of the two Zplot layouts that real files have: a ZPlotW-style first line naming another
// program or version ("Z60W Data File: Version 1.1"), the point count on another line than the
// tenth, no "Data Points" line in a ZPLOT2 ASCII file (the rows follow "End Comments"), and files
// that state more points than they hold. Data lines are delimited by tab, comma or semicolon; the
// points are fields 1, 5 and 6, Z'' with its own sign, as in the original layouts.
#include <string>

#include "core/Messages.h"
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

bool recognizeZplotw(const TextLines& t)
{
    if (t.lines.empty()) return false;
    const std::string_view first = t.lines[0];
    return first.starts_with('"') && first.find(DataFileWords) != std::string_view::npos;
}

/// The count line: a lone integer followed by the quoted column heading.
std::optional<std::size_t> countLine(const TextLines& t)
{
    for (std::size_t i = 1; i + 1 < t.lines.size() && i < 40; ++i) {
        if (!ParseInteger(std::string(TrimBlanks(t.lines[i])))) continue;
        if (TrimBlanks(t.lines[i + 1]).starts_with('"')) return i;
    }
    return std::nullopt;
}

SpectrumRead readZplotw(const TextLines& t)
{
    const std::optional<std::size_t> count = countLine(t);
    if (!count) return Refusal(0, 0, std::string(msg::ZplotNoCountLine));
    const std::int32_t stated = *ParseInteger(std::string(TrimBlanks(t.lines[*count])));
    if (stated < 0 || stated > MaxPoints)
        return Refusal(static_cast<int>(*count) + 1, 0, std::string(msg::ZplotCountRange));
    SpectrumRead r = readRows(t, *count + 2, stated);
    r.file.info = {lineAt(t, 3), lineAt(t, 4), lineAt(t, 6), *count > 8 ? lineAt(t, 8) : std::string(),
                   std::string(msg::ZplotFileInfo)};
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
        r = readRows(t, dataPoints + 3, stated);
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
