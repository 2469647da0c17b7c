// Tests of the SVG canvas: exact elements for each drawing call, the text metrics the layout
// relies on, and escaped texts; and the series chart's marks drawn through it.
#include "graphics/SvgCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "RecordingCanvas.h"
#include "graphics/SeriesChart.h"

namespace norvane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SvgCanvas, WritesOneElementPerCallInDrawingOrder)
{
    // The last two arguments are the width and height of a character. They also set the text: the
    // font size 11.6667 is 7 / 0.6, and the baseline 16.4 is 6 + 0.8 * 13.
    SvgCanvas c(100, 50, 7, 13);
    c.fillRect({0, 0, 100, 50}, White);
    // The path starts at the pixel centre 10.5 but stops at 30, the near edge of the end pixel,
    // which stays uncovered.
    c.line({10, 20}, {30, 20}, Black);
    c.line({30, 20}, {30, 40}, Black);  // same colour: same path
    c.line({0, 0}, {4, 0}, Red);
    // The radius is half of the 6 pixels less 0.5, so that the stroke, one unit wide, stays inside
    // the bounds. Equal sides give a circle, unequal ones an ellipse.
    c.ellipse({10, 10, 16, 16}, Black, White);
    c.ellipse({0, 0, 8, 4}, Red, Blue);
    c.setPixel({3, 4}, Blue);
    c.text({5, 6}, "1.0E+02");
    EXPECT_EQ(c.svg(),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\" "
              "font-family=\"DejaVu Sans Mono, monospace\" font-size=\"11.6667px\" role=\"img\">\n"
              "<rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" fill=\"#ffffff\"/>\n"
              "<path fill=\"none\" stroke=\"#000000\" d=\"M10.5 20.5L30 20.5 M30.5 20.5L30.5 40\"/>\n"
              "<path fill=\"none\" stroke=\"#ff0000\" d=\"M0.5 0.5L4 0.5\"/>\n"
              "<circle cx=\"13\" cy=\"13\" r=\"2.5\" fill=\"#ffffff\" stroke=\"#000000\"/>\n"
              "<ellipse cx=\"4\" cy=\"2\" rx=\"3.5\" ry=\"1.5\" fill=\"#0000ff\" stroke=\"#ff0000\"/>\n"
              "<rect x=\"3\" y=\"4\" width=\"1\" height=\"1\" fill=\"#0000ff\"/>\n"
              "<text x=\"5\" y=\"16.4\">1.0E+02</text>\n"
              "</svg>\n");
}

TEST(SvgCanvas, MeasuresCharactersNotBytesAndEscapesTexts)
{
    SvgCanvas c(10, 10, 6, 11);
    // The text has 6 characters in 8 bytes, as the double prime takes three; counting bytes would
    // give 48 instead of 36.
    EXPECT_EQ(c.textWidth("Z\xE2\x80\xB3 (%)"), 6 * 6);
    EXPECT_EQ(c.textHeight("x"), 11);
    c.text({0, 0}, "<a&b>");
    // The title is a second way for text to enter the file and needs the same escaping.
    const std::string svg = c.svg("plot of <x>.dat");
    EXPECT_THAT(svg, HasSubstr(">&lt;a&amp;b&gt;</text>"));
    EXPECT_THAT(svg, HasSubstr("<title>plot of &lt;x&gt;.dat</title>"));
    EXPECT_THAT(svg, Not(HasSubstr("<x>")));
}

TEST(NiceStep, IsOneTwoOrFiveTimesAPowerOfTen)
{
    // The range divided by the count is rounded up to the next step: 19 / 5 = 3.8 gives 5, and 0.9
    // / 5 = 0.18 gives 0.2.
    EXPECT_DOUBLE_EQ(NiceStep(19.0, 5), 5.0);
    EXPECT_DOUBLE_EQ(NiceStep(0.9, 5), 0.2);
    EXPECT_DOUBLE_EQ(NiceStep(1000.0, 5), 200.0);
    EXPECT_DOUBLE_EQ(NiceStep(3e-7, 5), 1e-7);
    // An empty range has no power of ten to start from and falls back to 1.
    EXPECT_DOUBLE_EQ(NiceStep(0.0, 5), 1.0);
}

TEST(SeriesChart, MarksFlaggedSpectraAndBreaksLinesAtGaps)
{
    testing::RecordingCanvas c(620, 260);
    const std::vector<double> x = {1, 2, 3, 4};
    const Color blue{31, 90, 170};
    // The third value is a gap, and the flags mark the fourth point alone.
    DrawSeriesChart(c, x, {{{0.1, 0.2, std::nan(""), 8.0}, blue, "change"}}, {false, false, false, true},
                    {"Relative change (%)", "spectrum", false, true});
    int blueDots = 0;
    int redDiscs = 0;
    for (const auto& op : c.of(testing::RecordingCanvas::Kind::Ellipse)) {
        // Marks are told apart by their brush; a match adds 1.
        blueDots += op.brush == blue;
        redDiscs += op.brush == Color{255, 60, 60};
    }
    EXPECT_EQ(blueDots, 3);  // the value that is not a number is left out
    EXPECT_EQ(redDiscs, 1);
    int blueSegments = 0;
    for (const auto& op : c.of(testing::RecordingCanvas::Kind::Line)) blueSegments += op.pen == blue;
    EXPECT_EQ(blueSegments, 1);  // 1-2 only: the gap breaks the line before 4
}

}  // namespace
}  // namespace norvane
