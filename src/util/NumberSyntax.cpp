// Text to number by the program's one syntax, checked here character by character and converted
// with std::from_chars so that the process locale never changes the result.
#include "util/NumberSyntax.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace norvane {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    return text.substr(i);
}

// The shape of a real as validated: where the sign, mantissa and exponent are, and a rough
// decimal magnitude used to tell an underflow from an overflow.
struct RealShape {
    bool negative = false;
    std::string_view body;    // the text after the sign
    long long magnitude = 0;  // decimal exponent of the leading nonzero digit, approximately
    bool allZero = true;
};

std::optional<long long> scanExponent(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        // Saturate: an exponent this large under- or overflows whatever the mantissa is.
        if (value < 100000) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::optional<RealShape> scanReal(std::string_view text)
{
    RealShape shape;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) shape.negative = text[i++] == '-';
    shape.body = text.substr(i);
    bool seenPoint = false;
    int digits = 0;
    long long intDigits = 0;     // significant digits in front of the point
    long long leadingZeros = 0;  // zeros after the point before the first nonzero digit
    for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (!isDigit(c)) return std::nullopt;
        ++digits;
        if (c != '0') shape.allZero = false;
        if (!seenPoint && !shape.allZero) ++intDigits;
        if (seenPoint && shape.allZero) ++leadingZeros;
    }
    if (digits == 0) return std::nullopt;
    long long exponent = 0;
    if (i < text.size()) {
        const auto e = scanExponent(text.substr(i + 1));
        if (!e) return std::nullopt;
        exponent = *e;
    }
    shape.magnitude = exponent + (intDigits > 0 ? intDigits - 1 : -leadingZeros - 1);
    return shape;
}

}  // namespace

std::optional<double> ParseReal(std::string_view text)
{
    const auto shape = scanReal(skipBlanks(text));
    if (!shape) return std::nullopt;
    const double sign = shape->negative ? -1.0 : 1.0;
    if (shape->allZero) return sign * 0.0;
    double value = 0.0;
    const char* first = shape->body.data();
    const char* last = first + shape->body.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent reads as zero; too large is not a number this program can hold.
        if (shape->magnitude < 0) return sign * 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return sign * value;
}

bool SpellsNumber(std::string_view text)
{
    text = skipBlanks(text);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty()) return false;
    // Syntactically a real, whatever its size: an overflow is a number too.
    if (scanReal(text)) return true;
    std::string lower;
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "nan" || lower == "inf" || lower == "infinity" || lower.starts_with("nan(")) return true;
    // Spreadsheets and some instruments write these for an overloaded point.
    if (lower == "1.#inf" || lower == "1.#qnan" || lower == "1.#ind" || lower == "#num!" || lower == "#div/0!")
        return true;
    if (lower.size() > 2 && lower.starts_with("0x")) {
        const std::string_view digits = std::string_view(lower).substr(2);
        return digits.find_first_not_of("0123456789abcdef.p+-") == std::string_view::npos &&
            digits.find_first_of("0123456789abcdef") == 0;
    }
    // A decimal comma in place of the point.
    if (lower.find(',') != std::string::npos && lower.find(',') == lower.rfind(',')) {
        std::string pointed = lower;
        pointed[pointed.find(',')] = '.';
        return scanReal(pointed).has_value();
    }
    return false;
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace norvane
