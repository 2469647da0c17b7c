// What every read of a format's reader must leave, refused or not: checked by the fuzz targets of
// single readers, which trap on the first breach.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/SpectrumFormats.h"

namespace norvane::fuzzing {

/// Runs a binary format's recognition and reader on the bytes after the first two (every seed of
/// scripts/run-fuzzers.sh starts with two layout bytes). A refusal must say why; a read must give
/// spectra of equal-length arrays whose points are finite with a frequency above zero.
inline void CheckSpectrumRead(const SpectrumFormat& format, const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The binary readers look at the bytes alone; decoding them as text would only slow the search.
    TextLines text;
    text.bytes = bytes;
    (void)format.recognize(text);
    // The reader runs on what its recognition would turn away too: it checks everything it reads.
    const SpectrumRead r = format.read(text);
    if (r.problem) {
        if (r.problem->what.empty()) __builtin_trap();
        return;
    }
    if (r.file.spectra.empty()) __builtin_trap();
    for (const Spectrum& sweep : r.file.spectra) {
        if (sweep.size() == 0 || sweep.zre.size() != sweep.size() || sweep.zim.size() != sweep.size()) __builtin_trap();
        for (std::size_t k = 0; k < sweep.size(); ++k) {
            if (!(sweep.freq[k] > 0.0) || !std::isfinite(sweep.freq[k])) __builtin_trap();
            if (!std::isfinite(sweep.zre[k]) || !std::isfinite(sweep.zim[k])) __builtin_trap();
        }
    }
}

}  // namespace norvane::fuzzing
