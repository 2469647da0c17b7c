// The engine and the desktop's commands on the same files: reading a file with ReadSpectra and
// testing it with RunTest gives, bit for bit, what the Open command, the Transform Settings
// dialog, the point commands and "Do K-K transform" leave in the shared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/SystemFile.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/PointCommands.h"
#include "dialogs/TransformSettingsForm.h"
#include "engine/QuietPlatform.h"
#include "engine/ReadSpectra.h"
#include "engine/RunTest.h"
#include "statistics/KKTestRun.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;

struct OptionRow {
    const char* name;
    engine::TestOptions options;
};

// Starts from the default options and lets set change a few fields. A plain function pointer
// accepts only lambdas without captures.
engine::TestOptions With(void (*set)(engine::TestOptions&))
{
    engine::TestOptions o;
    set(o);
    return o;
}

const OptionRow kOptionRows[] = {
    {"Defaults", {}},
    {"Automatic", With([](engine::TestOptions& o) { o.automatic = true; })},
    {"RealToImag", With([](engine::TestOptions& o) { o.test = engine::TestKind::kkRealToImag; })},
    {"Admittance", With([](engine::TestOptions& o) { o.model = engine::Model::admittance; })},
    {"Range", With([](engine::TestOptions& o) {
         o.fmin = 1.0;
         o.fmax = 1000.0;
     })},
    {"FixedCountNoTerms", With([](engine::TestOptions& o) {
         o.numTau = 12;
         o.capacitance = o.inductance = false;
     })},
    {"ExcludedAndDensity", With([](engine::TestOptions& o) {
         o.excludeFrequencies = {10.0, 1000.0};
         o.tauPerDecade = 5.0;
     })},
};

// The shortest text that reads back as exactly x, as a user could type it.
std::string FormatRealExactly(double x)
{
    // 32 characters are enough: the shortest exact text of a double takes at most 24, as in
    // -1.7976931348623157e+308. to_chars writes no terminating zero, so the string is built from
    // the start and the returned end pointer.
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

/// The desktop's way: the Open command, the dialog's fields, the point commands, the test.
struct DesktopRun {
    std::unique_ptr<SharedState> s = std::make_unique<SharedState>();
    bool read = false;
    bool tested = false;
};

DesktopRun RunOnDesktop(const std::string& path, const engine::TestOptions& o)
{
    DesktopRun run;
    SharedState& s = *run.s;
    SetInitialValues(s);
    engine::BatchPlatform platform;
    TransformSettingsForm form(s, platform.messages);
    // The options go in after SetInitialValues so that they replace its values;
    // RequestFromSettings later turns the state into the test request.
    s.TransformMode = o.model == engine::Model::admittance ? TTransformMode::tmAdmittance : TTransformMode::tmImpedance;
    s.TauPerDecade = o.tauPerDecade;
    s.AddCapacitance = o.capacitance;
    s.AddInductance = o.inductance;
    s.KKTransformKind = o.test;
    s.AutoNumTau = o.automatic;
    s.MuCrit = o.muCrit;
    run.read = OpenDataFile(s, platform.platform(), form, path, OpenOptions{.writeSettings = false}).ok;
    if (!run.read) return run;
    // The mark is taken after opening, so only messages raised by the frequency fields count. Any
    // such message ends the run untested, and the engine must then return an error for the same
    // options.
    const std::size_t mark = platform.messages.mark();
    if (o.fmin) {
        // The limit passes through text as if typed, so it must read back to the same double or
        // the exact comparison could fail.
        form.setEdit2Text(FormatRealExactly(*o.fmin));
        form.Edit2Exit();
    }
    if (o.fmax) {
        form.setEdit3Text(FormatRealExactly(*o.fmax));
        form.Edit3Exit();
    }
    if (!platform.messages.since(mark).empty()) return run;
    if (o.numTau) form.setSpinEdit1Value(*o.numTau);
    // Point indices start at 1 and a result of 0 sets nothing. Two frequencies nearest to one
    // point just set the same mark again.
    for (const double f : o.excludeFrequencies)
        if (const std::uint16_t i = NearestPointByFrequency(s, f)) s.Excluded[i] = 1;
    KKTestRequest request = RequestFromSettings(s);
    request.predictions = o.predictionRatio;
    run.tested = RunKKTest(s, request) == FitStatus::Fitted;
    return run;
}

std::vector<fs::path> InputFiles()
{
    std::vector<fs::path> files;
    for (const fs::path& dir : {fs::path(NORVANE_CORPUS_DIR), fs::path(NORVANE_SOURCE_DIR) / "examples"}) {
        // With an error code, a missing folder gives an empty listing instead of an exception.
        // Directory order is unspecified, hence the sort below.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class EngineAgreement : public ::testing::TestWithParam<OptionRow> {};

// Comparison is exact, with no tolerance. The ASSERTs on first and last leave this helper early,
// because the loop only makes sense when both sides cover the same points.
void ExpectSameTest(const engine::TestResult& r, const SharedState& s, const std::string& name)
{
    ASSERT_EQ(r.first, s.FitFirst) << name;
    ASSERT_EQ(r.last, s.FitLast) << name;
    EXPECT_EQ(r.points, s.NumPoints) << name;
    EXPECT_EQ(r.summary.numTau, s.NumTau) << name;
    EXPECT_EQ(r.chiSq, s.ChiSq) << name;
    EXPECT_EQ(r.summary, s.KKSummary) << name;
    for (int i = r.first; i <= r.last; ++i) {
        // The engine's vectors start at 0 with the first tested point, the state's arrays at 1
        // with the first point of the file: with first at 3, point 5 is element 2.
        const auto m = static_cast<std::size_t>(i - r.first);
        EXPECT_EQ(r.frequency[m], s.FreqData[i]) << name << " point " << i;
        EXPECT_EQ(r.measured[m], std::complex<double>(s.ZReData[i], s.ZImData[i])) << name << " point " << i;
        EXPECT_EQ(r.model[m], std::complex<double>(s.FitRe[i], s.FitIm[i])) << name << " point " << i;
        EXPECT_EQ(r.excluded[m], s.Excluded[i]) << name << " point " << i;
    }
}

TEST_P(EngineAgreement, EveryFileGivesTheDesktopsNumbers)
{
    const std::vector<fs::path> files = InputFiles();
    if (files.size() < 3) GTEST_SKIP() << "no corpus folder at " << NORVANE_CORPUS_DIR;
    int tested = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const DesktopRun desktop = RunOnDesktop(file.string(), GetParam().options);
        const Expected<engine::FileSpectra> read = engine::ReadSpectra(file.string());
        // Only the first spectrum is compared. Both sides must also agree on refusal: a file
        // neither can read is passed over, and so is one where both fail the test.
        ASSERT_EQ(read.ok() && read->spectra.front().ok(), desktop.read) << name << ": " << read.error();
        if (!desktop.read) continue;
        const Expected<engine::TestResult> result = engine::RunTest(*read->spectra.front(), GetParam().options);
        ASSERT_EQ(result.ok(), desktop.tested) << name << ": " << result.error();
        if (!result) continue;
        ExpectSameTest(*result, *desktop.s, name);
        ++tested;
    }
    // Without this the test could pass with every file refused by both sides; at least four must
    // be fitted.
    EXPECT_GT(tested, 3);
}

INSTANTIATE_TEST_SUITE_P(Options, EngineAgreement, ::testing::ValuesIn(kOptionRows),
                         [](const ::testing::TestParamInfo<OptionRow>& info) { return info.param.name; });

}  // namespace
}  // namespace norvane
