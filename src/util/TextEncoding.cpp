// Character-set conversions through the C library's iconv, and UTF-8 aware shortening.
#include "util/TextEncoding.h"

#include <iconv.h>

#include <algorithm>

#include <cerrno>

namespace norvane {

namespace {

constexpr std::string_view ReplacementChar = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at text[i], or 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07u;
    } else
        return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

/// An iconv descriptor closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    [[nodiscard]] bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    /// Converts the whole input; on a byte the source set does not define, `onInvalid` decides:
    /// it returns false to give up, or true after appending a replacement, and the byte is skipped.
    template <typename OnInvalid>
    bool convert(std::string_view input, std::string& out, std::size_t skip, OnInvalid onInvalid)
    {
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* o = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t r = iconv(m_cd, &in, &inLeft, &o, &outLeft);
            out.append(buffer, static_cast<std::size_t>(o - buffer));
            if (r != static_cast<std::size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            if (!onInvalid(out)) return false;
            const std::size_t step = std::min(skip, inLeft);
            in += step;
            inLeft -= step;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t m_cd;
};

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    Converter cd("UTF-8", "WINDOWS-1252");
    if (!cd.ok()) {
        // Without the code page every byte above 127 is at least shown as something.
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
            else
                out += ReplacementChar;
        }
        return out;
    }
    (void)cd.convert(text, out, 1, [](std::string& o) {
        o += ReplacementChar;
        return true;
    });
    return out;
}

std::string LineToUtf8(std::string_view line)
{
    if (IsValidUtf8(line)) return std::string(line);
    return Windows1252ToUtf8(line);
}

std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    Converter cd("UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE");
    if (!cd.ok()) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() / 2);
    // An odd trailing byte or a lone surrogate is passed over as one unknown character.
    if (!cd.convert(bytes, out, 2, [](std::string& o) {
            o += ReplacementChar;
            return true;
        }))
        return std::nullopt;
    return out;
}

std::vector<std::size_t> CharacterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    starts.reserve(text.size());
    if (!IsValidUtf8(text)) {
        for (std::size_t i = 0; i < text.size(); ++i) starts.push_back(i);
        return starts;
    }
    for (std::size_t i = 0; i < text.size(); i += sequenceLength(text, i)) starts.push_back(i);
    return starts;
}

std::string FirstCharacters(std::string_view text, std::size_t count)
{
    if (text.size() <= count) return std::string(text);
    // Walked without a table of every character's start: the text may be a line of megabytes.
    if (!IsValidUtf8(text)) return std::string(text.substr(0, count));
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < text.size(); ++n) end += sequenceLength(text, end);
    return std::string(text.substr(0, end));
}

std::size_t CharacterCount(std::string_view text)
{
    return CharacterStarts(text).size();
}

}  // namespace norvane
