// Zahner spectrum file (.ism): a 6-byte tag, the point count less one as a signed 48-bit number,
// five arrays of N values (frequency, |Z|, phase in radians, time, significance), then twelve
// counted strings stored with their letter case inverted, and settings not needed here. Numbers
// are big-endian. One spectrum per file, with the ordinary sign: Z'' = |Z| sin(phase). A sweep
// that began in the middle of the range and went up first keeps only the block from its highest
// to its lowest frequency, so that no frequency is there twice.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "core/Messages.h"
#include "datafiles/BinaryFields.h"
#include "datafiles/SpectrumFormats.h"
#include "util/TextEncoding.h"

namespace norvane {

namespace {

constexpr ByteOrder BE = ByteOrder::big;
/// The tag's sixth byte is FE in measured files, FF in one written by the analysis software.
constexpr std::string_view TagStart{"\0\0\xFF\xFF\xFF", 5};
constexpr std::size_t HeaderSize = 12;
constexpr std::size_t CountAt = 6;
/// Four arrays of doubles and one of 16-bit significances.
constexpr std::uint64_t BytesPerPoint = 34;
constexpr double FreqMin = 1e-7, FreqMax = 1e8;
constexpr std::size_t StringCount = 12;
enum StringIndex : std::size_t { Date, System, Potential, Current, Temperature, TimeWindow, FirstComment };
constexpr std::size_t CommentCount = 4;
constexpr std::size_t KeptStringBytes = 160;

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

struct Arrays {
    std::uint64_t n = 0;
    std::string_view bytes;
    [[nodiscard]] double freq(std::uint64_t k) const { return LoadFloat64(bytes, HeaderSize + 8 * k, BE); }
    [[nodiscard]] double modulus(std::uint64_t k) const { return LoadFloat64(bytes, HeaderSize + 8 * (n + k), BE); }
    [[nodiscard]] double phase(std::uint64_t k) const { return LoadFloat64(bytes, HeaderSize + 8 * (2 * n + k), BE); }
    [[nodiscard]] std::uint64_t metadataAt() const { return HeaderSize + BytesPerPoint * n; }
};

/// Why point k is no point of an impedance spectrum; empty when it is one. Other files of the
/// maker share the tag, and read this way give frequencies far outside any instrument's range.
std::string implausible(const Arrays& a, std::uint64_t k)
{
    const std::string where = "Zahner file is not an impedance spectrum (point " + std::to_string(k + 1) + ": ";
    const double f = a.freq(k), z = a.modulus(k), phi = a.phase(k);
    if (!std::isfinite(f) || f < FreqMin || f > FreqMax) return where + "frequency " + number(f) + " Hz)";
    if (!std::isfinite(z) || z < 0.0) return where + "|Z| " + number(z) + " Ohm)";
    if (!std::isfinite(phi) || std::abs(phi) > 2.0 * std::numbers::pi) return where + "phase " + number(phi) + " rad)";
    return {};
}

/// The stored text with the case of its letters turned back, as UTF-8; only its beginning, since
/// it goes into a description line of 80 characters.
std::string caseRestored(std::string_view stored)
{
    std::string text(stored.substr(0, KeptStringBytes));
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return Windows1252ToUtf8(text);
}

/// The description strings after the arrays, as many as the file holds whole; the rest empty.
std::array<std::string, StringCount> descriptionStrings(const Arrays& a)
{
    std::array<std::string, StringCount> strings;
    std::uint64_t at = a.metadataAt();
    for (std::string& s : strings) {
        if (!Holds(a.bytes, at, 2)) break;
        const std::int64_t length = LoadSigned(a.bytes, at, 2, BE);
        if (length < 0 || !Holds(a.bytes, at + 2, static_cast<std::uint64_t>(length))) break;
        s = caseRestored(a.bytes.substr(at + 2, static_cast<std::size_t>(length)));
        at += 2 + static_cast<std::uint64_t>(length);
    }
    return strings;
}

/// "2025-07-02" from "020725" (day, month, two-digit year); the text as it is otherwise.
std::string dateText(const std::string& ddmmyy)
{
    if (ddmmyy.size() != 6 || !std::all_of(ddmmyy.begin(), ddmmyy.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return ddmmyy;
    const int yy = std::stoi(ddmmyy.substr(4, 2));
    return std::to_string(yy >= 70 ? 1900 + yy : 2000 + yy) + "-" + ddmmyy.substr(2, 2) + "-" + ddmmyy.substr(0, 2);
}

/// "a; b" of the parts that are not empty, each after its label.
std::string joined(std::initializer_list<std::pair<std::string_view, const std::string*>> parts,
                   std::string_view between)
{
    std::string text;
    for (const auto& [label, value] : parts) {
        if (value->empty()) continue;
        if (!text.empty()) text.append(between);
        text.append(label).append(*value);
    }
    return text;
}

void describe(const Arrays& a, SpectrumFile& file)
{
    const std::array<std::string, StringCount> s = descriptionStrings(a);
    const std::string date = dateText(s[Date]);
    file.info[0] = InfoLine(s[System]);
    file.info[1] = InfoLine(joined({{"", &date}, {"", &s[TimeWindow]}}, " "));
    file.info[2] = InfoLine(joined({{"E: ", &s[Potential]}, {"I: ", &s[Current]}, {"T: ", &s[Temperature]}}, "; "));
    file.info[3] = InfoLine(joined({{"", &s[FirstComment]},
                                    {"", &s[FirstComment + 1]},
                                    {"", &s[FirstComment + 2]},
                                    {"", &s[FirstComment + CommentCount - 1]}},
                                   " / "));
    file.info[4] = std::string(msg::ZahnerFileInfo);
}

/// "File holds 75 points; the 20 measured before the sweep reached its highest frequency are left out".
std::string leftOutNote(std::uint64_t n, std::uint64_t before, std::uint64_t after, bool highestFirst)
{
    const auto part = [](std::uint64_t count, std::string_view when, std::string_view edge) {
        return "the " + std::to_string(count) + " measured " + std::string(when) + " the sweep reached its " +
            std::string(edge) + " frequency " + (count == 1 ? "is" : "are") + " left out";
    };
    std::string note = "File holds " + std::to_string(n) + " points";
    if (before > 0) note += "; " + part(before, "before", highestFirst ? "highest" : "lowest");
    if (after > 0) note += "; " + part(after, "after", highestFirst ? "lowest" : "highest");
    return note;
}

bool recognize(const TextLines& t)
{
    const std::string_view b = t.bytes;
    return b.size() >= 6 && b.starts_with(TagStart) && (b[5] == '\xFE' || b[5] == '\xFF');
}

SpectrumRead read(const TextLines& t)
{
    Arrays a;
    a.bytes = t.bytes;
    if (a.bytes.size() < HeaderSize) return Refusal(0, 0, std::string(msg::ZahnerTooShort));
    const std::int64_t last = LoadSigned(a.bytes, CountAt, 6, BE);
    if (last < 0 || static_cast<std::uint64_t>(last) >= (a.bytes.size() - HeaderSize) / BytesPerPoint)
        return Refusal(0, 0,
                       "Zahner spectrum file is cut short (states " + std::to_string(last + 1) + " points, holds " +
                           std::to_string(a.bytes.size()) + " bytes)");
    a.n = static_cast<std::uint64_t>(last) + 1;
    for (std::uint64_t k = 0; k < a.n; ++k)
        if (std::string why = implausible(a, k); !why.empty()) return Refusal(0, 0, std::move(why));
    std::uint64_t highest = 0, lowest = 0;
    for (std::uint64_t k = 1; k < a.n; ++k) {
        if (a.freq(k) > a.freq(highest)) highest = k;
        if (a.freq(k) < a.freq(lowest)) lowest = k;
    }
    const std::uint64_t from = std::min(highest, lowest), to = std::max(highest, lowest);
    SpectrumRead r;
    Spectrum& sweep = r.file.spectra.emplace_back();
    for (std::uint64_t k = from; k <= to; ++k)
        sweep.add(a.freq(k), a.modulus(k) * std::cos(a.phase(k)), a.modulus(k) * std::sin(a.phase(k)));
    if (from > 0 || to + 1 < a.n) r.file.notes.push_back(leftOutNote(a.n, from, a.n - 1 - to, highest < lowest));
    describe(a, r.file);
    return r;
}

}  // namespace

const SpectrumFormat ZahnerFormat{DataFormat::ism, recognize, read};

}  // namespace norvane
