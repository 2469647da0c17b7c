// UTF-8 checks and the escaping of text for HTML, SVG and XML pages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvane {

/// Length of the valid UTF-8 sequence starting at s[i] (1 to 4), or 0 when it is not valid
/// (overlong forms, surrogates and values beyond U+10FFFF are not valid).
[[nodiscard]] std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

/// The number of characters of a UTF-8 text as a monospaced font lays them out: each valid
/// sequence counts one, each byte that is no part of one counts one as well.
[[nodiscard]] int Utf8CharacterCount(std::string_view s);

/// Text made safe to stand between tags or inside a quoted attribute: & < > " ' become entities,
/// bytes that are not valid UTF-8 and control characters other than tab, line feed and carriage
/// return become U+FFFD.
[[nodiscard]] std::string EscapeMarkup(std::string_view text);

}  // namespace norvane
