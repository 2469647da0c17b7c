// Fuzz target over the reader of EC-Lab binary data files (.mpr) alone: module chain, data module
// layouts, column lists and rows, on any bytes.
#include "SpectrumReadChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    norvane::fuzzing::CheckSpectrumRead(norvane::EcLabBinaryFormat, data, size);
    return 0;
}
