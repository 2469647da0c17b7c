// The table of today's formats in the order the dispatcher tries them, and helpers the readers share.
#include <array>

#include "datafiles/SpectrumFormats.h"

namespace norvane {

namespace {

// Each signature is unmistakable on its own, so their order only decides which reader speaks
// first; the cheap first-line tests come before the ones that look further into the file.
constexpr std::array<const SpectrumFormat*, 8> kSignatureFormats = {
    &BiologicFormat, &GamryFormat, &VersaStudioFormat, &ZplotwVariantFormat, &PalmsensFormat, &IviumFormat,
    &EcLabBinaryFormat, &ZahnerFormat,
};

// A heading that names the columns is better evidence than numbers alone.
constexpr std::array<const SpectrumFormat*, 2> kFallbackFormats = {&DelimitedFormat, &ColumnsFormat};

}  // namespace

std::span<const SpectrumFormat* const> SignatureFormats() { return kSignatureFormats; }
std::span<const SpectrumFormat* const> FallbackFormats() { return kFallbackFormats; }

std::size_t FindLineStarting(const TextLines& text, std::string_view prefix, std::size_t from)
{
    for (std::size_t i = from; i < text.lines.size(); ++i)
        if (TrimBlanks(text.lines[i]).starts_with(prefix)) return i;
    return text.lines.size();
}

void FillInfoFromKeys(const TextLines& text, std::size_t end, std::initializer_list<std::string_view> keys,
                      std::string_view label, SpectrumFile& file)
{
    std::size_t k = 0;
    for (std::string_view key : keys) {
        if (k >= 4) break;
        const std::size_t at = FindLineStarting(text, key);
        file.info[k++] = at < end ? InfoLine(text.lines[at]) : std::string();
    }
    while (k < 4) file.info[k++].clear();
    file.info[4] = std::string(label);
}

}  // namespace norvane
