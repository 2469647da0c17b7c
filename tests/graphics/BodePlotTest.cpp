// The Bode views and the residuals in the main area: where the points go, which axes are drawn,
// how excluded points look, and the axis scaling and labels they use.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include "PlotDrawingTest.h"
#include "TestPlatform.h"
#include "core/Messages.h"
#include "graphics/BodePlot.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/DifferenceGraph.h"
#include "graphics/MainPlotViews.h"
#include "graphics/PlotLabels.h"
#include "graphics/PlotScaling.h"
#include "graphics/PlotZoom.h"

namespace norvane {
namespace {

using namespace norvane::testing;

// Five points a decade apart, 10 Hz to 100 kHz, with series A = 1..5 and B = 10..50; the model
// 0.5 above A and B on points 2..4.
std::unique_ptr<SharedState> BodeState(bool kkDone)
{
    // The arrays are indexed from 1, so element 0 stays unused. Point 3, for example, gets 1000
    // Hz, A = 3, B = 30 and the model values 3.5 and 30.5.
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 5;
    for (int i = 1; i <= 5; ++i) {
        s->FreqData[i] = std::pow(10.0, i);
        s->PlotDataX[i] = i;
        s->PlotDataY[i] = 10.0 * i;
        s->PlotFitX[i] = i + 0.5;
        s->PlotFitY[i] = 10.0 * i + 0.5;
    }
    // The model arrays hold values for all five points, but the test range covers only 2..4. A
    // count of three model circles therefore shows that the range was applied, since points 1 and
    // 5 have finite model values that could have been drawn.
    s->FitFirst = 2;
    s->FitLast = 4;
    s->KKDone = kkDone;
    // RedrawPlot draws nothing while this flag is false, so the tests that go through it depend on
    // the flag being set here.
    s->PlotShown = true;
    return s;
}

// Filters the recorded ellipses by an exact match of pen and brush and keeps the drawing order.
// Legend markers are ellipses too and come first, so callers add one to the expected count for
// each colour pair that has a marker.
std::vector<Op> ellipses(const RecordingCanvas& c, Color pen, Color brush)
{
    std::vector<Op> found = c.of(Kind::Ellipse);
    found.erase(
        std::remove_if(found.begin(), found.end(), [&](const Op& op) { return !(op.pen == pen && op.brush == brush); }),
        found.end());
    return found;
}

// Integer division drops a half pixel. That does no harm where circles of equal size are compared,
// because they all lose the same half.
int centreX(const Op& op)
{
    return (op.rect.left + op.rect.right) / 2;
}
int centreY(const Op& op)
{
    return (op.rect.top + op.rect.bottom) / 2;
}

// One row per Bode mode. rightAxis is checked twice: against the returned frame and against the
// line that is actually drawn at the right edge.
struct ModeCase {
    const char* name;
    TGraphMode mode;
    bool rightAxis;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<int>(c.mode)
        << ", " << (c.rightAxis ? "true" : "false") << "}";
}

class BodeModeTest : public ::testing::TestWithParam<ModeCase> {};

// Both series are checked in the same pass: A is drawn as black circles filled white, B as circles
// filled black.
TEST_P(BodeModeTest, SeriesAgainstLogFrequencyWithTheirAxes)
{
    TestPlatform tp;
    auto s = BodeState(false);
    const auto frame = DrawBodePlot(*s, MainPlotTarget(tp.platform), GetParam().mode);
    // The frame is dereferenced below, so an empty result has to end the test here.
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->twoAxes, GetParam().rightAxis);
    const auto a = ellipses(tp.canvas, Black, White);
    const auto b = ellipses(tp.canvas, Black, Black);
    // One legend marker of each kind, then one per point.
    ASSERT_EQ(a.size(), 6u);
    // Both sizes must be asserted before the loop, which uses the same index for both vectors.
    ASSERT_EQ(b.size(), 6u);
    // Index 0 is the legend marker and index 1 the first point, so the first distance that means
    // anything is the one from index 1 to index 2. The tolerance of one pixel absorbs the rounding
    // of each centre to whole pixels.
    for (std::size_t i = 2; i < a.size(); ++i) {
        // Equal steps of log f give equal steps across; larger values lie higher.
        EXPECT_NEAR(centreX(a[i]) - centreX(a[i - 1]), centreX(a[2]) - centreX(a[1]), 1) << i;
        // Pixel rows grow downwards, so a larger value has to give a smaller y.
        EXPECT_LT(centreY(a[i]), centreY(a[i - 1])) << i;
        EXPECT_LT(centreY(b[i]), centreY(b[i - 1])) << i;
        EXPECT_EQ(centreX(a[i]), centreX(b[i]));
    }
    EXPECT_TRUE(ellipses(tp.canvas, Red, White).empty());  // no test, no model
    // The match includes the direction: the right axis is expected as one line from the bottom
    // edge up to the top edge. A line drawn from top to bottom would not be found.
    const bool rightEdge = !LinesWhere(tp.canvas, [&](const Op& op) {
                                return op.from.x == frame->plotRight && op.to.x == frame->plotRight &&
                                    op.from.y == frame->plotBottom && op.to.y == frame->plotTop;
                            }).empty();
    EXPECT_EQ(rightEdge, GetParam().rightAxis);
    // Five points times two series. The two legend markers are drawn as ellipses but are not
    // recorded as points, otherwise this would be 12.
    EXPECT_EQ(s->DrawnPoints.size(), 10u);
}

// The name of each row becomes part of the test name, so it must be unique in the list and consist
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Modes, BodeModeTest,
                         ::testing::Values(ModeCase{"RealImagShareOneAxis", TGraphMode::gmBodeRealImag, false},
                                           ModeCase{"ModAlphaHasAPhaseAxis", TGraphMode::gmBodeModAlpha, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BodePlot, ModelInRedOnTheTestRangeOnlyAndExcludedPointsGrey)
{
    TestPlatform tp;
    auto s = BodeState(true);
    // The excluded point lies inside the test range on purpose: its data symbols turn grey, while
    // its model circles are still drawn and counted below.
    s->Excluded[3] = 1;
    ASSERT_TRUE(DrawBodePlot(*s, MainPlotTarget(tp.platform), TGraphMode::gmBodeModAlpha));
    EXPECT_EQ(ellipses(tp.canvas, Red, White).size(), 1u + 3u);  // legend + points 2..4
    // The legend has a single model symbol, in the style of series A, so the filled circles of
    // series B are just the three points. The same holds for the grey pair below.
    EXPECT_EQ(ellipses(tp.canvas, Red, Red).size(), 3u);
    EXPECT_EQ(ellipses(tp.canvas, Grey, White).size(), 1u + 1u);  // legend + point 3
    EXPECT_EQ(ellipses(tp.canvas, Grey, Grey).size(), 1u);
    const auto texts = Texts(tp.canvas);
    for (const char* t : {"frequency / Hz", "K-K model", "excluded", "|Z|²", "−φ"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // The titles written vertically are compared as a whole list, so their order counts: the left
    // axis first, then the right one.
    EXPECT_EQ(VerticalTexts(tp.canvas), (std::vector<std::string>{"|Z|² / Ω²", "−φ / °"}));
}

TEST(BodePlot, ValuesThatAreNotNumbersAreLeftOut)
{
    TestPlatform tp;
    auto s = BodeState(false);
    // One bad value in each series, at different points. Only the symbol with the bad value is
    // dropped, which leaves 10 - 2 = 8; dropping both symbols of each affected point would leave
    // 6.
    s->PlotDataX[2] = NAN;
    s->PlotDataY[4] = INFINITY;
    ASSERT_TRUE(DrawBodePlot(*s, MainPlotTarget(tp.platform), TGraphMode::gmBodeRealImag));
    EXPECT_EQ(s->DrawnPoints.size(), 8u);
}

TEST(BodePlot, TooSmallAnAreaWarnsAndDrawsNothingButWhite)
{
    TestPlatform tp;
    // The canvas has to be shrunk before drawing, because the layout is worked out from its size
    // during the call.
    tp.canvas.resize(150, 90);
    auto s = BodeState(true);
    EXPECT_FALSE(DrawBodePlot(*s, MainPlotTarget(tp.platform), TGraphMode::gmBodeRealImag));
    // Comparing with a list of one element also makes sure that the warning is given once and not
    // repeated for each series or axis.
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::PlotAreaTooSmall)});
    EXPECT_TRUE(tp.canvas.of(Kind::Ellipse).empty());
}

struct LabelCase {
    const char* name;
    TRepresentation rep;
    TGraphMode mode;
    // The rows list the two series names and then the two axis titles. The last title is empty in
    // the Real/Imag rows, where both series share one axis.
    BodeLabels expected;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<int>(c.rep) << ", "
        << static_cast<int>(c.mode) << "}";
}

class BodeLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(BodeLabelTest, NamesAndUnitsFollowTheRepresentation)
{
    // The labels depend on the representation and the mode alone, so no state or canvas is needed.
    // The fields are compared one by one, so that a failure shows which of them differs.
    const BodeLabels got = BodeLabelsOf(GetParam().rep, GetParam().mode);
    const BodeLabels& want = GetParam().expected;
    EXPECT_EQ(got.seriesA, want.seriesA);
    EXPECT_EQ(got.seriesB, want.seriesB);
    EXPECT_EQ(got.axisA, want.axisA);
    EXPECT_EQ(got.axisB, want.axisB);
}

// The rows fix three rules. Impedance and capacitance show the negative phase, admittance and
// modulus the positive one. The squared magnitude squares the unit too, as in S² or F². Quantities
// without a dimension have no slash and no unit after the name.
INSTANTIATE_TEST_SUITE_P(Representations, BodeLabelTest,
                         ::testing::Values(LabelCase{"ImpedanceRealImag",
                                                     TRepresentation::repImpedance,
                                                     TGraphMode::gmBodeRealImag,
                                                     {"|Z′|", "|Z″|", "|Z′|, |Z″| / Ω", ""}},
                                           // The phase of (Z', -Z''): the axis shows minus the impedance's phase.
                                           LabelCase{"ImpedanceModAlpha",
                                                     TRepresentation::repImpedance,
                                                     TGraphMode::gmBodeModAlpha,
                                                     {"|Z|²", "−φ", "|Z|² / Ω²", "−φ / °"}},
                                           LabelCase{"AdmittanceModAlpha",
                                                     TRepresentation::repAdmittance,
                                                     TGraphMode::gmBodeModAlpha,
                                                     {"|Y|²", "φ", "|Y|² / S²", "φ / °"}},
                                           LabelCase{"CapacitanceRealImag",
                                                     TRepresentation::repCapacitance,
                                                     TGraphMode::gmBodeRealImag,
                                                     {"|C′|", "|C″|", "|C′|, |C″| / F", ""}},
                                           LabelCase{"CapacitanceModAlpha",
                                                     TRepresentation::repCapacitance,
                                                     TGraphMode::gmBodeModAlpha,
                                                     {"|C|²", "−φ", "|C|² / F²", "−φ / °"}},
                                           LabelCase{"DielectricIsDimensionless",
                                                     TRepresentation::repDielectric,
                                                     TGraphMode::gmBodeRealImag,
                                                     {"|ε′|", "|ε″|", "|ε′|, |ε″|", ""}},
                                           LabelCase{"ModulusIsDimensionless",
                                                     TRepresentation::repModulus,
                                                     TGraphMode::gmBodeModAlpha,
                                                     {"|M|²", "φ", "|M|²", "φ / °"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second argument is the tick step, and it alone sets the number of decimals: 0.25 needs two,
// 0.5 and 0.2 need one, 20 needs none. Zero follows the same rule and becomes "0.0", so that all
// labels of an axis look alike.
TEST(BodeTickLabel, AsManyDecimalsAsTheStepNeeds)
{
    EXPECT_EQ(BodeTickLabel(1.25, 0.25), "1.25");
    EXPECT_EQ(BodeTickLabel(-1.5, 0.5), "-1.5");
    EXPECT_EQ(BodeTickLabel(40.0, 20.0), "40");
    EXPECT_EQ(BodeTickLabel(0.0, 0.2), "0.0");
}

// The two ends may be equal or in reverse order. The difference graph's tests have another type of
// this name; both stand in unnamed namespaces of their own source files and do not clash.
struct AxisCase {
    const char* name;
    double lo, hi;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const AxisCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << "}";
}

class LinearAxisTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(LinearAxisTest, RoundLimitsOnTheMinorGridAroundTheRange)
{
    // ScaleLinearAxis overwrites all four variables. The copies of lo and hi leave the parameter
    // untouched, so the new limits can be compared with the original range below.
    double lo = GetParam().lo, hi = GetParam().hi, step = 0;
    int divisions = 0;
    ScaleLinearAxis(lo, hi, step, divisions);
    // The step and the divisions must be checked with ASSERT, since the grid width computed from
    // them is used as a divisor below.
    ASSERT_GT(step, 0.0);
    ASSERT_TRUE(divisions == 4 || divisions == 5);
    // This has to hold for the row without extent and for the reversed row as well, so the
    // function must widen the one and swap the other.
    EXPECT_LT(lo, hi);
    const double minor = step / divisions;
    // Outward within the 2 % tolerance of the snapping.
    EXPECT_LE(lo, std::min(GetParam().lo, GetParam().hi) + 0.02 * minor);
    EXPECT_GE(hi, std::max(GetParam().lo, GetParam().hi) - 0.02 * minor);
    // std::remainder measures the signed distance to the nearest multiple. A limit a hair below a
    // grid line gives a tiny negative number here, where fmod would give almost a whole grid
    // width. The tolerance scales with the grid so that it also suits the range around 1e-9.
    EXPECT_NEAR(std::remainder(lo, minor), 0.0, 1e-9 * minor);
    EXPECT_NEAR(std::remainder(hi, minor), 0.0, 1e-9 * minor);
}

INSTANTIATE_TEST_SUITE_P(Ranges, LinearAxisTest,
                         ::testing::Values(AxisCase{"LogFrequency", -2.0, 5.0}, AxisCase{"Phase", -87.3, -2.1},
                                           AxisCase{"NoExtent", 3.3, 3.3}, AxisCase{"Reversed", 4.0, 1.0},
                                           AxisCase{"Tiny", 1e-9, 3e-9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainDifferences, NoteWithoutATestResidualDotsWithOne)
{
    TestPlatform tp;
    auto s = BodeState(false);
    // Only the real part of the model is off. |Z| is about 111.8, so the real residual of point 2
    // is -0.2 / 111.8, about -0.18 %, and that of point 4 about -0.36 %; the imaginary residuals
    // are zero.
    for (int i = 1; i <= 5; ++i) {
        s->ZReData[i] = 100.0;
        s->ZImData[i] = -50.0;
        s->FitRe[i] = 100.0 * (1.0 + 0.001 * i);
        s->FitIm[i] = -50.0;
    }
    DrawGraphModeView(*s, MainPlotTarget(tp.platform), TGraphMode::gmDifferences);
    EXPECT_EQ(Texts(tp.canvas), std::vector<std::string>{std::string(msg::NoTestForDifferences)});
    EXPECT_TRUE(s->DrawnPoints.empty());

    // The same state is drawn a second time, now with a finished test and one excluded point
    // inside the test range.
    s->KKDone = true;
    s->Excluded[3] = 1;
    // The canvas goes on recording from call to call, so the first view has to be removed before
    // anything is counted.
    tp.canvas.ops.clear();
    DrawGraphModeView(*s, MainPlotTarget(tp.platform), TGraphMode::gmDifferences);
    // The difference graph at the size of the main area: red and blue dots of points 2..4, after
    // one legend symbol of each kind.
    EXPECT_EQ(ellipses(tp.canvas, Red, Red).size(), 1u + 2u);
    // Point 3 is excluded and leaves two blue dots. Its real and its imaginary residual both turn
    // into grey circles filled white, which gives the two beyond the legend's in the next check.
    EXPECT_EQ(ellipses(tp.canvas, Blue, Blue).size(), 1u + 2u);
    EXPECT_EQ(ellipses(tp.canvas, Grey, White).size(), 1u + 2u);
    // Three points with two residuals each; the excluded point is recorded like the others.
    EXPECT_EQ(s->DrawnPoints.size(), 6u);
    const auto lines = tp.canvas.of(Kind::Line);
    // The iterator is dereferenced at once, which requires at least one recorded line. The axis
    // edges provide that.
    const int widest =
        std::max_element(lines.begin(), lines.end(), [](const Op& a, const Op& b) { return a.to.x < b.to.x; })->to.x;
    EXPECT_GT(widest, DifferenceGraphWidth);  // laid out on 605 pixels, not on the window's 561
}

TEST(RedrawPlot, DrawsTheViewOfTheGraphModeAndTheComplexPlaneGreysExcludedPoints)
{
    TestPlatform tp;
    auto s = BodeState(false);
    s->GraphMode = TGraphMode::gmBodeRealImag;
    RedrawPlot(*s, tp.platform);
    EXPECT_EQ(ellipses(tp.canvas, Black, Black).size(), 6u);  // the legend's and five points'

    tp.canvas.ops.clear();
    s->GraphMode = TGraphMode::gmComplex;
    s->Excluded[5] = 1;
    // The complex plane takes its range from the state, unlike the Bode view above. 0..6 by 0..60
    // holds all five points, from (1, 10) to (5, 50).
    s->PlotXMin = 0;
    s->PlotXMax = 6;
    s->PlotYMin = 0;
    s->PlotYMax = 60;
    RedrawPlot(*s, tp.platform);
    EXPECT_EQ(ellipses(tp.canvas, Grey, White).size(), 1u + 1u);  // the legend's and point 5
    EXPECT_EQ(ellipses(tp.canvas, Black, White).size(), 1u + 4u);
    // The Bode view before recorded two entries per point. Exactly five here means that the list
    // is rebuilt with each drawing and not added to. The excluded last point is still in it, with
    // its index counted from 1.
    ASSERT_EQ(s->DrawnPoints.size(), 5u);
    EXPECT_EQ(s->DrawnPoints.back().Index, 5);
}

TEST(PlotZoom, OnlyTheComplexPlaneZooms)
{
    TestPlatform tp;
    auto s = BodeState(false);
    s->GraphMode = TGraphMode::gmBodeModAlpha;
    // One object serves both presses. It must look at the mode at each press and not remember the
    // mode it was created with.
    PlotZoom zoom(*s, tp.platform);
    zoom.PaintBox1MouseDown(MouseButton::left, 100, 100);
    EXPECT_FALSE(s->Dragging);
    s->GraphMode = TGraphMode::gmComplex;
    zoom.PaintBox1MouseDown(MouseButton::left, 100, 100);
    EXPECT_TRUE(s->Dragging);
}

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

using namespace norvane::testing;

TEST(BodePlot, TheModelAsALineJoinsItsPointsAndTheLegendShowsALine)
{
    TestPlatform tp;
    auto s = BodeState(true);
    s->ModelLine = true;
    ASSERT_TRUE(DrawBodePlot(*s, MainPlotTarget(tp.platform), TGraphMode::gmBodeModAlpha));
    // No red circle at all; the legend's line symbol, then points 2..4 of each series joined by
    // two segments.
    EXPECT_TRUE(ellipses(tp.canvas, Red, White).empty());
    EXPECT_TRUE(ellipses(tp.canvas, Red, Red).empty());
    const auto red = LinesWhere(tp.canvas, [](const Op& op) { return op.pen == Red; });
    // The two series take turns: red[1] and red[2] run from point 2 to point 3, one for each
    // series, and red[3] and red[4] from point 3 to point 4. That is why the checks below compare
    // entries two apart.
    ASSERT_EQ(red.size(), 1u + 2u + 2u);
    EXPECT_EQ(red[0].from.y, red[0].to.y);
    EXPECT_EQ(red[0].to.x - red[0].from.x, LegendLineLength);
    // Each segment of a series ends where its next begins.
    EXPECT_EQ(red[1].to, red[3].from);
    EXPECT_EQ(red[2].to, red[4].from);
}

TEST(BodePlot, ModulusInsteadOfItsSquareHalvesTheLogarithm)
{
    // The arrays hold log10 |Z|²: 2, 4, ..., 10, so |Z| runs over the decades 10^1 .. 10^5.
    auto s = BodeState(false);
    // Replaces series A of BodeState, so that halving the logarithm gives the whole decades 1..5.
    for (int i = 1; i <= 5; ++i) s->PlotDataX[i] = 2.0 * i;
    TestPlatform squared;
    ASSERT_TRUE(DrawBodePlot(*s, MainPlotTarget(squared.platform), TGraphMode::gmBodeModAlpha));
    // The same state is drawn again with only this flag changed. Each view gets a platform of its
    // own, so the recordings can be compared side by side.
    s->BodeModulus = true;
    TestPlatform modulus;
    const auto frame = DrawBodePlot(*s, MainPlotTarget(modulus.platform), TGraphMode::gmBodeModAlpha);
    ASSERT_TRUE(frame);
    // Without the halving, the left axis would have to reach up to 10 instead of ending at 5.
    EXPECT_NEAR(frame->left.min, 1.0, 1e-9);
    EXPECT_NEAR(frame->left.max, 5.0, 1e-9);
    EXPECT_EQ(VerticalTexts(modulus.canvas), (std::vector<std::string>{"|Z| / Ω", "−φ / °"}));
    EXPECT_EQ(VerticalTexts(squared.canvas), (std::vector<std::string>{"|Z|² / Ω²", "−φ / °"}));
    const auto texts = Texts(modulus.canvas);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "|Z|"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "10⁵"), texts.end());
    // The view of Real/Imag is the same with either choice.
    TestPlatform realImag;
    ASSERT_TRUE(DrawBodePlot(*s, MainPlotTarget(realImag.platform), TGraphMode::gmBodeRealImag));
    EXPECT_EQ(VerticalTexts(realImag.canvas), (std::vector<std::string>{"|Z′|, |Z″| / Ω"}));
}

}  // namespace
}  // namespace norvane
