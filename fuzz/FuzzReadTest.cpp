// Fuzz target over the paths a user takes: a file read by the desktop's Open command (every
// reader, the layout from the first two bytes), then the KK test run on what was read, with the
// test kind, the model and the automatic count chosen by the input's length; and the same bytes
// read and tested by the engine, as norvane-kk and the Python module do, every spectrum of them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzLayout.h"
#include "KKTestChecks.h"
#include "TestPlatform.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/TransformSettingsForm.h"
#include "engine/ReadSpectra.h"
#include "engine/RunTest.h"
#include "engine/StateOfSpectrum.h"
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

/// The engine's read and test of every spectrum, with the options the same bytes choose: a
/// result must state an answer, and its arrays must cover the test range.
void engineRound(const norvane::SharedState& s, std::string_view bytes, std::size_t size)
{
    using namespace norvane;
    const auto read = engine::ReadSpectraBytes(bytes, "/fuzz/input.dat", engine::LayoutOf(s.SystemSettings));
    if (!read) return;
    engine::TestOptions options;
    options.test = static_cast<TKKTransformKind>(size % 3);
    options.model = (size / 3) % 2 ? engine::Model::admittance : engine::Model::impedance;
    options.automatic = (size / 6) % 2 != 0;
    options.capacitance = (size / 12) % 2 == 0;
    options.inductance = (size / 24) % 2 == 0;
    for (const auto& spectrum : read->spectra) {
        if (!spectrum) continue;
        const auto result = engine::RunTest(*spectrum, options);
        if (!result) continue;
        const engine::TestResult& r = *result;
        const std::size_t range = static_cast<std::size_t>(r.last - r.first + 1);
        if (r.first < 1 || r.last > r.points || r.frequency.size() != range || r.residualRe.size() != range)
            __builtin_trap();
        if (r.summary.verdict == TVerdict::vdNone || !(r.summary.noisePct >= 0.0)) __builtin_trap();
        if (r.summary.verdict == TVerdict::vdUndetermined && r.summary.reason.empty()) __builtin_trap();
    }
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
    engineRound(s, contents, size);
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
