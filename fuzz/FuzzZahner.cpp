// Fuzz target over the reader of Zahner spectrum files (.ism) alone: count, arrays and description
// strings, on any bytes.
#include "SpectrumReadChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    norvane::fuzzing::CheckSpectrumRead(norvane::ZahnerFormat, data, size);
    return 0;
}
