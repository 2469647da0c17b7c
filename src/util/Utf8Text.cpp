// UTF-8 sequence lengths and markup escaping.
#include "util/Utf8Text.h"

namespace norvane {

// Checks one UTF-8 sequence at a time; both the escaping and the counting of text rest on that
// check. The two callers walk the text from byte 0, advance by the returned length and take a
// length of 0 as a single bad byte, so they reach the end of malformed text too. The start index
// must lie inside the text, because its byte is read before the bounds check.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07;
    } else
        return 0;
    // Has to come before the loop, which reads the continuation bytes without a bounds check of
    // its own.
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The bytes C0 80 carry the code 0, below the two-byte minimum of 0x80, and are refused here.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

std::string EscapeMarkup(std::string_view text)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            // A cut-off E2 82 gives two replacements, one for each byte.
            out += replacement;
            ++i;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // XML 1.0 allows no other control characters, not even as references.
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                out += replacement;
            else
                out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

int Utf8CharacterCount(std::string_view s)
{
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        const std::size_t length = Utf8SequenceLength(s, i);
        i += length == 0 ? 1 : length;
    }
    return count;
}

}  // namespace norvane
