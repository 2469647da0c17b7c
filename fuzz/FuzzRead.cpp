// Fuzz target over the whole read path: recognition, every reader (the old layouts and today's
// formats, which the dispatcher tries by content) and the completion, with the generic layout and
// the spectrum to read taken from the first two bytes of the input so that all variants are reached.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzLayout.h"
#include "TestPlatform.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "datafiles/ResavedFile.h"
#include "datafiles/ResultFile.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/TransformSettingsForm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace norvane;
    if (size < 2) return 0;
    auto state = std::make_unique<SharedState>();
    SharedState& s = *state;
    SetInitialValues(s);
    fuzzing::ApplyLayout(s, data[0], data[1]);
    testing::TestPlatform tp;
    TransformSettingsForm form1(s, tp.messages);
    std::string contents(reinterpret_cast<const char*>(data) + 2, size - 2);
    const int spectrum = fuzzing::SpectrumOfLayout(data[1]);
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
