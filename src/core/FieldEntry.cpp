// Entry fields and delimited data lines turned into numbers, with the warnings a bad entry gets.
#include "core/FieldEntry.h"

#include "core/Messages.h"
#include "core/Platform.h"
#include "core/SharedState.h"
#include "util/NumberSyntax.h"
#include "util/NumericHelpers.h"

namespace norvane {

// Both functions convert text with ParseReal and warn through messages when it fails. A single
// entry then keeps its old value, returned without limiting it to the range, while a line stops at
// its first bad field.
double EntryToReal(std::string_view text, double old, double lo, double hi, MessageBoxes& messages)
{
    const auto value = ParseReal(text);
    if (!value) {
        messages.warn(msg::InvalidEntry);
        return old;
    }
    return ClampReal(*value, lo, hi);
}

bool ParseFields(std::string_view line, const WantedFields& wanted, FieldValues& values, MessageBoxes& messages)
{
    std::size_t k = 1;
    // With wanted 2, 4, 0 the line "5;7;;9" puts 7 in values[1] and 9 in values[2].
    std::size_t pos = 0;
    bool pastEnd = false;  // every field from here on is empty
    for (int field = 1; field <= 10; ++field) {
        if (k > wanted.size() || wanted[k - 1] == 0) return true;
        std::string_view text;
        if (!pastEnd) {
            const std::size_t end = line.find_first_of(Delimiters, pos);
            text = line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pastEnd = end == std::string_view::npos;
            pos = pastEnd ? line.size() : end + 1;
        }
        // Fields pass only once, so wanted numbers must ascend; a smaller one later never matches,
        // and its value stays unchanged.
        if (field != wanted[k - 1]) continue;
        const auto value = ParseReal(text);
        if (!value) {
            values[k] = 0.0;
            messages.warn(msg::ValueSetToZero);
            return false;
        }
        values[k] = *value;
        ++k;
    }
    return true;
}

}  // namespace norvane
