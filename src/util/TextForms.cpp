// Fixed-width texts of numbers, formed with std::to_chars so that no locale can change them.
#include "util/TextForms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace norvane {

namespace {

std::string padLeft(std::string text, int width)
{
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

}  // namespace

std::string ExpText(int n, double x)
{
    if (n < 8) n = 8;
    if (std::isnan(x) || std::isinf(x)) return padLeft(std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF"), n);
    if (std::fabs(x) < 1e-99) x = 0.0;
    const int decimals = n - 7;
    // to_chars rounds the binary value to nearest at the last digit and carries into the exponent.
    std::string buffer(static_cast<std::size_t>(n) + 16, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                      std::chars_format::scientific, decimals);
    const std::string_view formed(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = formed.find('e');
    const std::string_view mantissa = formed.substr(0, e);
    const int exponent = std::atoi(std::string(formed.substr(e + 1)).c_str());
    // Exponents of 100 and more keep only their two lowest digits, as the fixed width demands.
    const int shown = std::abs(exponent) % 100;
    std::string text;
    text.reserve(static_cast<std::size_t>(n));
    text += x < 0.0 ? '-' : ' ';
    text += mantissa;
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    text += static_cast<char>('0' + shown / 10);
    text += static_cast<char>('0' + shown % 10);
    return text;
}

std::string FixText(int w, int d, double x)
{
    if (d < 0) d = 0;
    if (d > 60) d = 60;              // beyond any double's precision; keeps the text within the buffer
    if (x == 0.0) x = 0.0;           // a negative zero is written without its sign
    std::array<char, 400> buffer{};  // 309 integer digits, the point and 60 decimals fit
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, d);
    return padLeft(std::string(buffer.data(), result.ptr), w);
}

std::string ReadableText(double x, int decimals, int significant)
{
    constexpr int MostDecimals = 12;
    const auto unpadded = [](const std::string& text) { return text.substr(text.find_first_not_of(' ')); };
    if (!std::isfinite(x)) return unpadded(ExpText(9, x));
    if (x == 0.0) return FixText(1, decimals, 0.0);
    // The decimals at which the leading digit and the ones after it show.
    const int leading = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    int d = std::max(decimals, significant - 1 - leading);
    if (d > MostDecimals) return unpadded(ExpText(9, x));
    // Rounding may carry into a new leading digit (0.000996 to 0.0010): one decimal fewer then.
    const double rounded = std::round(std::fabs(x) * std::pow(10.0, d));
    if (d > decimals && rounded >= std::pow(10.0, significant)) --d;
    return FixText(1, d, x);
}

std::string IntText(long long i, int w)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), i);
    return padLeft(std::string(buffer.data(), result.ptr), w);
}

std::string FrequencyText(double f)
{
    struct Prefix {
        double scale;
        const char* unit;
    };
    constexpr Prefix prefixes[] = {{1e9, "GHz"}, {1e6, "MHz"},  {1e3, "kHz"},
                                   {1.0, "Hz"},  {1e-3, "mHz"}, {1e-6, "\xC2\xB5Hz"}};
    const double magnitude = std::fabs(f);
    const Prefix* chosen = &prefixes[3];
    if (std::isfinite(magnitude) && magnitude > 0.0) {
        chosen = &prefixes[std::size(prefixes) - 1];
        for (const Prefix& p : prefixes) {
            // 999.95 Hz rounds to "1000 Hz" in four digits; it reads as 1 kHz.
            if (magnitude >= p.scale * 0.99995) {
                chosen = &p;
                break;
            }
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.4g %s", f / chosen->scale, chosen->unit);
    return text;
}

}  // namespace norvane
