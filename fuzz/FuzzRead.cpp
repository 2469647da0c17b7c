// Fuzz target over the whole read path: recognition, every reader (the old layouts and today's
// formats, which the dispatcher tries by content) and the completion, with the generic layout and
// the spectrum to read taken from the first two bytes of the input so that all variants are reached.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "TestPlatform.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "datafiles/ResavedFile.h"
#include "datafiles/ResultFile.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/TransformSettingsForm.h"

namespace {

/// Byte 0: bit 0 no count line, bit 1 column heading, bit 2 delimited, bits 3-4 weight mode,
/// bits 5-7 file format. Byte 1: low nibble xor 6 = header lines, bits 4 and 5 fixed bounds,
/// bits 6 and 7 the spectrum to read less one. Two zero bytes give the first-run layout.
void applyLayout(norvane::SharedState& s, std::uint8_t a, std::uint8_t b)
{
    using namespace norvane;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace norvane;
    if (size < 2) return 0;
    auto state = std::make_unique<SharedState>();
    SharedState& s = *state;
    SetInitialValues(s);
    applyLayout(s, data[0], data[1]);
    testing::TestPlatform tp;
    TransformSettingsForm form1(s, tp.messages);
    std::string contents(reinterpret_cast<const char*>(data) + 2, size - 2);
    const int spectrum = 1 + (data[1] >> 6);
    const ReadOutcome out = OpenDataText(s, tp.platform, form1, "/fuzz/input.P01", std::move(contents),
                                         OpenOptions{.writeSettings = false, .spectrum = spectrum});
    if (out.spectrum < 1 || out.spectrum > out.spectrumCount) __builtin_trap();
    if (s.NumPoints > MaxPoints) __builtin_trap();
    if (out.ok) {
        // What the writers would put on disk from the data just read.
        (void)ResultFileText(s);
        (void)ResavedFileText(s);
    }
    return 0;
}
