// Entry fields and delimited data lines turned into numbers, with the warnings a bad entry gets.
#pragma once

#include <string_view>

#include "util/TextHelpers.h"

namespace norvane {

class MessageBoxes;

/// The value of an entry field limited to [lo, hi]; old, after the warning "Invalid entry,\rno
/// changes!", when the text is not a number.
[[nodiscard]] double EntryToReal(std::string_view text, double old, double lo, double hi, MessageBoxes& messages);

/// Converts the wanted fields of a line delimited by tab, "," or ";". On the first field that does
/// not convert: that value becomes 0, the warning "Data Error, Value set to 0" is shown, false.
[[nodiscard]] bool ParseFields(std::string_view line, const WantedFields& wanted, FieldValues& values,
                               MessageBoxes& messages);

}  // namespace norvane
