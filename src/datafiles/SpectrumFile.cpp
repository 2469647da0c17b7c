// Decoding a file's text into lines, and the wording of a reader's refusal.
#include "datafiles/SpectrumFile.h"

#include "util/TextEncoding.h"

namespace norvane {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

void splitLines(TextLines& t)
{
    const std::string_view all = t.text;
    // Files of old systems end lines with a lone CR; only then is CR the line end.
    const char end = all.find('\n') == std::string_view::npos && all.find('\r') != std::string_view::npos ? '\r' : '\n';
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t stop = all.find(end, start);
        const std::size_t next = stop == std::string_view::npos ? all.size() : stop + 1;
        if (stop == std::string_view::npos) stop = all.size();
        std::string_view line = all.substr(start, stop - start);
        // CR LF and CR CR LF alike.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        t.lines.push_back(line);
        start = next;
    }
}

}  // namespace

TextLines SplitTextLines(std::string_view bytes)
{
    TextLines t;
    t.bytes = bytes;
    if (bytes.starts_with(Utf8Bom)) {
        t.hadByteOrderMark = true;
        t.text = std::string(bytes.substr(Utf8Bom.size()));
    } else if (bytes.starts_with(Utf16LeBom) || bytes.starts_with(Utf16BeBom)) {
        const bool bigEndian = bytes.starts_with(Utf16BeBom);
        if (std::optional<std::string> decoded = Utf16ToUtf8(bytes.substr(2), bigEndian)) {
            t.hadByteOrderMark = t.wasUtf16 = true;
            t.text = std::move(*decoded);
        } else {
            t.text = std::string(bytes);
        }
    } else {
        t.text = std::string(bytes);
    }
    // A character of code 26 ends a text file, as for the other readers.
    if (const std::size_t eof = t.text.find('\x1A'); eof != std::string::npos) t.text.resize(eof);
    splitLines(t);
    return t;
}

std::string ProblemText(const ReadProblem& p)
{
    if (p.line <= 0) return p.what;
    std::string text = "line " + std::to_string(p.line);
    if (p.field > 0) return text + ", field " + std::to_string(p.field) + " " + p.what;
    return text + ": " + p.what;
}

std::string_view TrimBlanks(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

std::string InfoLine(std::string_view line, std::size_t width)
{
    return FirstCharacters(LineToUtf8(TrimBlanks(line)), width);
}

}  // namespace norvane
