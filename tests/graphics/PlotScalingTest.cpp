// Round-number limits and tick steps of the complex plane, and the free-area check.
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include "TestPlatform.h"
#include "core/Messages.h"
#include "graphics/PlotScaling.h"

namespace norvane {
namespace {

struct ScaleCase {
    const char* name;
    double xMin, xMax, yMin, yMax;
    double wantXMin, wantXMax, wantYMin, wantYMax;
    double wantStep;
    int wantDivisions;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << c.wantStep << ", "
        << static_cast<long long>(c.wantDivisions) << "}";
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Ranges from 0 to R on x pick the row of the step table by R alone (F = 1 for R in [1, 10)).
const ScaleCase kScaleCases[] = {
    {"Example", 12.3, 187.4, 0.8, 71.2, 0, 190, 0, 80, 50, 5},
    {"BelowFirstThreshold", 0, 1.2, 0, 0.5, 0, 1.2, 0, 0.5, 0.2, 4},
    {"AtFirstThreshold", 0, 1.21, 0, 0.5, 0, 1.25, 0, 0.5, 0.25, 5},
    {"BelowSecondThreshold", 0, 1.5, 0, 0.5, 0, 1.5, 0, 0.5, 0.25, 5},
    {"AtSecondThreshold", 0, 1.51, 0, 0.5, 0, 1.6, 0, 0.5, 0.5, 5},
    {"BelowThirdThreshold", 0, 3.0, 0, 0.5, 0, 3.0, 0, 0.5, 0.5, 5},
    {"AtThirdThreshold", 0, 3.01, 0, 0.5, 0, 3.2, 0, 0.6, 1, 5},
    {"BelowFourthThreshold", 0, 6.0, 0, 0.5, 0, 6.0, 0, 0.6, 1, 5},
    {"AtFourthThreshold", 0, 6.01, 0, 0.5, 0, 6.5, 0, 0.5, 2, 4},
    {"AboveFourthThreshold", 0, 6.2, 0, 0.5, 0, 6.5, 0, 0.5, 2, 4},
    {"RangeNineTenths", 0, 0.9, 0, 0.1, 0, 0.9, 0, 0.1, 0.2, 4},
    {"RangeFourAndAHalf", 0, 4.5, 0, 1, 0, 4.6, 0, 1, 1, 5},
    {"RangeTwelveThousandths", 0, 0.012, 0, 0.001, 0, 0.012, 0, 0.001, 0.002, 4},
    {"XFromZeroWhenCloserThanHalf", 20, 60, 0, 10, 0, 60, 0, 10, 10, 5},
    {"XKeepsLowerLimitAtHalf", 40, 60, 0, 10, 40, 60, 0, 10, 5, 5},
    {"PositiveImaginaryPartsStartAtZero", 0, 10, 2, 8, 0, 10, 0, 8, 2, 4},
    {"NegativeImaginaryPartsEndAtZero", 0, 10, -8, -2, 0, 10, -8, 0, 2, 4},
    {"SharedRealPartOnGridGetsOneStep", 5, 5, 0, 8, 5, 7, 0, 8, 2, 4},
    {"SharedRealPartOffGridIsNotWidened", 5.3, 5.3, 0, 8, 5, 5.5, 0, 8, 2, 4},
    // A single place on the real axis has no extent at all: a unit range around it.
    {"NoExtentAnywhere", 3, 3, 0, 0, 2.5, 3.5, -0.5, 0.5, 0.2, 4},
    {"NoExtentAtOrigin", 0, 0, 0, 0, -0.5, 0.5, -0.5, 0.5, 0.2, 4},
    // All imaginary parts zero: one tick step around zero, so the points lie inside the plot.
    {"FlatVerticalRange", 0, 10, 0, 0, 0, 10, -1, 1, 2, 4},
};

class ScaleComplexPlaneTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleComplexPlaneTest, WidensToRoundLimits)
{
    const ScaleCase& c = GetParam();
    double xMin = c.xMin, xMax = c.xMax, yMin = c.yMin, yMax = c.yMax, step = 0;
    int divisions = 0;
    ScaleComplexPlane(xMin, xMax, yMin, yMax, step, divisions, true);
    const double tol = 1e-9 * c.wantStep;
    EXPECT_NEAR(xMin, c.wantXMin, tol);
    EXPECT_NEAR(xMax, c.wantXMax, tol);
    EXPECT_NEAR(yMin, c.wantYMin, tol);
    EXPECT_NEAR(yMax, c.wantYMax, tol);
    EXPECT_NEAR(step, c.wantStep, tol);
    EXPECT_EQ(divisions, c.wantDivisions);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ScaleComplexPlaneTest, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleComplexPlane, KeepsLowerLimitWithoutXFromZero)
{
    double xMin = 20, xMax = 60, yMin = 0, yMax = 10, step = 0;
    int divisions = 0;
    ScaleComplexPlane(xMin, xMax, yMin, yMax, step, divisions, false);
    EXPECT_DOUBLE_EQ(xMin, 20);
    EXPECT_DOUBLE_EQ(step, 10);
}

TEST(ScaleComplexPlane, LimitsThatAreNotNumbersGiveFiniteRanges)
{
    const double bad[][4] = {{NaN, 1, 0, 1}, {0, Inf, 0, 1}, {0, 1, -Inf, 1}, {0, 1, 0, NaN}};
    for (const auto& r : bad) {
        double xMin = r[0], xMax = r[1], yMin = r[2], yMax = r[3], step = 0;
        int divisions = 0;
        ScaleComplexPlane(xMin, xMax, yMin, yMax, step, divisions, true);
        EXPECT_TRUE(std::isfinite(xMin) && std::isfinite(xMax) && std::isfinite(yMin) && std::isfinite(yMax));
        EXPECT_GT(xMax - xMin, 0);
        EXPECT_GT(yMax - yMin, 0);
        EXPECT_GT(step, 0);
    }
}

TEST(ScaleComplexPlane, ScalingAgainKeepsLimitsOnTheGrid)
{
    double xMin = 12.3, xMax = 187.4, yMin = 0.8, yMax = 71.2, step = 0;
    int divisions = 0;
    ScaleComplexPlane(xMin, xMax, yMin, yMax, step, divisions, true);
    const double once[] = {xMin, xMax, yMin, yMax, step};
    ScaleComplexPlane(xMin, xMax, yMin, yMax, step, divisions, true);
    EXPECT_EQ(xMin, once[0]);
    EXPECT_EQ(xMax, once[1]);
    EXPECT_EQ(yMin, once[2]);
    EXPECT_EQ(yMax, once[3]);
    EXPECT_EQ(step, once[4]);
}

TEST(ScaleComplexPlane, OneSharedRealPartAlwaysGivesARangeAroundIt)
{
    // An ideal series RC, RL or RLC: every point at Z' = R, the imaginary parts spread over a range
    // that sets the tick step. Rounding must never reverse the horizontal range.
    const double imaginaryExtents[] = {0.3, 0.7, 1.3, 2.5, 4.0, 9.0, 30.0, 70.0};
    for (int tenths = 1; tenths <= 999; ++tenths) {
        const double r = tenths / 10.0;
        for (const double extent : imaginaryExtents) {
            double xMin = r, xMax = r, yMin = 0, yMax = extent, step = 0;
            int divisions = 0;
            ScaleComplexPlane(xMin, xMax, yMin, yMax, step, divisions, true);
            ASSERT_GT(xMax - xMin, 0.5 * step / divisions) << "R = " << r << ", extent " << extent;
            ASSERT_LE(xMin, r * (1 + 1e-12)) << "R = " << r << ", extent " << extent;
            ASSERT_GE(xMax, r) << "R = " << r << ", extent " << extent;
            ASSERT_GT(yMax - yMin, 0) << "R = " << r << ", extent " << extent;
        }
    }
}

// With 7-pixel characters and 13-pixel lines the margins are 59 at each side, 34 below and 17 above,
// so the free area is width - 118 by height - 51.
struct AreaCase {
    int width, height;
    bool accepted;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << "{" << (c.accepted ? "true" : "false") << "}";
}
const AreaCase kAreaCases[] = {
    {217, 200, false}, {218, 200, true}, {400, 100, false}, {400, 101, true}, {605, 358, true},
};

class CheckPlotAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(CheckPlotAreaTest, RefusesAreasBelowHundredByFifty)
{
    const AreaCase& c = GetParam();
    testing::TestPlatform tp;
    tp.canvas.resize(c.width, c.height);
    auto s = std::make_unique<SharedState>();
    const auto aspect = CheckPlotArea(*s, MainPlotTarget(tp.platform));
    EXPECT_EQ(aspect.has_value(), c.accepted);
    EXPECT_EQ(s->LabelWidth, 59);
    EXPECT_EQ(s->BottomMargin, 34);
    EXPECT_EQ(s->TopMargin, 17);
    if (c.accepted) {
        EXPECT_TRUE(tp.messages.warnings.empty());
        EXPECT_DOUBLE_EQ(*aspect, static_cast<double>(c.height - 51) / (c.width - 118));
    } else {
        EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::PlotAreaTooSmall)});
    }
    EXPECT_TRUE(tp.canvas.ops.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CheckPlotAreaTest, ::testing::ValuesIn(kAreaCases));

TEST(CheckPlotArea, ShowsTheCanvasSizeInPanelZero)
{
    testing::TestPlatform tp;
    auto s = std::make_unique<SharedState>();
    (void)CheckPlotArea(*s, MainPlotTarget(tp.platform));
    EXPECT_EQ(tp.status.panels[0], "605 358");
    tp.canvas.resize(80, 40);
    (void)CheckPlotArea(*s, MainPlotTarget(tp.platform));
    EXPECT_EQ(tp.status.panels[0], " 80  40");
}

TEST(LayOutPlot, FlatDataUseTheFullWidthAndStandOnTheBottomMargin)
{
    testing::TestPlatform tp;
    auto s = std::make_unique<SharedState>();
    const auto f = LayOutPlot(*s, MainPlotTarget(tp.platform), 0, 190, 0, 80, 50, 5);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 487);
    EXPECT_EQ(f->height, 205);  // Round(487 * 80 / 190) = Round(205.05)
    // Centred at 59, but moved right by the 17 pixels of the vertical axis title's margin.
    EXPECT_EQ(f->originX, 76);
    EXPECT_EQ(f->originY, 324);
    EXPECT_DOUBLE_EQ(s->PlotScale, 487.0 / 190.0);
    EXPECT_EQ(s->PlotOriginX, 76);
    EXPECT_EQ(s->PlotOriginY, 324);
    EXPECT_EQ(PlotPixelX(*f, 50), 204);  // Round(128.16) + 76
    EXPECT_EQ(PlotPixelY(*f, 50), 196);  // 324 - Round(128.16)
}

TEST(LayOutPlot, TallDataUseTheFullHeightAndAreCentred)
{
    testing::TestPlatform tp;
    auto s = std::make_unique<SharedState>();
    const auto f = LayOutPlot(*s, MainPlotTarget(tp.platform), 0, 1, 0, 2, 0.5, 5);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->height, 307);
    EXPECT_EQ(f->width, 154);  // Round(153.5), the half going to the even neighbour
    EXPECT_EQ(f->originX, (605 - 154) / 2);
    EXPECT_EQ(f->originY, 324);
    EXPECT_DOUBLE_EQ(f->scale, 154.0);
}

}  // namespace
}  // namespace norvane
