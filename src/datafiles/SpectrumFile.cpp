// Decoding a file's text into lines, and the wording of a reader's refusal.
#include "datafiles/SpectrumFile.h"

#include <algorithm>
#include <cmath>

#include "core/Messages.h"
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
    t.lines.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), end)) + 1);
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
    t.text = bytes;
    if (bytes.starts_with(Utf8Bom)) {
        t.hadByteOrderMark = true;
        t.text = bytes.substr(Utf8Bom.size());
    } else if (bytes.starts_with(Utf16LeBom) || bytes.starts_with(Utf16BeBom)) {
        const bool bigEndian = bytes.starts_with(Utf16BeBom);
        if (std::optional<std::string> decoded = Utf16ToUtf8(bytes.substr(2), bigEndian)) {
            t.hadByteOrderMark = t.wasUtf16 = true;
            t.decoded = std::make_unique<std::string>(std::move(*decoded));
            t.text = *t.decoded;
        }
    }
    // UTF-16 without a byte-order mark: text whose every second byte is zero from the start on.
    const auto zeroAt = [&](std::size_t odd) {
        for (std::size_t i = 0; i + 1 < std::min<std::size_t>(bytes.size(), 64); i += 2)
            if ((bytes[i + odd] == '\0') == (bytes[i + 1 - odd] == '\0') || bytes[i + 1 - odd] == '\0') return false;
        return bytes.size() >= 4;
    };
    if (!t.hadByteOrderMark && bytes.size() % 2 == 0 && (zeroAt(1) || zeroAt(0))) {
        if (std::optional<std::string> decoded = Utf16ToUtf8(bytes, zeroAt(0))) {
            t.wasUtf16 = true;
            t.decoded = std::make_unique<std::string>(std::move(*decoded));
            t.text = *t.decoded;
        }
    }
    // A character of code 26 ends a text file, as for the other readers.
    if (const std::size_t eof = t.text.find('\x1A'); eof != std::string_view::npos) t.text = t.text.substr(0, eof);
    splitLines(t);
    return t;
}

namespace {

/// Frequencies this close, relatively, count as the same frequency: a point measured again, with
/// the jitter of a measured frequency or the rounding of the writer. No sweep steps this finely.
constexpr double SameFrequency = 1e-3;

int stepDirection(double from, double to)
{
    if (std::abs(to - from) <= SameFrequency * std::max(std::abs(from), std::abs(to))) return 0;
    return to > from ? 1 : -1;
}

/// Appends the sweeps of `s` to `out`, moving it whole when it is one sweep. A point at 0 Hz that a
/// reader kept stays where it is and steers no direction (the completion refuses it as a zero
/// frequency).
void splitInto(Spectrum& s, std::vector<Spectrum>& out)
{
    std::vector<std::size_t> starts{0};
    int direction = 0;
    double previous = 0.0;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const double f = s.freq[k];
        if (f != 0.0 && previous != 0.0) {
            const int step = stepDirection(previous, f);
            if (step != 0 && direction != 0 && step != direction) {
                starts.push_back(k);
                direction = 0;
            } else if (step != 0) {
                direction = step;
            }
        }
        if (f != 0.0) previous = f;
    }
    if (s.size() == 0) return;
    if (starts.size() == 1) {
        out.push_back(std::move(s));
        return;
    }
    starts.push_back(s.size());
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        Spectrum sweep;
        const auto from = static_cast<std::ptrdiff_t>(starts[i]);
        const auto to = static_cast<std::ptrdiff_t>(starts[i + 1]);
        sweep.freq.assign(s.freq.begin() + from, s.freq.begin() + to);
        sweep.zre.assign(s.zre.begin() + from, s.zre.begin() + to);
        sweep.zim.assign(s.zim.begin() + from, s.zim.begin() + to);
        if (!s.label.empty()) sweep.label = s.label + ", sweep " + std::to_string(i + 1);
        out.push_back(std::move(sweep));
    }
}

}  // namespace

void SplitSweeps(SpectrumFile& file)
{
    std::vector<Spectrum> sweeps;
    sweeps.reserve(file.spectra.size());
    for (Spectrum& s : file.spectra) splitInto(s, sweeps);
    file.spectra = std::move(sweeps);
}

std::string ProblemText(const ReadProblem& p)
{
    return msg::AtLineField(p.line, p.field, p.what);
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
