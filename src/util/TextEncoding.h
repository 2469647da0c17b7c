// Character sets of the text in data files: UTF-8 kept as it is, an 8-bit Windows code page turned
// into UTF-8, UTF-16 decoded, and texts shortened by characters rather than bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvane {

/// The text is well-formed UTF-8 (plain ASCII is).
[[nodiscard]] bool IsValidUtf8(std::string_view text);

/// Bytes of Windows code page 1252 as UTF-8; the five bytes the code page leaves undefined become
/// U+FFFD.
[[nodiscard]] std::string Windows1252ToUtf8(std::string_view text);

/// A description line as UTF-8: valid UTF-8 stays as it is, anything else is read as Windows-1252.
[[nodiscard]] std::string LineToUtf8(std::string_view line);

/// UTF-16 (little- or big-endian, without its byte-order mark) as UTF-8; empty when the bytes are
/// not UTF-16.
[[nodiscard]] std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian);

/// Byte offsets at which the characters of the text begin: those of UTF-8 when the text is valid
/// UTF-8, otherwise every byte (an 8-bit code page has one byte per character).
[[nodiscard]] std::vector<std::size_t> CharacterStarts(std::string_view text);

/// The first `count` characters of the text, never cut inside a UTF-8 sequence.
[[nodiscard]] std::string FirstCharacters(std::string_view text, std::size_t count);

/// The number of characters in the sense of CharacterStarts.
[[nodiscard]] std::size_t CharacterCount(std::string_view text);

}  // namespace norvane
