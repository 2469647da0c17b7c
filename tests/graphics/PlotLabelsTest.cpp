// Decade labels and their room, the legend row, titles in the margins, the Bode axes of a series
// without values, and the white rows above a flat complex plane.
#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlotDrawingTest.h"
#include "TestPlatform.h"
#include "graphics/BodePlot.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/PlotLabels.h"
#include "graphics/SvgCanvas.h"

namespace norvane {
namespace {

using namespace norvane::testing;

struct DecadeCase {
    const char* name;
    int exponent, mantissa;
    const char* text;
};
void PrintTo(const DecadeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecadeLabelTest : public ::testing::TestWithParam<DecadeCase> {};

TEST_P(DecadeLabelTest, TenWithItsExponentRaised)
{
    EXPECT_EQ(DecadeLabel(GetParam().exponent, GetParam().mantissa), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Labels, DecadeLabelTest,
                         ::testing::Values(DecadeCase{"One", 0, 1, "10⁰"}, DecadeCase{"Thousand", 3, 1, "10³"},
                                           DecadeCase{"Hundredth", -2, 1, "10⁻²"},
                                           DecadeCase{"TwoDigits", 12, 1, "10¹²"},
                                           DecadeCase{"WithMantissa", 3, 2, "2·10³"},
                                           DecadeCase{"FiveHundredths", -2, 5, "5·10⁻²"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The axis of log10 f from lo to hi over 500 pixels starting at 40, on row 300.
struct LogAxis {
    RecordingCanvas canvas{600, 400};
    double lo, hi;
    int px(double v) const { return 40 + static_cast<int>(std::lround((v - lo) * 500 / (hi - lo))); }
    LogAxis(double lo, double hi, std::vector<PixelSpan> keepClear = {}) : lo(lo), hi(hi)
    {
        DrawLogAxisX(
            canvas, lo, hi, [this](double v) { return px(v); }, 300, true, keepClear);
    }
};

TEST(LogAxis, ATickAtEveryMultipleAndALabelAtEveryDecade)
{
    const LogAxis axis(-2.0, 5.0);
    const auto ticks = axis.canvas.of(Kind::Line);
    ASSERT_EQ(ticks.size(), 7u * 9u + 1u);  // 0.01, 0.02, ..., 90000, 100000
    const auto longTicks =
        std::count_if(ticks.begin(), ticks.end(), [](const Op& t) { return t.from.y - t.to.y == 6; });
    EXPECT_EQ(longTicks, 8);
    EXPECT_EQ(Texts(axis.canvas), (std::vector<std::string>{"10⁻²", "10⁻¹", "10⁰", "10¹", "10²", "10³", "10⁴", "10⁵"}));
    for (const Op& t : axis.canvas.of(Kind::Text)) EXPECT_EQ(t.from.y, 303);
    // Centred on its tick: "10³" is three characters of 7 pixels.
    EXPECT_EQ(axis.canvas.of(Kind::Text)[5].from.x, axis.px(3.0) - 10);
}

TEST(LogAxis, ACrowdedAxisLeavesOutTheLabelsThatFindNoRoom)
{
    // 60 decades on 500 pixels: about 8 pixels each, too little for "10⁻²⁰".
    const LogAxis axis(-30.0, 30.0);
    const auto labels = axis.canvas.of(Kind::Text);
    ASSERT_GT(labels.size(), 5u);
    EXPECT_LT(labels.size(), 61u);
    for (std::size_t k = 1; k < labels.size(); ++k) {
        const Op& before = labels[k - 1];
        EXPECT_GT(labels[k].from.x, before.from.x + axis.canvas.textWidth(before.text)) << labels[k].text;
    }
}

TEST(LogAxis, LabelsKeepClearOfTheGivenSpans)
{
    const LogAxis free(-2.0, 5.0);
    const Op first = free.canvas.of(Kind::Text)[0];
    const LogAxis kept(-2.0, 5.0, {{first.from.x, first.from.x + 40}});
    EXPECT_THAT(Texts(kept.canvas), ::testing::Not(::testing::Contains("10⁻²")));
    EXPECT_THAT(Texts(kept.canvas), ::testing::Contains("10⁵"));
}

TEST(LogAxis, LessThanTwoDecadesLabelsTwoAndFiveToo)
{
    const LogAxis axis(std::log10(150.0), std::log10(3000.0));
    EXPECT_EQ(Texts(axis.canvas), (std::vector<std::string>{"2·10²", "5·10²", "10³", "2·10³"}));
}

TEST(Legend, OneRowEndingAtTheGivenColumn)
{
    RecordingCanvas c(605, 358);
    const std::vector<LegendEntry> entries{{Black, White, 3, "measured"}, {Red, White, 2, "K-K model"}};
    const int begin = DrawLegend(c, 600, 2, entries);
    EXPECT_EQ(begin, 600 - LegendWidth(c, entries));
    const auto names = c.of(Kind::Text);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].from.x + c.textWidth("K-K model"), 600);
    const auto symbols = c.of(Kind::Ellipse);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].pen, Black);
    EXPECT_EQ(symbols[1].pen, Red);
    // Each symbol stands before its name, on the name's middle row.
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_LT(symbols[k].rect.right, names[k].from.x);
        EXPECT_EQ((symbols[k].rect.top + symbols[k].rect.bottom) / 2, 2 + 13 / 2);
    }
}

TEST(AxisTitles, TheVerticalTitleReadsUpwardsCentredOnTheAxis)
{
    RecordingCanvas c(605, 358);
    DrawYTitle(c, 2, 100, 300, "−Z″ / Ω");
    const auto titles = c.of(Kind::VerticalText);
    ASSERT_EQ(titles.size(), 1u);
    // Seven characters of 7 pixels, from row 224 up to row 175.
    EXPECT_EQ(titles[0].from, (Point{2, (100 + 300 + 49) / 2}));
}

TEST(SvgCanvas, VerticalTextIsTurnedAboutItsStart)
{
    SvgCanvas c(100, 100, 7, 13);
    c.verticalText({5, 80}, "ε′ / Ω");
    const std::string svg = c.svg();
    EXPECT_THAT(svg, ::testing::HasSubstr("transform=\"translate(15.4 80) rotate(-90)\">ε′ / Ω</text>"));
}

TEST(BodePlot, ASeriesWithoutValuesDoesNotStretchTheSharedAxisToZero)
{
    TestPlatform tp;
    auto s = PlotState({{2.1, NAN}, {2.5, NAN}, {3.2, NAN}}, 0, 0, 0, 0, 0, 0);
    for (int i = 1; i <= 3; ++i) s->FreqData[i] = std::pow(10.0, i);
    const auto frame = DrawBodePlot(*s, MainPlotTarget(tp.platform), TGraphMode::gmBodeRealImag);
    ASSERT_TRUE(frame);
    EXPECT_GT(frame->left.min, 1.9);
    EXPECT_LT(frame->left.max, 3.5);
}

TEST(ComplexPlaneLegend, StandsRightAboveAFlatPlotAndTheTitlesInTheMargins)
{
    TestPlatform tp;
    auto s = PlotState({{50, 25}}, 0, 190, 0, 80, 50, 5);
    RedrawPlot(*s, tp.platform);
    const auto texts = tp.canvas.of(Kind::Text);
    const auto measured = std::find_if(texts.begin(), texts.end(), [](const Op& t) { return t.text == "measured"; });
    ASSERT_NE(measured, texts.end());
    // The plot's top edge is row 324 - 205 = 119; its top margin of 17 begins at 102.
    EXPECT_EQ(measured->from.y, 119 - 17 + 2);
    EXPECT_EQ(measured->from.x + tp.canvas.textWidth("measured"), 605 - 4);
    // Under the tick labels of the horizontal axis and left of those of the vertical one.
    const auto title = std::find_if(texts.begin(), texts.end(), [](const Op& t) { return t.text == "Z′ / Ω"; });
    ASSERT_NE(title, texts.end());
    EXPECT_EQ(title->from.y, 324 + 13 + 5);
    const auto vertical = tp.canvas.of(Kind::VerticalText);
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_EQ(vertical[0].text, "−Z″ / Ω");
    EXPECT_EQ(vertical[0].from.x, 76 - 59 - 13 - 2);
}

TEST(EmptyRowsAbovePlot, FlatDataLeaveTheRowsAboveTheirPlot)
{
    TestPlatform tp;
    // 0..190 by 0..80 on 605 x 358: H = 205 standing on row 324, below a top margin of 17.
    auto flat = PlotState({}, 0, 190, 0, 80, 50, 5);
    // All but one, which keeps the area wide enough for the same layout.
    EXPECT_EQ(EmptyRowsAbovePlot(*flat, tp.canvas), 324 - 205 - 17 - 1);
    EXPECT_EQ(flat->PlotScale, 0.0);  // the state is not changed
    auto tall = PlotState({}, 0, 1, 0, 2, 0.5, 5);
    EXPECT_EQ(EmptyRowsAbovePlot(*tall, tp.canvas), 0);
    flat->GraphMode = TGraphMode::gmBodeRealImag;
    EXPECT_EQ(EmptyRowsAbovePlot(*flat, tp.canvas), 0);
    EXPECT_TRUE(tp.canvas.ops.empty());
    EXPECT_TRUE(tp.status.writes.empty());
}

}  // namespace
}  // namespace norvane
