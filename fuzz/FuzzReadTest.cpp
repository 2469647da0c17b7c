// Fuzz target over the path a user takes: a file read by the Open command (every reader, the
// layout from the first two bytes), then the KK test run on what was read as norvane-kk runs it,
// with the test kind, the model and the automatic count chosen by the input's length.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzLayout.h"
#include "KKTestChecks.h"
#include "TestPlatform.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "datafiles/OpenCommand.h"
#include "dialogs/TransformSettingsForm.h"
#include "statistics/KKTestRun.h"

namespace {

/// The test settings, as norvane-kk's options would set them before the read: the length of the
/// input picks them, so that each file is tried with several as it is mutated.
void applyTestSettings(norvane::SharedState& s, std::size_t size)
{
    using namespace norvane;
    s.KKTransformKind = static_cast<TKKTransformKind>(size % 3);
    s.TransformMode = (size / 3) % 2 ? TTransformMode::tmAdmittance : TTransformMode::tmImpedance;
    s.AutoNumTau = (size / 6) % 2 != 0;
    s.AddCapacitance = (size / 12) % 2 == 0;
    s.AddInductance = (size / 24) % 2 == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace norvane;
    if (size < 2) return 0;
    auto state = std::make_unique<SharedState>();
    SharedState& s = *state;
    SetInitialValues(s);
    fuzzing::ApplyLayout(s, data[0], data[1]);
    applyTestSettings(s, size);
    testing::TestPlatform tp;
    TransformSettingsForm form1(s, tp.messages);
    std::string contents(reinterpret_cast<const char*>(data) + 2, size - 2);
    const ReadOutcome out =
        OpenDataText(s, tp.platform, form1, "/fuzz/input.dat", std::move(contents),
                     OpenOptions{.writeSettings = false, .spectrum = fuzzing::SpectrumOfLayout(data[1])});
    if (!out.ok) return 0;
    KKTestRequest request = RequestFromSettings(s);
    request.predictions = false;
    if (RunKKTest(s, request) != FitStatus::Fitted) return 0;
    fuzzing::CheckTestReport(s, request);
    return 0;
}
