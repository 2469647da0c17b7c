// VersaStudio's sectioned format: sections between "<Name>" and "</Name>" lines, key=value lines
// inside, first "<Application>". Each "<SegmentN>" section holds a "Definition=" line that names
// the comma-separated columns of the rows after it ("Frequency(Hz)", "Z Real", "Z Imag" with Z''
// its own sign). Every segment with those columns is a spectrum.
#include <string>

#include "core/Messages.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"

namespace norvane {

namespace {

constexpr std::string_view Signature = "<Application>";
constexpr std::string_view SegmentOpen = "<Segment";
constexpr std::string_view DefinitionKey = "Definition=";

bool recognize(const TextLines& t)
{
    if (t.lines.empty() || TrimBlanks(t.lines[0]) != Signature) return false;
    return FindLineStarting(t, DefinitionKey) < t.lines.size();
}

std::string valueOf(std::string_view line, std::string_view key)
{
    return InfoLine(line.substr(key.size()));
}

/// Application name and version, the name of the last action before the first segment, and the
/// first non-empty comment.
void fillInfo(const TextLines& t, std::size_t firstSegment, SpectrumFile& file)
{
    std::string name, version, action, comment;
    bool inApplication = false;
    for (std::size_t i = 0; i < firstSegment; ++i) {
        const std::string_view line = TrimBlanks(t.lines[i]);
        if (line == Signature) inApplication = true;
        if (line == "</Application>") inApplication = false;
        if (line.starts_with("Name=")) (inApplication ? name : action) = valueOf(line, "Name=");
        if (inApplication && line.starts_with("Version=")) version = valueOf(line, "Version=");
        if (comment.empty() && line.starts_with("Comment=")) comment = valueOf(line, "Comment=");
    }
    file.info = {InfoLine(name + " " + version), action, comment, {}, std::string(msg::VersaStudioFileInfo)};
}

SpectrumRead read(const TextLines& t)
{
    SpectrumRead r;
    std::size_t firstSegment = t.lines.size();
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        if (!TrimBlanks(t.lines[i]).starts_with(SegmentOpen)) continue;
        firstSegment = std::min(firstSegment, i);
        const std::size_t close = FindLineStarting(t, "</Segment", i + 1);
        // The whole section is passed over when it defines no columns, so no line is looked at twice.
        std::size_t def = i + 1;
        while (def < close && !TrimBlanks(t.lines[def]).starts_with(DefinitionKey)) ++def;
        if (def >= close) {
            i = close;
            continue;
        }
        const std::string_view heading = TrimBlanks(t.lines[def]).substr(DefinitionKey.size());
        std::optional<ColumnMap> map = MapColumns(SplitFields(heading, Separator::comma));
        if (!map) continue;
        TableLayout layout;
        layout.columns = *map;
        layout.separator = Separator::comma;
        layout.textEndsTable = false;
        TableRows rows = ReadTableRows(t, def + 1, close, layout);
        if (rows.problem) return SpectrumRead{{}, rows.problem};
        for (Spectrum& s : rows.spectra) r.file.spectra.push_back(std::move(s));
        for (std::string& note : rows.notes) r.file.notes.push_back(std::move(note));
        i = close;
    }
    if (r.file.spectra.empty()) return Refusal(0, 0, std::string(msg::VersaNoSegment));
    fillInfo(t, firstSegment, r.file);
    return r;
}

}  // namespace

const SpectrumFormat VersaStudioFormat{DataFormat::versastudio, recognize, read};

}  // namespace norvane
