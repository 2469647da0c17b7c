// Tests of the KK test command and of the time transform: what is shown, stored and written.
#include "dialogs/KKTestCommand.h"

#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "TestPlatform.h"
#include "core/Messages.h"
#include "kk/TimeTransform.h"
#include "statistics/StatusVerdict.h"
#include "util/TextForms.h"

namespace norvane {
namespace {

using testing::RecordingCanvas;
using testing::TestPlatform;

/// 25 points of a resistance in series with an RC element, 1 Hz to 100 kHz, all selected.
std::unique_ptr<SharedState> RcSpectrum()
{
    // The arrays are filled from index 1, so point p sits at FreqData[p] and slot 0 carries no
    // data. FitFirst and FitLast below use the same numbering.
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 25;
    for (int p = 1; p <= 25; ++p) {
        // 24 steps at 4.8 per decade make exactly five decades: p = 1 gives 1 Hz and p = 25 gives
        // 10^(24/4.8) = 1e5 Hz.
        const double f = std::pow(10.0, (p - 1) / 4.8);
        // The product f * 1e-3 stands in for omega times tau with no factor 2 pi, so the element
        // turns over at 1 kHz, inside the sweep. The real part falls from about 110 at 1 Hz to
        // about 10.01 at 100 kHz.
        const std::complex<double> z = 10.0 + 100.0 / std::complex<double>(1.0, f * 1e-3);
        s->FreqData[p] = f;
        s->ZReData[p] = z.real();
        s->ZImData[p] = z.imag();
        // Both parts get the weight 1/|Z|^2, so residuals count relative to the size of the
        // impedance and the small high-frequency values are not drowned by the large low-frequency
        // ones.
        s->WeightRe[p] = s->WeightIm[p] = 1.0 / std::norm(z);
    }
    s->DataFreqMin = s->FreqMin = 1.0;
    // Taken from the stored point rather than written as 1e5, so the limit equals the last
    // frequency bit for bit whatever pow rounds to.
    s->DataFreqMax = s->FreqMax = s->FreqData[25];
    s->FitFirst = 1;
    s->FitLast = 25;
    s->NumTau = 20;
    s->AddCapacitance = s->AddInductance = true;
    return s;
}

TEST(DoKKtransform1Click, ShowsTheChiSquareAndStoresTheFit)
{
    // Each pass builds a new state and platform. Otherwise KKDone, the panel text or the graph
    // count of the first mode could satisfy the checks of the second.
    for (TTransformMode mode : {TTransformMode::tmImpedance, TTransformMode::tmAdmittance}) {
        auto s = RcSpectrum();
        s->TransformMode = mode;
        TestPlatform tp;
        DoKKtransform1Click(*s, tp.platform);
        EXPECT_TRUE(s->KKDone);
        EXPECT_EQ(tp.status.panels[3], ChiSqPanelText(s->ChiSq, s->KKSummary));
        // Pins the literal form as well, since the line above compares the panel only with the
        // helper's own output. A result of 0 from rfind with start 0 means "begins with"; the two
        // escaped bytes are the UTF-8 middle dot.
        EXPECT_EQ(tp.status.panels[3].rfind("ChiSq=" + ExpText(8, s->ChiSq) + " \xC2\xB7 ", 0), 0u);
        EXPECT_EQ(tp.windows.differenceGraphShown, 1);
        EXPECT_TRUE(tp.messages.warnings.empty() && tp.messages.aborts.empty());
        EXPECT_LT(s->ChiSq, 1e-6);
        EXPECT_NEAR(s->FitRe[25], s->ZReData[25], 1e-3);  // impedance form in either mode
    }
}

TEST(DoKKtransform1Click, RunsTheKindAskedForAndSummarisesIt)
{
    // Three kinds, each with a fixed and an automatic count, make six runs on fresh states.
    for (const auto kind :
         {TKKTransformKind::kkComplex, TKKTransformKind::kkRealToImag, TKKTransformKind::kkImagToReal}) {
        for (const bool automatic : {false, true}) {
            auto s = RcSpectrum();
            s->KKTransformKind = kind;
            s->AutoNumTau = automatic;
            TestPlatform tp;
            DoKKtransform1Click(*s, tp.platform);
            SCOPED_TRACE(std::to_string(int(kind)) + (automatic ? " automatic" : ""));
            // Stops this test at the first unexpected warning. The streamed front() is evaluated
            // only on failure, when the list is known to hold an entry.
            ASSERT_TRUE(tp.messages.warnings.empty()) << tp.messages.warnings.front();
            const KKTestSummary& summary = s->KKSummary;
            EXPECT_EQ(summary.kind, kind);
            EXPECT_EQ(summary.automatic, automatic);
            EXPECT_EQ(summary.numTau, s->NumTau);
            if (!automatic) {
                EXPECT_EQ(s->NumTau, 20);  // within the 25 - 3 that a one-sided test allows
            }
            // An exact spectrum: the verdict is formed at the automatic count whatever the fit's,
            // where the residuals are at rounding level and pass.
            EXPECT_EQ(summary.verdict, TVerdict::vdPass);
            EXPECT_LT(summary.noisePct, 1e-3);
            EXPECT_GT(summary.verdictTau, 0);
            if (automatic) {
                // With an automatic count the fit and the verdict share one number of time
                // constants; with a fixed count they may differ, so nothing is asked of that case.
                EXPECT_EQ(summary.verdictTau, summary.numTau);
            }
            // The verdict beside the chi-square, coloured by it.
            EXPECT_EQ(tp.status.panels[3], "ChiSq=" + ExpText(8, s->ChiSq) + " \xC2\xB7 pass");
            EXPECT_EQ(tp.status.tones[3], PanelTone::good);
        }
    }
}

TEST(DoKKtransform1Click, WithoutTimeConstantsFitsTheOtherTerms)
{
    // The spin field's 0: the resistive and reactive terms alone, shown like any other test.
    auto s = RcSpectrum();
    // Zero is a valid count here, not an empty fit: RcSpectrum leaves both added terms switched
    // on, so parameters remain to be solved for.
    s->NumTau = 0;
    TestPlatform tp;
    DoKKtransform1Click(*s, tp.platform);
    EXPECT_TRUE(tp.messages.warnings.empty() && tp.messages.aborts.empty());
    EXPECT_TRUE(s->KKDone);
    EXPECT_EQ(tp.status.panels[3], ChiSqPanelText(s->ChiSq, s->KKSummary));
    EXPECT_EQ(tp.windows.differenceGraphShown, 1);
    // An RC element is not a resistance with reactive terms: the residuals are large.
    EXPECT_GT(s->ChiSq, 1e-2);
}

struct FailureCase {
    // Also becomes the suffix of the generated test's name, so it must be unique among the rows
    // and hold only letters, digits or underscores.
    const char* name;
    bool singular;  // else: outside the fit's domain
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << (c.singular ? "true" : "false")
        << "}";
}

class FailedTestRun : public ::testing::TestWithParam<FailureCase> {};

// A failed fit must leave no trace but its message. The state is seeded with recognisable values
// first, so a partial store would show.
TEST_P(FailedTestRun, AbandonsTheTestAndKeepsEverything)
{
    auto s = RcSpectrum();
    if (GetParam().singular) {
        for (int p = 1; p <= 25; ++p) s->WeightIm[p] = 0.0;  // nothing constrains the reactive terms
    } else {
        // Gives first 26 and last 25, a range without points. The cast is needed because the sum
        // is an int.
        s->FitFirst = static_cast<std::uint16_t>(s->FitLast + 1);
    }
    // Values no fit of this spectrum would produce: the real part stays between 10 and 110, so a
    // 7.0 still found afterwards proves the array was not written.
    s->FitRe.fill(7.0);
    s->ChiSq = 0.5;
    TestPlatform tp;
    DoKKtransform1Click(*s, tp.platform);
    // The two failures take different channels: a singular matrix is reported as an abort, an
    // empty selection as a warning. Each branch also checks that the other channel stayed silent.
    if (GetParam().singular) {
        // The solver's text, then the point that made the matrix singular.
        EXPECT_EQ(tp.messages.aborts,
                  std::vector<std::string>{std::string(msg::SingularPause2) + ":\r" +
                                           msg::SingularZeroWeight(1, 25, "1 Hz")});
        EXPECT_TRUE(tp.messages.warnings.empty());
    } else {
        EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::FitEmptySelection)});
        EXPECT_TRUE(tp.messages.aborts.empty());
    }
    EXPECT_FALSE(s->KKDone);
    EXPECT_EQ(s->ChiSq, 0.5);
    EXPECT_EQ(s->FitRe[3], 7.0);
    EXPECT_TRUE(tp.status.writes.empty());
    EXPECT_EQ(tp.windows.differenceGraphShown, 0);
    EXPECT_TRUE(tp.canvas.ops.empty());
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedTestRun,
                         ::testing::Values(FailureCase{"Singular", true}, FailureCase{"EmptySelection", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeTransform, FileHoldsTwoHundredLinesOfTwentySixCharacters)
{
    // The constant, the amplitudes, their time constants and the end time. At t = 0 the value is
    // 0.5 + 2.0 - 1.0 = 1.5, which the first line of the file must show.
    TimeResponse r{0.5, {2.0, -1.0}, {0.1, 0.5}, 2.0};
    const std::string text = TimeResponseFileText(r);
    std::istringstream in(text);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        // getline removes the LF but leaves the CR: 12 + 2 + 12 + 1 = 27. The assertion must come
        // before the substr and stod calls, which would throw on a line that is too short.
        ASSERT_EQ(line.size(), 27u) << count;  // 26 characters and the CR
        EXPECT_EQ(line.back(), '\r');
        const double t = std::stod(line.substr(0, 12));
        EXPECT_NEAR(t, 0.01 * count, 1e-9);
        EXPECT_EQ(line.substr(12, 2), "  ");
        // The expected value is computed from the time as printed. This works because multiples of
        // 0.01 need few digits and survive the 12-character form.
        EXPECT_EQ(line.substr(14, 12), ExpText(12, r.valueAt(t)));
        ++count;
    }
    // Steps of 0.01 s give 200 lines when the last is 1.99 s and 201 when the end at 2.00 s is
    // written too; both are accepted.
    EXPECT_TRUE(count == 200 || count == 201) << count;
    EXPECT_EQ(text.substr(0, 28), ExpText(12, 0.0) + "  " + ExpText(12, 1.5) + "\r\n");
}

TEST(TimeTransform, ConstantCurveIsARowOfDotsAtTheTop)
{
    // Without branches the curve's highest and lowest values coincide, so scaling by their
    // difference would divide by zero. The expected result is a flat row at the upper edge.
    TimeResponse r{3.0, {}, {}, 2.0};
    RecordingCanvas canvas(220, 120);
    DrawTimeResponse(r, canvas);
    ASSERT_FALSE(canvas.ops.empty());
    EXPECT_EQ(canvas.ops[0].kind, RecordingCanvas::Kind::FillRect);
    EXPECT_EQ(canvas.ops[0].rect, (Rect{0, 0, 220, 120}));
    const auto lines = canvas.of(RecordingCanvas::Kind::Line);
    // Only the two axes, as a curve that stays positive gets no zero line. A margin of 10 pixels
    // leaves a plot of 200 by 100 on this canvas.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, (Point{10, 10}));
    EXPECT_EQ(lines[1].to, (Point{210, 110}));
    const auto dots = canvas.of(RecordingCanvas::Kind::Pixel);
    EXPECT_GE(dots.size(), 1000u);
    EXPECT_LE(dots.size(), 1001u);
    for (const auto& d : dots) EXPECT_EQ(d.from.y, 10);
    EXPECT_EQ(dots.front().from.x, 10);
    EXPECT_NEAR(dots.back().from.x, 210, 1);
}

TEST(TimeTransform, SignChangeDrawsTheZeroLine)
{
    // The value starts at -1 + 3 = 2 and ends at -1 + 3e^-10, about -0.9999, so the range is close
    // enough to 3 for the zero line to round to 33 pixels.
    TimeResponse r{-1.0, {3.0}, {0.2}, 2.0};  // from 2 down to -1
    RecordingCanvas canvas(220, 120);
    DrawTimeResponse(r, canvas);
    const auto lines = canvas.of(RecordingCanvas::Kind::Line);
    ASSERT_EQ(lines.size(), 3u);
    // 100 pixels for the range -1..2: zero lies a third up from the base.
    EXPECT_EQ(lines[2].from.y, 110 - 33);
    EXPECT_EQ(canvas.of(RecordingCanvas::Kind::Pixel).front().from, (Point{10, 10}));
}

TEST(TimeTransform, CommandWritesTheFileAndDraws)
{
    auto s = RcSpectrum();
    s->NumTau = 12;
    s->KKDone = false;
    const std::string path = (std::filesystem::temp_directory_path() / "norvane-kk-recontim-test.dat").string();
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the command opens it.
        std::ofstream(path) << "an older and much longer file that must be replaced entirely\n";
    }
    RecordingCanvas canvas(300, 200);
    const TimeTransformResult result = Timetransform1Click(*s, canvas, path);
    ASSERT_EQ(result.status, TimeTransformStatus::Done);
    // One parameter per time constant: the capacitance and inductance terms switched on in
    // RcSpectrum do not add to the count. The fit also must not pass for a finished KK test, hence
    // the KKDone check.
    EXPECT_EQ(s->FitParamCount, 12);
    EXPECT_FALSE(s->KKDone);
    // Binary mode keeps CR LF as two bytes on every platform, so each line is 12 + 2 + 12 + 2 = 28
    // bytes and the file size must be a multiple of that.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding time zero at the very start shows that the old text was replaced and not appended
    // to.
    EXPECT_EQ(text.substr(0, 12), ExpText(12, 0.0));
    EXPECT_EQ(text.size() % 28, 0u);
    EXPECT_GE(canvas.of(RecordingCanvas::Kind::Pixel).size(), 1000u);
    std::filesystem::remove(path);

    // A second canvas, because the first already holds the picture of the successful run. It must
    // stay empty: when the file cannot be written, nothing is drawn.
    RecordingCanvas untouched(300, 200);
    const TimeTransformResult failed =
        Timetransform1Click(*s, untouched, "/nonexistent-folder-for-norvane/ReconTim.dat");
    EXPECT_EQ(failed.status, TimeTransformStatus::FileNotWritten);
    EXPECT_TRUE(untouched.ops.empty());
    EXPECT_NE(TimeResponseFilePath().find("ReconTim.dat"), std::string::npos);
}

}  // namespace
}  // namespace norvane
