// The difference graph: residuals, the residual axis, labels, ticks and the order of the dots.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include "PlotDrawingTest.h"
#include "graphics/DifferenceGraph.h"

namespace norvane {
namespace {

using namespace norvane::testing;

// A point given by its frequency in Hz and its two relative residuals as fractions, so 0.01 stands
// for 1 %.
struct Residual {
    double freq, re, im;
};

// A model of 1 + 0j everywhere, so that the relative residuals are the data minus 1 and the data.
std::unique_ptr<SharedState> ResidualState(const std::vector<Residual>& points)
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points.size());
    // The list counts from 0 and the state's arrays from 1, hence the shift by one.
    for (std::size_t i = 0; i < points.size(); ++i) {
        s->FreqData[i + 1] = points[i].freq;
        // |Z| = 1, so that the residuals (Z - model) / |Z| are the ones given.
        s->ZReData[i + 1] = 1.0;
        s->ZImData[i + 1] = 0.0;
        // The data are 1 + 0j and the model carries the deviation. A wanted residual of 0.004
        // gives a model value of 0.996, and (1 - 0.996) / 1 returns 0.004. The imaginary part
        // works the same way from zero.
        s->FitRe[i + 1] = 1.0 - points[i].re;
        s->FitIm[i + 1] = -points[i].im;
    }
    // The test range covers all the points given. Tests that need a narrower range or none change
    // it afterwards.
    s->FitFirst = 1;
    s->FitLast = static_cast<std::uint16_t>(points.size());
    return s;
}

// 6-pixel characters and 11-pixel lines on 561 x 351: the percentage labels at 18, right of the
// 15 pixels of the axis title; left 48, top 15, right 524, bottom 306 above the frequency labels,
// the frequency axis title and the summary line.
constexpr int Left = 48, Top = 15, Right = 524, Bottom = 306, LabelH = 15, LabelX = 18;

// Keeps the recording together with the graph that produced it, since the tests read the chosen
// axis limits from the graph after drawing.
struct Drawn {
    RecordingCanvas canvas{DifferenceGraphWidth, DifferenceGraphHeight, 6, 11};
    DifferenceGraph graph;
};

std::unique_ptr<Drawn> Draw(const SharedState& s)
{
    auto d = std::make_unique<Drawn>();
    d->graph.DrawDifferenceGraph(s, d->canvas);
    return d;
}

// The smallest and largest residual, followed by the axis limits they must lead to, all as
// fractions.
struct AxisCase {
    const char* name;
    double min, max;
    double wantMin, wantMax;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const AxisCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << "}";
}
// Up to 10 % the axis is symmetric and takes one of the fixed limits 1, 2, 5 or 10 %. Beyond that
// each side is rounded outward to one digit on its own and stops at 100 %. A value already at a
// round digit still moves on by one: 0.5 becomes 0.6 and -0.2 becomes -0.3.
const AxisCase kAxes[] = {
    {"WithinFourTenthsPercent", -0.004, 0.0035, -0.01, 0.01},
    {"OnePercent", -0.01, 0.002, -0.02, 0.02},
    {"TwoPercent", 0.0, 0.02, -0.05, 0.05},
    {"FivePercent", -0.05, 0.0, -0.1, 0.1},
    {"ExactlyTenPercent", -0.1, 0.03, -0.1, 0.1},
    {"OneDigitOutward", -0.05, 0.12, -0.06, 0.2},
    {"Example", -0.37, 0.23, -0.4, 0.3},
    {"NeverBeyondHundredPercent", -1.7, 0.5, -1.0, 0.6},
    {"UpperLimitAtHundredPercent", -0.2, 3.0, -0.3, 1.0},
    // One-signed residuals beyond 10 % keep zero as the near limit.
    {"AllPositive", 0.15, 0.25, 0.0, 0.3},
    {"AllNegative", -0.25, -0.15, -0.3, 0.0},
};

class ResidualAxisTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(ResidualAxisTest, Limits)
{
    const AxisCase& c = GetParam();
    const ResidualAxis axis = ResidualAxisLimits(c.min, c.max);
    EXPECT_NEAR(axis.min, c.wantMin, 1e-12);
    EXPECT_NEAR(axis.max, c.wantMax, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Residuals, ResidualAxisTest, ::testing::ValuesIn(kAxes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResidualAxis, SymmetricAxesGetTheirTickSteps)
{
    // Pairs of axis limit and tick step. The limit is used on both sides of zero, so 0.01 with a
    // step of 0.002 gives ten intervals and 0.02 with 0.005 gives eight.
    const double limits[][2] = {{0.01, 0.002}, {0.02, 0.005}, {0.05, 0.01}, {0.1, 0.02}};
    for (const auto& l : limits) EXPECT_NEAR(PercentTickStep(-l[0], l[0]), l[1], 1e-15) << l[0];
}

TEST(DifferenceGraph, SmallResidualsGiveAOnePercentAxisWithAZeroLine)
{
    // The largest magnitude is 0.4 %, which still fits the narrowest axis of plus and minus 1 %.
    auto s = ResidualState({{1, 0.004, -0.003}, {10, -0.004, 0.001}, {100, 0.0, 0.002}});
    auto d = Draw(*s);
    EXPECT_DOUBLE_EQ(d->graph.DiffAxisMin, -0.01);
    EXPECT_DOUBLE_EQ(d->graph.DiffAxisMax, 0.01);
    const auto texts = d->canvas.of(Kind::Text);
    // Three percentages, the two end frequencies, one decade, the frequency title and two legend
    // entries. The vertical title is recorded apart from these. The fixed order lets the checks
    // below use indices.
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts[0].text, "   1 %");
    EXPECT_EQ(texts[0].from, (Point{LabelX, Top}));
    EXPECT_EQ(texts[1].text, "  0 %");
    EXPECT_EQ(texts[1].from, (Point{LabelX, 146 + Top - LabelH / 2}));  // Round(0.01 * 291 / 0.02) = Round(145.5)
    EXPECT_EQ(texts[2].text, "  -1 %");
    EXPECT_EQ(texts[2].from, (Point{LabelX, Bottom - LabelH}));
    EXPECT_EQ(texts[3].text, " 1.00E+00 Hz");
    EXPECT_EQ(texts[3].from, (Point{LabelX, Bottom + 3}));
    EXPECT_EQ(texts[4].text, " 1.00E+02 Hz");
    // The last frequency label is 12 characters of 6 pixels and ends 8 pixels before the canvas
    // edge, so it starts at 481.
    EXPECT_EQ(texts[4].from, (Point{561 - 12 * 6 - 8, Bottom + 3}));
    // The decade between them, centred on its tick; then the titles and the legend.
    EXPECT_EQ(texts[5].text, "10¹");
    // 10 Hz is halfway between 1 and 100 Hz on the logarithmic axis. The 9 pixels are half the
    // width of three characters; the superscript counts as one character although it takes more
    // than one byte.
    EXPECT_EQ(texts[5].from, (Point{(Left + Right) / 2 - 9, Bottom + 3}));
    EXPECT_EQ(texts[6].text, "frequency / Hz");
    EXPECT_EQ(texts[6].from.y, Bottom + 11 + 5);
    EXPECT_EQ(texts[7].text, "Z′ residual");
    EXPECT_EQ(texts[8].text, "Z″ residual");
    EXPECT_EQ(VerticalTexts(d->canvas), std::vector<std::string>{"relative residual / %"});

    // Ticks every 0.2 % from the bottom; the one at zero spans the plot. The first such line from
    // the axis is the bottom edge itself.
    auto ticks = LinesWhere(d->canvas, [](const Op& op) { return op.from.x == Left && op.from.y == op.to.y; });
    // The first match is erased next, which needs a vector that is not empty.
    ASSERT_FALSE(ticks.empty());
    ticks.erase(ticks.begin());
    ASSERT_EQ(ticks.size(), 11u);
    const double yScale = 291.0 / (0.01 - -0.01);
    // The zero tick falls at 145.5 pixels, right on the border between two rows. Only the same
    // chain of additions as in the drawing is sure to round to the same side; computing -0.01 + 5
    // * step directly might not.
    double v = -0.01;  // accumulated by addition, as the walk does
    const double step = PercentTickStep(-0.01, 0.01);
    for (std::size_t k = 0; k < ticks.size(); ++k, v += step) {
        EXPECT_EQ(ticks[k].from.y, Bottom - static_cast<int>(std::nearbyint((v - -0.01) * yScale))) << k;
        EXPECT_EQ(ticks[k].to.x, k == 5 ? Right : Left + 5) << k;
    }
}

TEST(DifferenceGraph, AxisAndEdgesComeFirst)
{
    auto s = ResidualState({{1, 0.004, -0.003}, {100, 0.0, 0.002}});
    auto d = Draw(*s);
    ASSERT_GE(d->canvas.ops.size(), 3u);
    // The white fill comes first, followed by the left and bottom edges. Other tests rely on this
    // when they skip the first horizontal line.
    EXPECT_EQ(d->canvas.ops[0].rect, (Rect{0, 0, 561, 351}));
    EXPECT_EQ(d->canvas.ops[1].from, (Point{Left, Top}));
    EXPECT_EQ(d->canvas.ops[1].to, (Point{Left, Bottom}));
    EXPECT_EQ(d->canvas.ops[2].to, (Point{Right, Bottom}));
}

TEST(DifferenceGraph, LabelsOfTheOneDigitAxes)
{
    struct Case {
        double re, im;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {0.12, -0.05, "  20 %", "  -6 %"}, {-0.02, 0.1, "  10 %", " -10 %"}, {0.3, -1.7, "  40 %", "-100 %"}};
    for (const Case& c : cases) {
        // The two residuals sit on different points and in different parts, so the limits must
        // come from all points and from both parts together.
        auto s = ResidualState({{1, c.re, 0.0}, {10, 0.0, c.im}});
        auto d = Draw(*s);
        const auto texts = Texts(d->canvas);
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[0], c.upper);
        // texts[1] is the label of the zero line, which is why the lower limit is at index 2.
        EXPECT_EQ(texts[2], c.lower);
    }
}

TEST(DifferenceGraph, AResidualBeyondHundredPercentLiesBelowTheAxis)
{
    auto s = ResidualState({{1, 0.02, -1.7}, {10, 0.01, 0.0}});
    auto d = Draw(*s);
    // The second argument is the line height of this canvas. The result holds the real dots of
    // both points and then the imaginary ones, so index 2 is the imaginary residual of the first
    // point.
    const auto dots = PlotCircles(d->canvas, 11);
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_GT(dots[2].rect.top, Bottom);  // the blue dot of -170 %
}

TEST(DifferenceGraph, AHugeResidualStaysFarBelowTheAxis)
{
    // A model far off at one point gives a residual whose pixel row lies beyond the range of an
    // int; it must stay below the axis and not wrap around into the plot. The axis runs from
    // -100 % to +60 %, so the row of the residual -x is Round((0.6 + x) * 291 / 1.6) + Top.
    const double yScale = (Bottom - Top) / 1.6;
    // Solved so that the row offset is 2^32 + 100, with x about 23.6 million. Cut to 32 bits, the
    // offset would become 100 and the dot would appear at row 115, in the middle of the plot.
    const double x = (4294967296.0 + 100.0) / yScale - 0.6;
    auto s = ResidualState({{1, 0.5, 0.0}, {10, -x, 0.0}});
    auto d = Draw(*s);
    EXPECT_DOUBLE_EQ(d->graph.DiffAxisMin, -1.0);
    EXPECT_DOUBLE_EQ(d->graph.DiffAxisMax, 0.6);
    const auto dots = PlotCircles(d->canvas, 11);
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_GT(dots[1].rect.top, Bottom);  // the red dot of the huge residual
    // The upper and lower edges of the dot must keep their order too, so adding the radius must
    // not overflow.
    EXPECT_LT(dots[1].rect.top, dots[1].rect.bottom);
}

TEST(DifferenceGraph, OneSignedLargeResidualsStayInsideTheAxis)
{
    for (double sign : {1.0, -1.0}) {
        // All residuals are beyond 10 % and share one sign, so the axis runs from zero to 40 % or
        // from -40 % to zero.
        auto s = ResidualState({{1, sign * 0.15, sign * 0.2}, {10, sign * 0.3, sign * 0.25}});
        auto d = Draw(*s);
        for (const Op& dot : PlotCircles(d->canvas, 11)) {
            // The dot's radius is 3, so this compares its centre with the axis. The outline itself
            // may reach over an edge.
            EXPECT_GE(dot.rect.top + 3, Top);
            EXPECT_LE(dot.rect.top + 3, Bottom);
        }
        const auto texts = d->canvas.of(Kind::Text);
        const auto zero = std::find_if(texts.begin(), texts.end(), [](const Op& t) { return t.text == "  0 %"; });
        ASSERT_NE(zero, texts.end());
        // Adding half the label height turns the text's upper edge back into the row of the zero
        // line.
        EXPECT_GE(zero->from.y + LabelH / 2, Top);
        EXPECT_LE(zero->from.y + LabelH / 2, Bottom);
    }
}

TEST(DifferenceGraph, ResidualsOfOneSignWriteZeroPercentOnce)
{
    // Beyond 10 % the axis keeps zero as the near limit, whose label would repeat the zero line's.
    for (double sign : {1.0, -1.0}) {
        auto s = ResidualState({{1, sign * 0.15, sign * 0.2}, {10, sign * 0.3, sign * 0.25}});
        auto d = Draw(*s);
        const auto texts = Texts(d->canvas);
        const auto zeros = std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
            // Leading blanks are removed, because the labels of the limits and of the zero line
            // are padded differently. The test for npos must come first, as substr throws when
            // given npos as its start.
            return t.find_first_not_of(' ') != std::string::npos && t.substr(t.find_first_not_of(' ')) == "0 %";
        });
        EXPECT_EQ(zeros, 1) << "sign " << sign;
    }
}

TEST(DifferenceGraph, FrequencyTicksFromPointFourToTwoThousandHertz)
{
    auto s = ResidualState({{0.37, 0, 0}, {5, 0, 0}, {2000, 0, 0}});
    auto d = Draw(*s);
    // The natural logarithm serves as well as the decimal one, since only ratios of differences
    // enter the position.
    const double xScale = (Right - Left) / (std::log(2000.0) - std::log(0.37));
    auto px = [&](double f) {
        return static_cast<int>(std::nearbyint((std::log(f) - std::log(0.37)) * xScale)) + Left;
    };
    const auto ticks = LinesWhere(d->canvas, [](const Op& op) { return op.from.y == Bottom && op.from.x == op.to.x; });
    std::set<int> want, wantLong;
    // Ticks stand at 1 to 9 times each power of ten. The first one at or above 0.37 Hz is 0.4 and
    // the last is 2000. The small tolerance keeps both ends from being lost to rounding of the
    // product.
    for (double dec : {0.1, 1.0, 10.0, 100.0, 1000.0})
        for (int m = 1; m <= 9; ++m)
            if (m * dec >= 0.4 - 1e-9 && m * dec <= 2000 + 1e-9) want.insert(px(m * dec));
    for (double f : {1.0, 10.0, 100.0, 1000.0}) wantLong.insert(px(f));
    // Sets of columns are compared, so two ticks that fall on the same pixel do not upset the
    // result. Ticks at powers of ten are 6 pixels long, the others 4.
    std::set<int> got, gotLong;
    for (const Op& t : ticks) {
        got.insert(t.from.x);
        if (Bottom - t.to.y == 6)
            gotLong.insert(t.from.x);
        else
            EXPECT_EQ(Bottom - t.to.y, 4);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(gotLong, wantLong);
    // The ticks are drawn in rising order, so the first and the last recorded ones are the ends of
    // the walk.
    EXPECT_EQ(ticks.front().from.x, px(0.4));
    EXPECT_EQ(ticks.back().from.x, px(2000));
}

TEST(DifferenceGraph, NoFrequencyTickBeyondTheLastFrequency)
{
    // No whole multiple of a power of ten lies between 1.1 and 1.5, so the walk must end without a
    // tick instead of drawing 2 Hz outside the plot.
    auto s = ResidualState({{1.1, 0, 0}, {1.5, 0, 0}});
    auto d = Draw(*s);
    EXPECT_TRUE(
        LinesWhere(d->canvas, [](const Op& op) { return op.from.y == Bottom && op.from.x == op.to.x; }).empty());
}

TEST(DifferenceGraph, RedDotsAreAllDrawnBeforeTheFirstBlueOne)
{
    auto s = ResidualState({{1, 0.001, 0.002}, {10, -0.001, 0.0}, {100, 0.003, -0.002}});
    auto d = Draw(*s);
    const auto dots = PlotCircles(d->canvas, 11);
    // Three points with two parts each: red is the real residual, blue the imaginary one.
    ASSERT_EQ(dots.size(), 6u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(dots[k].pen, Red);
        EXPECT_EQ(dots[k].brush, Red);
        EXPECT_EQ(dots[k + 3].pen, Blue);
        EXPECT_EQ(dots[k + 3].brush, Blue);
        EXPECT_EQ(dots[k].rect.left, dots[k + 3].rect.left);  // same frequency
        EXPECT_EQ(dots[k].rect.right - dots[k].rect.left, 6);
    }
    // With the radius added, the first frequency lies exactly on the left edge and the last on the
    // right edge.
    EXPECT_EQ(dots[0].rect.left + 3, Left);
    EXPECT_EQ(dots[2].rect.left + 3, Right);
}

TEST(DifferenceGraph, WithoutAFrequencyScaleTheDotsStandAtTheCentre)
{
    auto onePoint = ResidualState({{1, 0.001, 0.002}, {10, 0.001, 0.0}, {100, 0.003, -0.002}});
    // With one point, or with equal frequencies, the difference of the logarithms is zero and
    // cannot serve as a divisor. The dots then go to column 286, and no frequency ticks are drawn.
    onePoint->FitFirst = onePoint->FitLast = 2;
    auto sameFrequency = ResidualState({{50, 0.001, 0.002}, {50, -0.002, 0.001}});
    for (const SharedState* s : {onePoint.get(), sameFrequency.get()}) {
        auto d = Draw(*s);
        const auto dots = PlotCircles(d->canvas, 11);
        ASSERT_FALSE(dots.empty());
        for (const Op& dot : dots) EXPECT_EQ(dot.rect.left + 3, (Left + Right) / 2);
        EXPECT_TRUE(
            LinesWhere(d->canvas, [](const Op& op) { return op.from.y == Bottom && op.from.x == op.to.x; }).empty());
    }
}

TEST(DifferenceGraph, AModelValueThatIsNoNumberLeavesThatPointOut)
{
    auto s = ResidualState({{1, 0.001, 0.002}, {10, 0.001, 0.0}, {100, 0.003, -0.002}});
    // Point 2 loses both its dots, which leaves 6 - 2 = 4. The axis must keep its 1 % limit, so
    // the NaN may not enter the search for the extremes either.
    s->FitRe[2] = s->FitIm[2] = std::nan("");
    auto d = Draw(*s);
    EXPECT_EQ(PlotCircles(d->canvas, 11).size(), 4u);
    EXPECT_DOUBLE_EQ(d->graph.DiffAxisMax, 0.01);
}

TEST(DifferenceGraph, WithoutATestRangeOnlyTheAreaIsCleared)
{
    auto s = ResidualState({{1, 0.001, 0.002}});
    // Points count from 1, so a range of 0 to 0 stands for no test range.
    s->FitFirst = s->FitLast = 0;
    auto d = Draw(*s);
    ASSERT_EQ(d->canvas.ops.size(), 1u);
    EXPECT_EQ(d->canvas.ops[0].kind, Kind::FillRect);
}

TEST(LargestRelativeResiduals, LargestMagnitudeOfEachPart)
{
    auto s = ResidualState({{1, 0.01, 0.02}, {10, -0.03, -0.005}, {100, 0.0, 0.001}});
    s->FitRe[3] = 2.0;  // |Z| = 2: residuals (2 - 2) / 2 and 0.001 / 2
    // The imaginary part of the model stays at -0.001, so dividing by |Z| = 2 halves that
    // residual, while the real one becomes zero.
    s->ZReData[3] = 2.0;
    const LargestResiduals r = LargestRelativeResiduals(*s);
    // The real maximum comes from -0.03 at the second point and the imaginary one from 0.02 at the
    // first: magnitudes are compared, and each part is searched separately.
    EXPECT_NEAR(r.re, 0.03, 1e-15);
    EXPECT_NEAR(r.im, 0.02, 1e-15);
    EXPECT_EQ(r.points, 3);
    s->FitRe[2] = std::nan("");
    // A NaN in the model is reported as infinity and not skipped. The drawing leaves such a point
    // out, but here it must not make the fit look better than it is.
    EXPECT_TRUE(std::isinf(LargestRelativeResiduals(*s).re));
}

}  // namespace
}  // namespace norvane
