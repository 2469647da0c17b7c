// Pixels of the complex-plane plot: axes, ticks, labels, zero lines, data and model circles.
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include "PlotDrawingTest.h"
#include "TestPlatform.h"
#include "core/Messages.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/PlotLabels.h"

namespace norvane {
namespace {

using namespace norvane::testing;
using ::testing::ElementsAre;

// Calls the drawing directly with the limits and ticks held in the state. The caller decides by
// showFit whether the model appears, whereas RedrawPlot decides it by KKDone.
void draw(SharedState& s, TestPlatform& tp, bool showFit)
{
    DrawComplexPlane(s, MainPlotTarget(tp.platform), s.TickDivisions, showFit, s.PlotXMin, s.PlotXMax, s.PlotYMin,
                     s.PlotYMax, s.TickStep);
}

// The 0..190 by 0..80 plot on 605 x 358: W = 487, H = 205, 487/190 pixels per unit, origin (76, 324):
// the centred 59 moves right by the 17 pixels of the vertical axis title's margin.
class ExamplePlot : public ::testing::Test {
protected:
    // After the empty list of points come the x range, the y range, the major tick step of 50 and
    // its 5 divisions, so minor ticks stand 10 units apart.
    ExamplePlot() : s(PlotState({}, 0, 190, 0, 80, 50, 5)) {}
    // The product is rounded first and the origin added afterwards. x = 50 gives 128.16, so 128 +
    // 76 = 204.
    int px(double x) const { return static_cast<int>(std::nearbyint(x * 487.0 / 190.0)) + 76; }
    // Rows count downwards, so the value is subtracted from the origin. y = 80 gives 205.05, so
    // 324 - 205 = 119, the top of the plot.
    int py(double y) const { return 324 - static_cast<int>(std::nearbyint(y * 487.0 / 190.0)); }
    TestPlatform tp;
    std::unique_ptr<SharedState> s;
};

TEST_F(ExamplePlot, ClearsThenDrawsTheLeftAndBottomEdges)
{
    draw(*s, tp, false);
    ASSERT_FALSE(tp.canvas.ops.empty());
    // The white fill has to be the first operation, since it would wipe out anything drawn before
    // it.
    EXPECT_EQ(tp.canvas.ops[0].kind, Kind::FillRect);
    EXPECT_EQ(tp.canvas.ops[0].rect, (Rect{0, 0, 605, 358}));
    EXPECT_EQ(tp.canvas.ops[0].brush, White);
    const auto lines = tp.canvas.of(Kind::Line);
    ASSERT_GE(lines.size(), 2u);
    // The order and the direction of the two edges matter beyond this test: the zero-line tests
    // read the plot's height and width from these first two lines.
    EXPECT_EQ(lines[0].from, (Point{76, 119}));
    EXPECT_EQ(lines[0].to, (Point{76, 324}));
    EXPECT_EQ(lines[1].from, (Point{76, 324}));
    EXPECT_EQ(lines[1].to, (Point{563, 324}));
}

TEST_F(ExamplePlot, HorizontalTicksEveryMinorStepWithLabelsAtMajorOnes)
{
    draw(*s, tp, false);
    // A tick starts on the axis and goes up by at most 6 pixels. The left edge does not match,
    // because it starts at the top and ends on the axis row.
    const auto ticks =
        LinesWhere(tp.canvas, [](const Op& op) { return op.from.y == 324 && op.from.x == op.to.x && op.to.y >= 318; });
    ASSERT_EQ(ticks.size(), 20u);  // 0, 10, ..., 190
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_EQ(ticks[k].from.x, px(10.0 * k));
        // Each fifth tick is a major one and 6 pixels long, the others are 4.
        EXPECT_EQ(ticks[k].to.y, k % 5 == 0 ? 318 : 320) << k;
    }
    std::vector<Op> xLabels;
    // The labels of the horizontal axis are recognised by their row, 3 pixels below the axis.
    // There are four, as the next major value, 200, lies beyond the limit of 190.
    for (const Op& op : tp.canvas.of(Kind::Text))
        if (op.from.y == 327) xLabels.push_back(op);
    ASSERT_EQ(xLabels.size(), 4u);
    // Plain numbers with the decimals of the step of 50.
    const std::string want[] = {"0", "50", "100", "150"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(xLabels[k].text, want[k]);
        // The half width is an integer: "0" moves left by 3 pixels, "50" by 7 and "100" by 10.
        EXPECT_EQ(xLabels[k].from.x, px(50.0 * k) - 7 * static_cast<int>(want[k].size()) / 2);  // centred, 7 px each
    }
}

TEST_F(ExamplePlot, VerticalTicksPointRightWithLabelsBeforeTheAxis)
{
    draw(*s, tp, false);
    // The bottom edge also starts at x = 76 and is horizontal; the limit on its end keeps it out.
    const auto ticks =
        LinesWhere(tp.canvas, [](const Op& op) { return op.from.x == 76 && op.from.y == op.to.y && op.to.x <= 82; });
    ASSERT_EQ(ticks.size(), 9u);  // 0, 10, ..., 80
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_EQ(ticks[k].from.y, py(10.0 * k));
        EXPECT_EQ(ticks[k].to.x, k % 5 == 0 ? 82 : 80) << k;
    }
    // Right-aligned 3 pixels before the axis at 76, 7 pixels a character.
    std::vector<Op> yLabels;
    // The labels differ in length, so they are found by their right end: start plus 7 pixels a
    // character must give 73.
    for (const Op& op : tp.canvas.of(Kind::Text))
        if (op.from.x + 7 * static_cast<int>(op.text.size()) == 73) yLabels.push_back(op);
    ASSERT_EQ(yLabels.size(), 2u);
    EXPECT_EQ(yLabels[0].text, "0");
    // The text position is its upper edge, 6 pixels above the tick's row, which puts the label
    // beside the tick.
    EXPECT_EQ(yLabels[0].from.y, py(0) - 6);
    EXPECT_EQ(yLabels[1].text, "50");
    EXPECT_EQ(yLabels[1].from.y, py(50) - 6);
}

struct ZeroLineCase {
    double xMin, xMax, yMin, yMax;
    bool vertical, horizontal;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ZeroLineCase& c, std::ostream* os)
{
    *os << "{" << c.xMin << ", " << c.xMax << ", " << c.yMin << ", " << c.yMax << "}";
}
// The second row has zero on the lower limit of both axes, where the plot's own edges already
// stand, so no extra line is expected. The last two rows have it on one axis only.
const ZeroLineCase kZeroLines[] = {
    {-10, 10, -10, 10, true, true},
    {0, 10, 0, 10, false, false},
    {-10, 10, 0, 10, true, false},
    {0, 20, -10, 10, false, true},
};

class ZeroLineTest : public ::testing::TestWithParam<ZeroLineCase> {};

TEST_P(ZeroLineTest, OnlyWhenZeroLiesStrictlyInside)
{
    const ZeroLineCase& c = GetParam();
    TestPlatform tp;
    auto s = PlotState({}, c.xMin, c.xMax, c.yMin, c.yMax, 5, 5);
    draw(*s, tp, false);
    // Height and width come from the left and bottom edges, the first two lines drawn. They differ
    // from row to row because the scale follows the ranges.
    const int h = 324 - tp.canvas.of(Kind::Line)[0].from.y;
    const int w = tp.canvas.of(Kind::Line)[1].to.x - s->PlotOriginX;
    // Lines as long as the plot is high or wide that are not the left or bottom edge.
    const auto vertical = LinesWhere(tp.canvas, [&](const Op& op) {
        // A zero line is expected to run from the bottom up. Ticks are too short to match, and the
        // left edge is ruled out by its column.
        return op.from.x == op.to.x && op.from.y - op.to.y == h && op.from.x != s->PlotOriginX;
    });
    const auto horizontal = LinesWhere(
        tp.canvas, [&](const Op& op) { return op.from.y == op.to.y && op.to.x - op.from.x == w && op.from.y != 324; });
    EXPECT_EQ(vertical.size(), c.vertical ? 1u : 0u);
    EXPECT_EQ(horizontal.size(), c.horizontal ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ZeroLineTest, ::testing::ValuesIn(kZeroLines));

TEST(ComplexPlaneLabels, TheTickAtZeroIsLabelledZeroDespiteAccumulatedSteps)
{
    // -0.2 + 4 * 0.05 by repeated addition is -2.8E-17, not 0.
    TestPlatform tp;
    // A major step of 0.2 with 4 divisions walks in steps of 0.05, so zero is reached only as a
    // sum of rounded additions.
    auto s = PlotState({}, -0.2, 0.2, -0.2, 0.2, 0.2, 4);
    draw(*s, tp, false);
    const auto texts = Texts(tp.canvas);
    // One "0" for each axis. The match is on the whole text, so "0.0" or "-0" would not count.
    EXPECT_THAT(texts, ::testing::Contains("0").Times(2));
    EXPECT_THAT(texts, ::testing::Contains("0.2"));
    EXPECT_THAT(texts, ::testing::Contains("-0.2"));
    // A leftover such as -2.8E-17, written with its exponent, would contain "E-1".
    for (const std::string& t : texts) EXPECT_EQ(t.find("E-1"), std::string::npos) << t;
}

TEST(ComplexPlaneLabels, TheTickOnTheUpperLimitIsDrawnDespiteAccumulatedSteps)
{
    // 20 additions of 0.005 give 0.10000000000000002, a hair above the limit 0.1.
    TestPlatform tp;
    auto s = PlotState({}, 0, 0.1, 0, 0.05, 0.02, 4);
    draw(*s, tp, false);
    const auto xTicks = LinesWhere(tp.canvas, [&](const Op& op) {
        return op.from.y == s->PlotOriginY && op.from.x == op.to.x && op.to.y >= s->PlotOriginY - 6;
    });
    // 0.1 / 0.005 = 20 steps make 21 ticks. Comparing the accumulated value strictly with the
    // limit would lose the last one.
    ASSERT_EQ(xTicks.size(), 21u);
    EXPECT_EQ(xTicks.back().from.x, s->PlotOriginX + 487);
    // Tick 20 is a multiple of the 4 divisions, so the last tick must have the major length and a
    // label.
    EXPECT_EQ(xTicks.back().to.y, s->PlotOriginY - 6);
    EXPECT_THAT(Texts(tp.canvas), ::testing::Contains("0.10"));
    EXPECT_THAT(Texts(tp.canvas), ::testing::Contains("0.04"));
}

// 0..100 by 0..50: W = 487, H = 244, 4.87 pixels per unit; the visibility margin is 2.
TEST(ComplexPlanePoints, DataCirclesWithinTheMarginOnly)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    TestPlatform tp;
    // A point is kept when it lies less than 2 units outside the range. 101.9 and -1.99 pass,
    // while 102 and -2 lie exactly on the margin and do not. With the NaN and the infinite value
    // also left out, three of the seven remain.
    auto s = PlotState({{50, 25}, {101.9, 10}, {102, 10}, {10, -1.99}, {10, -2}, {NaN, 1}, {1, INFINITY}}, 0, 100, 0,
                       50, 20, 4);
    draw(*s, tp, false);
    const auto circles = PlotCircles(tp.canvas);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[0].rect, (Rect{317, 199, 323, 205}));  // (320, 202) = (Round(243.5) + 76, 324 - Round(121.75))
    EXPECT_EQ(circles[0].pen, Black);
    EXPECT_EQ(circles[0].brush, White);
    // 101.9 gives Round(496.253) + 76 = 572, which is 9 pixels to the right of the plot's edge at
    // 563: the margin lets a circle stand outside the axes.
    EXPECT_EQ(circles[1].rect.left + 3, static_cast<int>(std::nearbyint(101.9 * 4.87)) + 76);
    EXPECT_EQ(circles[2].rect.top + 3, 324 - static_cast<int>(std::nearbyint(-1.99 * 4.87)));
}

class ModelCircles : public ::testing::Test {
protected:
    // The model equals the data at each point, so the circles of both share their centres and can
    // be compared directly.
    ModelCircles() : s(PlotState({{50, 25}, {60, 20}, {70, 10}}, 0, 100, 0, 50, 20, 4))
    {
        for (std::size_t i = 1; i <= 3; ++i) {
            s->PlotFitX[i] = s->PlotDataX[i];
            s->PlotFitY[i] = s->PlotDataY[i];
        }
        s->FitFirst = 1;
        s->FitLast = 3;
    }
    TestPlatform tp;
    std::unique_ptr<SharedState> s;
};

TEST_F(ModelCircles, AsALineTheModelJoinsItsVisiblePointsOverTheData)
{
    s->ModelLine = true;
    s->PlotFitX[3] = 300.0;  // far outside the view: its segment is left out
    // Only two of the three model points are visible, so one segment remains.
    draw(*s, tp, true);
    const auto red = LinesWhere(tp.canvas, [](const Op& op) { return op.pen == Red; });
    // The legend's line symbol, then the segment of points 1 and 2.
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(red[0].to.x - red[0].from.x, LegendLineLength);
    EXPECT_EQ(red[1].from, (Point{320, 202}));  // (50, 25), as the data circle's centre above
    EXPECT_EQ(red[1].to, (Point{368, 227}));    // (60, 20): 76 + Round(292.2), 324 - Round(97.4)
    // The data keep their circles; only the model changes from circles to a line.
    for (const Op& circle : PlotCircles(tp.canvas)) EXPECT_NE(circle.pen, Red);
}

TEST_F(ModelCircles, DrawnOnlyWithTheFitAndAfterTheData)
{
    draw(*s, tp, false);
    EXPECT_EQ(PlotCircles(tp.canvas).size(), 3u);
    // The recording has to be emptied, or the three circles of the first drawing would be counted
    // again.
    tp.canvas.ops.clear();
    draw(*s, tp, true);
    const auto circles = PlotCircles(tp.canvas);
    ASSERT_EQ(circles.size(), 6u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(circles[k].pen, Black);
        EXPECT_EQ(circles[k + 3].pen, Red);
        EXPECT_EQ(circles[k + 3].brush, White);
        const Rect d = circles[k].rect;
        // The model circle is one pixel smaller on each side, 4 pixels across against 6. Drawn
        // last, it still leaves the black outline of the data circle visible around it.
        EXPECT_EQ(circles[k + 3].rect, (Rect{d.left + 1, d.top + 1, d.right - 1, d.bottom - 1}));
    }
}

TEST_F(ModelCircles, OnePointTestRangeDrawsOneModelPoint)
{
    s->FitFirst = s->FitLast = 2;
    draw(*s, tp, true);
    const auto circles = PlotCircles(tp.canvas);
    ASSERT_EQ(circles.size(), 4u);
    EXPECT_EQ(circles[3].pen, Red);
    // The centres are compared through the two radii, 2 for the model and 3 for the data.
    // circles[1] is data point 2, and circles[3] follows the three data circles.
    EXPECT_EQ(circles[3].rect.left + 2, circles[1].rect.left + 3);
}

TEST_F(ModelCircles, RedrawUsesTheModelOnlyWhenTheTestIsDone)
{
    // Valid model values and a test range are present here, yet they must not be drawn while
    // KKDone is false.
    RedrawPlot(*s, tp.platform);
    EXPECT_EQ(PlotCircles(tp.canvas).size(), 3u);
    s->KKDone = true;
    tp.canvas.ops.clear();
    RedrawPlot(*s, tp.platform);
    EXPECT_EQ(PlotCircles(tp.canvas).size(), 6u);
}

TEST(RedrawPlot, DrawsNothingBeforeAPlotWasShown)
{
    TestPlatform tp;
    auto s = PlotState({{1, 1}}, 0, 10, 0, 10, 2, 4);
    s->PlotShown = false;
    RedrawPlot(*s, tp.platform);
    EXPECT_TRUE(tp.canvas.ops.empty());
    // The status bar must stay untouched as well, not just the canvas.
    EXPECT_TRUE(tp.status.writes.empty());
}

TEST(RedrawPlot, ResizingKeepsTheRangesAndFitsTheNewSize)
{
    TestPlatform tp;
    // The range starts as the bare extent of the data, with neither tick step nor divisions. The
    // first redraw rounds it outward, and the rounded limits are what the second redraw has to
    // keep.
    auto s = PlotState({{12.3, 0.8}, {187.4, 71.2}}, 12.3, 187.4, 0.8, 71.2, 0, 0);
    RedrawPlot(*s, tp.platform);
    const double ranges[] = {s->PlotXMin, s->PlotXMax, s->PlotYMin, s->PlotYMax};
    tp.canvas.resize(900, 600);
    tp.canvas.ops.clear();
    RedrawPlot(*s, tp.platform);
    EXPECT_THAT((std::vector<double>{s->PlotXMin, s->PlotXMax, s->PlotYMin, s->PlotYMax}),
                ElementsAre(ranges[0], ranges[1], ranges[2], ranges[3]));
    // The horizontal margins stay at 605 - 487 = 118 pixels at any size, so the new scale is 782
    // pixels over the rounded range of 190 units.
    EXPECT_DOUBLE_EQ(s->PlotScale, (900.0 - 118) / 190);
    EXPECT_EQ(tp.canvas.ops[0].rect, (Rect{0, 0, 900, 600}));
    EXPECT_EQ(tp.status.panels[0], "900 600");
}

TEST(ComplexPlane, TooSmallAreaIsLeftWhiteWithAWarning)
{
    TestPlatform tp;
    tp.canvas.resize(200, 100);
    auto s = PlotState({{1, 1}}, 0, 10, 0, 10, 2, 4);
    RedrawPlot(*s, tp.platform);
    ASSERT_EQ(tp.canvas.ops.size(), 1u);
    EXPECT_EQ(tp.canvas.ops[0].kind, Kind::FillRect);
    // A single warning, and the one recorded operation above is the white fill, so no axis was
    // begun before the size was found too small.
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::PlotAreaTooSmall)});
}

}  // namespace
}  // namespace norvane
