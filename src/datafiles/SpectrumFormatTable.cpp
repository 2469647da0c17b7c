// Helpers the readers of today's formats share; the order they are tried in stands in the
// dispatcher's table (FormatDispatch.cpp).
#include "datafiles/SpectrumFormats.h"

namespace norvane {

std::size_t FindLineStarting(const TextLines& text, std::string_view prefix, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < text.lines.size() && i < to; ++i)
        if (TrimBlanks(text.lines[i]).starts_with(prefix)) return i;
    return text.lines.size();
}

void FillInfoFromKeys(const TextLines& text, std::size_t end, std::initializer_list<std::string_view> keys,
                      std::string_view label, SpectrumFile& file)
{
    std::size_t k = 0;
    for (std::string_view key : keys) {
        if (k >= 4) break;
        const std::size_t at = FindLineStarting(text, key, 0, end);
        file.info[k++] = at < end ? InfoLine(text.lines[at]) : std::string();
    }
    while (k < 4) file.info[k++].clear();
    file.info[4] = std::string(label);
}

}  // namespace norvane
