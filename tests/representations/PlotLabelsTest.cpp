// Every view in every representation names its axes with units, has a legend for what it draws
// and labels its logarithmic frequency axis at the decades.
#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SyntheticSpectra.h"
#include "TestPlatform.h"
#include "core/CurrentResult.h"
#include "representations/Representations.h"

namespace norvane {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using testing::RecordingCanvas;
using testing::TestPlatform;

// 36 points from 10 mHz to 100 kHz of R + R1 || C1 (20 + 100 Ohm || 1 uF), with a model 0.1 %
// off the data on the whole range, a summary line, and point 5 left out of the test.
std::unique_ptr<SharedState> TestedArc()
{
    // The sweep spans seven decades in 35 steps, five to a decade, so the end points sit on
    // decades themselves.
    auto s = testing::LogSweep(36, 0.01, 1e5);
    // The dielectric and modulus views scale with this capacitance, so it has to be non-zero for
    // their rows in the table.
    s->SystemSettings.GeomCap = 6.28319e-11;
    for (int i = 1; i <= 36; ++i) {
        const double w = 2 * 3.141592653589793 * s->FreqData[i];
        // The time constant is 100 Ohm * 1 uF = 1e-4 s. The arc runs from 120 Ohm at low frequency
        // to 20 Ohm at high frequency, and Z'' is most negative, -50 Ohm, near 1.6 kHz.
        const std::complex<double> z = 20.0 + 100.0 / (1.0 + std::complex<double>(0, w * 100.0 * 1e-6));
        testing::SetImpedance(*s, i, z);
        // The model's real part is too large and its imaginary part too small in magnitude, so
        // neither residual is zero in the differences view.
        s->FitRe[i] = z.real() * 1.001;
        s->FitIm[i] = z.imag() * 0.999;
    }
    // Point arrays count from 1, so this is the fifth frequency. It gives the "excluded" legend
    // entry a point to stand for.
    s->Excluded[5] = 1;
    s->KKDone = true;
    s->KKSummary.line = "Complex test, 12 Tau, mu = 0.93, noise = 0.10 %: pass";
    // Called once the data, the exclusion and the test result are all in place, so the result is
    // marked as belonging to this very state.
    MarkResultCurrent(*s);
    return s;
}

// Keeps the order of drawing, which the test of the broken summary relies on to find the lines
// after the axis title.
std::vector<std::string> textsOf(const RecordingCanvas& c, RecordingCanvas::Kind kind)
{
    std::vector<std::string> texts;
    for (const auto& op : c.of(kind)) texts.push_back(op.text);
    return texts;
}

// One row of the view table: what to show and which texts must then be on the canvas. The vertical
// titles are compared exactly, the other texts only have to be among those drawn.
struct ViewCase {
    const char* name;
    TRepresentation rep;
    TGraphMode mode;
    const char* xTitle;
    std::vector<std::string> yTitles;  ///< written upwards, left axis first
    std::vector<std::string> legend;
    // Empty for the complex plane, which has no frequency axis; the superset check then passes
    // whatever is drawn.
    std::vector<std::string> decades;  ///< frequency labels that must be written
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name instead
// of its raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both ends of the sweep, 0.01 Hz and 1e5 Hz, are decades, so eight labels are due.
const std::vector<std::string> kAllDecades = {"10⁻²", "10⁻¹", "10⁰", "10¹", "10²", "10³", "10⁴", "10⁵"};
// Between the written end frequencies 1.00E-02 Hz and 1.00E+05 Hz.
const std::vector<std::string> kInnerDecades = {"10⁻¹", "10⁰", "10¹", "10²", "10³", "10⁴"};
const std::vector<std::string> kComplexLegend = {"measured", "K-K model", "excluded"};

// A title carries a minus sign where the plotted quantity is the negated one, as in −Z″ or −C″;
// admittance and modulus are plotted with their own sign.
const ViewCase kViews[] = {
    {"ComplexImpedance",
     TRepresentation::repImpedance,
     TGraphMode::gmComplex,
     "Z′ / Ω",
     {"−Z″ / Ω"},
     kComplexLegend,
     {}},
    {"ComplexAdmittance",
     TRepresentation::repAdmittance,
     TGraphMode::gmComplex,
     "Y′ / S",
     {"Y″ / S"},
     kComplexLegend,
     {}},
    {"ComplexCapacitance",
     TRepresentation::repCapacitance,
     TGraphMode::gmComplex,
     "C′ / F",
     {"−C″ / F"},
     kComplexLegend,
     {}},
    {"ComplexDielectric", TRepresentation::repDielectric, TGraphMode::gmComplex, "ε′", {"−ε″"}, kComplexLegend, {}},
    {"ComplexModulus", TRepresentation::repModulus, TGraphMode::gmComplex, "M′", {"M″"}, kComplexLegend, {}},
    {"BodeRealImagImpedance",
     TRepresentation::repImpedance,
     TGraphMode::gmBodeRealImag,
     "frequency / Hz",
     {"|Z′|, |Z″| / Ω"},
     {"|Z′|", "|Z″|", "K-K model", "excluded"},
     kAllDecades},
    {"BodeRealImagCapacitance",
     TRepresentation::repCapacitance,
     TGraphMode::gmBodeRealImag,
     "frequency / Hz",
     {"|C′|, |C″| / F"},
     {"|C′|", "|C″|", "K-K model", "excluded"},
     kAllDecades},
    {"BodeModAlphaImpedance",
     TRepresentation::repImpedance,
     TGraphMode::gmBodeModAlpha,
     "frequency / Hz",
     {"|Z|² / Ω²", "−φ / °"},
     {"|Z|²", "−φ", "K-K model", "excluded"},
     kAllDecades},
    {"BodeModAlphaAdmittance",
     TRepresentation::repAdmittance,
     TGraphMode::gmBodeModAlpha,
     "frequency / Hz",
     {"|Y|² / S²", "φ / °"},
     {"|Y|²", "φ", "K-K model", "excluded"},
     kAllDecades},
    {"BodeModAlphaDielectric",
     TRepresentation::repDielectric,
     TGraphMode::gmBodeModAlpha,
     "frequency / Hz",
     {"|ε|²", "−φ / °"},
     {"|ε|²", "−φ", "K-K model", "excluded"},
     kAllDecades},
    // The residuals are the impedance's, whichever representation was chosen.
    {"DifferencesImpedance",
     TRepresentation::repImpedance,
     TGraphMode::gmDifferences,
     "frequency / Hz",
     {"relative residual / %"},
     {"Z′ residual", "Z″ residual", "excluded"},
     kInnerDecades},
    {"DifferencesModulus",
     TRepresentation::repModulus,
     TGraphMode::gmDifferences,
     "frequency / Hz",
     {"relative residual / %"},
     {"Z′ residual", "Z″ residual", "excluded"},
     kInnerDecades},
};

class ViewLabelsTest : public ::testing::TestWithParam<ViewCase> {};

// Draws one row's view on a recording canvas and reads the labels back from the recorded
// operations.
TEST_P(ViewLabelsTest, AxisTitlesLegendAndDecades)
{
    const ViewCase& c = GetParam();
    TestPlatform tp;
    auto s = TestedArc();
    ShowRepresentation(*s, tp.platform, c.rep, c.mode);
    // Stops here on a warning, since the label checks below would then only report follow-up
    // failures.
    ASSERT_TRUE(tp.messages.warnings.empty());
    const auto texts = textsOf(tp.canvas, RecordingCanvas::Kind::Text);
    EXPECT_THAT(texts, Contains(c.xTitle));
    // An exact comparison: a missing, additional or swapped axis title fails, which is how the
    // second axis of the modulus and phase view is checked.
    EXPECT_EQ(textsOf(tp.canvas, RecordingCanvas::Kind::VerticalText), c.yTitles);
    EXPECT_THAT(texts, IsSupersetOf(c.legend));
    EXPECT_THAT(texts, IsSupersetOf(c.decades));
    // The titles and the legend stay on the canvas.
    for (const auto& op : tp.canvas.of(RecordingCanvas::Kind::Text)) {
        EXPECT_GE(op.from.x, 0) << op.text;
        // A horizontal text starts at its upper left corner, so its width is added to x and its
        // height to y.
        EXPECT_LE(op.from.x + tp.canvas.textWidth(op.text), tp.canvas.width()) << op.text;
        EXPECT_LE(op.from.y + tp.canvas.textHeight(op.text), tp.canvas.height()) << op.text;
    }
    for (const auto& op : tp.canvas.of(RecordingCanvas::Kind::VerticalText)) {
        EXPECT_GE(op.from.x, 0) << op.text;
        // A vertical text starts at its lower end and runs upwards, so its width is taken off y
        // and must not pass the upper edge.
        EXPECT_GE(op.from.y - tp.canvas.textWidth(op.text), 0) << op.text;
    }
}

TEST_P(ViewLabelsTest, WithoutATestNoModelInTheLegend)
{
    const ViewCase& c = GetParam();
    // The differences view draws only a note when there is no test, so it has no legend to look
    // at.
    if (c.mode == TGraphMode::gmDifferences) GTEST_SKIP() << "no residuals without a test";
    TestPlatform tp;
    auto s = TestedArc();
    // The model values stay in the arrays; clearing this flag alone must keep the model out of the
    // legend.
    s->KKDone = false;
    s->Excluded[5] = 0;
    ShowRepresentation(*s, tp.platform, c.rep, c.mode);
    const auto texts = textsOf(tp.canvas, RecordingCanvas::Kind::Text);
    EXPECT_THAT(texts, ::testing::Not(Contains("K-K model")));
    EXPECT_THAT(texts, ::testing::Not(Contains("excluded")));
    EXPECT_THAT(texts, Contains(c.xTitle));
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Views, ViewLabelsTest, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DifferencesView, WritesTheSummaryLineOfTheTest)
{
    TestPlatform tp;
    auto s = TestedArc();
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmDifferences);
    EXPECT_THAT(textsOf(tp.canvas, RecordingCanvas::Kind::Text), Contains(s->KKSummary.line));
    // A cleared summary takes its line along.
    s->KKSummary = {};
    // The canvas collects operations over several drawings; without this the line from the first
    // drawing would still be found.
    tp.canvas.ops.clear();
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmDifferences);
    for (const std::string& t : textsOf(tp.canvas, RecordingCanvas::Kind::Text))
        EXPECT_EQ(t.find("Complex test"), std::string::npos) << t;
}

TEST(DifferencesView, ALongSummaryIsBrokenIntoLinesThatFit)
{
    // A reason too long for one line: the figures on one line, the verdict with its reason on the
    // next ones, no line wider than the picture, every word kept.
    TestPlatform tp;
    auto s = TestedArc();
    // The only place where the verdict may begin a line is after "noise = 0.57 %,", in the middle
    // of the text.
    s->KKSummary.line = "Complex test, 50 Tau; verdict at 38 Tau, chosen automatically: mu = 0.037, noise = 0.57 %, "
                        "fail: residuals run to one side below 1 Hz (systematic 0.3 %, noise 0.04 %); one point far "
                        "out at 12 kHz (0.8 %, 6.1 times the residuals around it)";
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmDifferences);
    // The summary follows the axis title and the legend in the order of drawing.
    const std::vector<std::string> texts = textsOf(tp.canvas, RecordingCanvas::Kind::Text);
    // The axis title serves as the anchor: texts drawn before it cannot be taken for summary
    // lines.
    auto at = std::find(texts.begin(), texts.end(), "frequency / Hz");
    ASSERT_NE(at, texts.end());
    std::vector<std::string> lines;
    for (++at; at != texts.end(); ++at) {
        if (*at == "Z′ residual" || *at == "Z″ residual" || *at == "excluded") continue;
        // A summary line is recognised as a piece of the whole summary; the first text that is
        // none ends the collection.
        if (s->KKSummary.line.find(*at) == std::string::npos) break;
        lines.push_back(*at);
    }
    ASSERT_GE(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests whether a
    // line begins with "fail: ".
    const auto verdict =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("fail: ", 0) == 0; });
    EXPECT_NE(verdict, lines.end()) << "the verdict starts a line of its own";
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(tp.canvas.textWidth(line), tp.canvas.width()) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    // Joining with single spaces must restore the text exactly, so a break may replace one space
    // and drop or repeat nothing else.
    EXPECT_EQ(joined, s->KKSummary.line);
}

}  // namespace
}  // namespace norvane
