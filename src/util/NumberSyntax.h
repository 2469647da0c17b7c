// The one number syntax of every text-to-number conversion: locale-independent, whole text only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace norvane {

/// Blanks (code 32) in front are skipped; then an optional sign, decimal digits with at most one
/// ".", an optional exponent ("E" or "e", optional sign, at least one digit). Nothing may follow.
/// Fails on an empty text, a lone sign, a trailing blank or any other character. The decimal
/// separator is "." whatever the process locale.
[[nodiscard]] std::optional<double> ParseReal(std::string_view text);

/// The text is a number in some spelling, whether or not the syntax above reads it: a number too
/// large for a double ("1e309"), the words of infinity and NaN in any case and with a sign, a
/// hexadecimal number ("0x1A", "-0X1p3"), or a number with a decimal comma. A cell that holds one
/// is a value the program refuses, not text that names something.
[[nodiscard]] bool SpellsNumber(std::string_view text);

/// Blanks in front skipped, an optional sign, at least one decimal digit, nothing after; fails
/// when the value does not fit 32 bits.
[[nodiscard]] std::optional<std::int32_t> ParseInteger(std::string_view text);

}  // namespace norvane
