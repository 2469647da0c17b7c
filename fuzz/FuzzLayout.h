// The generic layout and the spectrum to read, taken from the first two bytes of a fuzz input, so
// that one seed file (two layout bytes, then a file's bytes) serves every target that reads files.
#pragma once

#include <cstdint>

#include "core/SharedState.h"

namespace norvane::fuzzing {

/// Byte 0: bit 0 no count line, bit 1 column heading, bit 2 delimited, bits 3-4 weight mode,
/// bits 5-7 file format. Byte 1: low nibble xor 6 = header lines, bits 4 and 5 fixed bounds,
/// bits 6 and 7 the spectrum to read less one. Two zero bytes give the first-run layout.
inline void ApplyLayout(SharedState& s, std::uint8_t a, std::uint8_t b)
{
    TSystemSettings& t = s.SystemSettings;
    t.HasPointCount = !(a & 1);
    t.HasColumnHeading = (a & 2) != 0;
    t.SpaceDelimited = !(a & 4);
    t.WeightMode = static_cast<TWeightMode>(((a >> 3) & 3) % 3);
    t.FileFormat = static_cast<TRepresentation>(((a >> 5) & 7) % 6);
    t.HeaderLines = (b & 15) ^ 6;
    s.FreqMinFixed = (b & 16) != 0;
    s.FreqMaxFixed = (b & 32) != 0;
    s.FixedFreqMin = 1.0;
    s.FixedFreqMax = 1e4;
}

/// The spectrum of the file the second byte asks for (1-based).
inline int SpectrumOfLayout(std::uint8_t b)
{
    return 1 + (b >> 6);
}

}  // namespace norvane::fuzzing
