// Table and JSON forms of a file's report.
#include "cli/FileReport.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/ResultColumns.h"
#include "util/Utf8Text.h"

namespace norvane::cli {

namespace {

using engine::ColumnValue;
using engine::ResultColumn;

// What the columns show of a tested file.
engine::ResultRow rowOf(const FileReport& r)
{
    return {r.file,  r.format,      r.points,      r.fitFirst, r.fitLast, r.numTau,
            r.chiSq, r.maxAbsRelRe, r.maxAbsRelIm, r.spectrum, r.summary};
}

std::string tableField(const ResultColumn& column, const engine::ResultRow& r)
{
    const ColumnValue v = column.value(r);
    if (const auto* text = std::get_if<std::string>(&v)) return column.outsideText ? PrintableName(*text) : *text;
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
    for (const ResultColumn& column : engine::ResultColumns()) {
        if (!line.empty()) line += '\t';
        line += column.key;
    }
    return line;
}

std::string TableLine(const FileReport& r)
{
    const engine::ResultRow row = rowOf(r);
    std::string line;
    for (const ResultColumn& column : engine::ResultColumns()) {
        if (&column != &engine::ResultColumns().front()) line += '\t';
        line += tableField(column, row);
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
    const engine::ResultRow row = rowOf(r);
    for (const ResultColumn& column : engine::ResultColumns())
        object[std::string(column.key)] = jsonValue(column.value(row));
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
