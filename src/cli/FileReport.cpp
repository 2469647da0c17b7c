// Table and JSON forms of a file's report.
#include "cli/FileReport.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include <nlohmann/json.hpp>

#include "util/Utf8Text.h"

namespace norvane::cli {

namespace {

/// One column of the table and key of the JSON lines: a text, a name (the table escapes its
/// control characters), a whole number or a real.
using ColumnValue = std::variant<std::string, std::int64_t, double>;
struct Column {
    std::string_view key;
    bool printable;
    ColumnValue (*value)(const FileReport&);
};

std::string testName(const FileReport& r)
{
    return std::string(engine::TestKindNames.at(static_cast<std::size_t>(r.summary.kind)));
}
std::string verdictName(const FileReport& r)
{
    return std::string(VerdictNames.at(static_cast<std::size_t>(r.summary.verdict)));
}

// The columns of a tested file, in their order: the one table of the table lines and the JSON.
const Column kColumns[] = {
    {"file", true, [](const FileReport& r) -> ColumnValue { return r.file; }},
    {"format", false, [](const FileReport& r) -> ColumnValue { return r.format; }},
    {"points", false, [](const FileReport& r) -> ColumnValue { return std::int64_t{r.points}; }},
    {"fit_first", false, [](const FileReport& r) -> ColumnValue { return std::int64_t{r.fitFirst}; }},
    {"fit_last", false, [](const FileReport& r) -> ColumnValue { return std::int64_t{r.fitLast}; }},
    {"num_tau", false, [](const FileReport& r) -> ColumnValue { return std::int64_t{r.numTau}; }},
    {"chi_sq", false, [](const FileReport& r) -> ColumnValue { return r.chiSq; }},
    {"max_abs_rel_re", false, [](const FileReport& r) -> ColumnValue { return r.maxAbsRelRe; }},
    {"max_abs_rel_im", false, [](const FileReport& r) -> ColumnValue { return r.maxAbsRelIm; }},
    {"spectrum", false, [](const FileReport& r) -> ColumnValue { return std::int64_t{r.spectrum}; }},
    {"test", false, [](const FileReport& r) -> ColumnValue { return testName(r); }},
    {"mu", false, [](const FileReport& r) -> ColumnValue { return r.summary.mu; }},
    {"noise_pct", false, [](const FileReport& r) -> ColumnValue { return r.summary.noisePct; }},
    {"verdict", false, [](const FileReport& r) -> ColumnValue { return verdictName(r); }},
    {"verdict_tau", false, [](const FileReport& r) -> ColumnValue { return std::int64_t{r.summary.verdictTau}; }},
    {"reason", true, [](const FileReport& r) -> ColumnValue { return r.summary.reason; }},
};

std::string tableField(const Column& column, const FileReport& r)
{
    const ColumnValue v = column.value(r);
    if (const auto* text = std::get_if<std::string>(&v)) return column.printable ? PrintableName(*text) : *text;
    if (const auto* whole = std::get_if<std::int64_t>(&v)) return std::to_string(*whole);
    return FormatReal(std::get<double>(v));
}

nlohmann::ordered_json jsonValue(const ColumnValue& v)
{
    if (const auto* text = std::get_if<std::string>(&v)) return ValidUtf8(*text);
    if (const auto* whole = std::get_if<std::int64_t>(&v)) return *whole;
    const double x = std::get<double>(v);
    // Reals that are not finite have no JSON number.
    return std::isfinite(x) ? nlohmann::ordered_json(x) : nlohmann::ordered_json(nullptr);
}

// nlohmann-json's text of a value; the replacement never applies to text that ValidUtf8 made.
std::string dumped(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// One line of an object of strings, whole numbers, reals and nulls: nlohmann-json escapes the
// strings; the reals keep the 17 significant digits of the table, which its own writer would
// shorten.
std::string jsonText(const nlohmann::ordered_json& value)
{
    if (value.is_object()) {
        std::string line = "{";
        for (const auto& [key, item] : value.items()) {
            if (line.size() > 1) line += ',';
            line += dumped(key) + ":" + jsonText(item);
        }
        return line + "}";
    }
    if (value.is_number_float()) return FormatReal(value.get<double>());
    return dumped(value);
}

}  // namespace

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
    for (const Column& column : kColumns) {
        if (!line.empty()) line += '\t';
        line += column.key;
    }
    return line;
}

std::string TableLine(const FileReport& r)
{
    std::string line;
    for (const Column& column : kColumns) {
        if (&column != &kColumns[0]) line += '\t';
        line += tableField(column, r);
    }
    return line;
}

std::string JsonLine(const FileReport& r)
{
    nlohmann::ordered_json object;
    if (!r.ok) {
        object["file"] = ValidUtf8(r.file);
        object["error"] = ValidUtf8(r.error);
        if (r.spectrumCount > 1) object["spectrum"] = r.spectrum;
        return jsonText(object);
    }
    for (const Column& column : kColumns) object[std::string(column.key)] = jsonValue(column.value(r));
    return jsonText(object);
}

std::string JsonString(std::string_view text)
{
    return dumped(ValidUtf8(text));
}

std::string ValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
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
            hex(static_cast<unsigned char>(name[++i]));
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string ErrorLine(std::string_view file, std::string_view message)
{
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
