// Table and JSON forms of a file's report.
#include "cli/FileReport.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "util/Utf8Text.h"

namespace norvane::cli {

namespace {

// Turns one FileReport into text: a tab-separated table line, a one-line JSON object, or a message
// for a file that failed. The columns are tied together by position alone, so kKeys, the fields of
// TableLine and the values of JsonLine must keep the same order and count, and a new column goes
// into all three. JsonLine loops over kKeys, so a shorter values array would be read past its end.
// File names, reasons and messages go through PrintableName or JsonString, which keep each output
// on one line.
constexpr std::string_view kKeys[] = {
    "file",           "format",   "points", "fit_first", "fit_last",  "num_tau", "chi_sq",      "max_abs_rel_re",
    "max_abs_rel_im", "spectrum", "test",   "mu",        "noise_pct", "verdict", "verdict_tau", "reason"};

// The kind is the index into TestKindNames; at() throws std::out_of_range for a kind without a
// name there.
std::string_view testName(const FileReport& r)
{
    return TestKindNames.at(static_cast<std::size_t>(r.summary.kind));
}
std::string_view verdictName(const FileReport& r)
{
    return VerdictNames.at(static_cast<std::size_t>(r.summary.verdict));
}

// JSON has no literal for NaN or infinity, so these become null, while the table prints them as
// words.
std::string jsonReal(double x)
{
    return std::isfinite(x) ? FormatReal(x) : std::string("null");
}

}  // namespace

// 17 significant digits are enough to read back the same double, at the price of forms such as
// 0.10000000000000001 for 0.1. std::to_chars ignores the locale, so the decimal separator stays a
// point. Sign, 17 digits, point and exponent fit well within the 64 bytes.
std::string FormatReal(double x)
{
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

std::string TableHeader()
{
    std::string line;
    for (std::string_view key : kKeys) {
        // An empty line can stand for "first column" here because every key has text; TableLine
        // cannot rely on that.
        if (!line.empty()) line += '\t';
        line += key;
    }
    return line;
}

std::string TableLine(const FileReport& r)
{
    const std::string fields[] = {PrintableName(r.file),
                                  r.format,
                                  std::to_string(r.points),
                                  std::to_string(r.fitFirst),
                                  std::to_string(r.fitLast),
                                  std::to_string(r.numTau),
                                  FormatReal(r.chiSq),
                                  FormatReal(r.maxAbsRelRe),
                                  FormatReal(r.maxAbsRelIm),
                                  std::to_string(r.spectrum),
                                  std::string(testName(r)),
                                  FormatReal(r.summary.mu),
                                  FormatReal(r.summary.noisePct),
                                  std::string(verdictName(r)),
                                  std::to_string(r.summary.verdictTau),
                                  PrintableName(r.summary.reason)};
    std::string line;
    for (const std::string& field : fields) {
        // Compares addresses instead of testing for an empty line: if the leading fields were
        // empty, that test would drop their tabs and shift the later columns to the left.
        if (&field != &fields[0]) line += '\t';
        line += field;
    }
    return line;
}

std::string JsonLine(const FileReport& r)
{
    if (!r.ok) {
        // The spectrum number is added only when the file holds several, since the file name alone
        // is then ambiguous.
        const std::string spectrum = r.spectrumCount > 1 ? ",\"spectrum\":" + std::to_string(r.spectrum) : "";
        return "{\"file\":" + JsonString(r.file) + ",\"error\":" + JsonString(r.error) + spectrum + "}";
    }
    const std::string values[] = {JsonString(r.file),
                                  JsonString(r.format),
                                  std::to_string(r.points),
                                  std::to_string(r.fitFirst),
                                  std::to_string(r.fitLast),
                                  std::to_string(r.numTau),
                                  jsonReal(r.chiSq),
                                  jsonReal(r.maxAbsRelRe),
                                  jsonReal(r.maxAbsRelIm),
                                  std::to_string(r.spectrum),
                                  JsonString(testName(r)),
                                  jsonReal(r.summary.mu),
                                  jsonReal(r.summary.noisePct),
                                  JsonString(verdictName(r)),
                                  std::to_string(r.summary.verdictTau),
                                  JsonString(r.summary.reason)};
    std::string line = "{";
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        if (k > 0) line += ',';
        line += '"';
        line += kKeys[k];
        line += "\":";
        line += values[k];
    }
    return line + "}";
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        // Length 0 marks a byte that starts no valid sequence. Only this one byte is replaced, by
        // U+FFFD written in UTF-8, and reading resumes at the next byte, so valid text after it is
        // kept.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out + "\"";
}

std::string PrintableName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    const auto hex = [&out](unsigned char c) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
        out += escape;
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The two-byte case must be tested before the last branch, which copies bytes unchanged:
        // C2 9B is written as \xc2\x9b, while C2 A0 (no-break space) is copied as it is.
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
            hex(c);
        else if (c == 0xc2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
            // U+0080..U+009F: terminals read some of them as the start of a control sequence.
            hex(c);
            // The increment consumes the second byte of the pair, so the loop does not handle it
            // again.
            hex(static_cast<unsigned char>(name[++i]));
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string ErrorLine(std::string_view file, std::string_view message)
{
    // Line breaks turn into blanks before PrintableName runs, which would otherwise show them as
    // \r or \n.
    std::string text(message);
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    // The message may quote the file's own bytes or name an output: no control character gets through.
    return PrintableName(file) + ": " + PrintableName(text);
}

std::string ErrorLine(const FileReport& report, std::string_view message)
{
    if (report.spectrumCount <= 1) return ErrorLine(report.file, message);
    return ErrorLine(report.file, "spectrum " + std::to_string(report.spectrum) + ": " + std::string(message));
}

}  // namespace norvane::cli
