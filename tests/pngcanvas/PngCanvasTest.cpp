// The PNG canvas drawn headless: exact pixels of rectangles, lines and dots, text metrics against
// the font's own numbers, and the PNG file read back with libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <memory>
#include <string>

#include "pngcanvas/PlotFont.h"
#include "pngcanvas/PngCanvas.h"

namespace norvane::testing {
namespace {

const std::shared_ptr<const FontData>& fontData()
{
    static const std::shared_ptr<const FontData> data = LoadPlotFontData(nullptr);
    return data;
}

std::unique_ptr<PlotFont> font(double scale = 1.0, int pixels = MainPlotFontPixels)
{
    return PlotFont::open(fontData(), pixels, scale);
}

// The bounding box of the pixels that are not white, in device pixels (right and bottom exclusive).
Rect ink(const PngCanvas& c)
{
    Rect box{c.pixelWidth(), c.pixelHeight(), 0, 0};
    for (int y = 0; y < c.pixelHeight(); ++y)
        for (int x = 0; x < c.pixelWidth(); ++x)
            if (!(c.pixel(x, y) == White))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box;
}

TEST(PlotFontTest, FindsDejaVuSans)
{
    ASSERT_NE(fontData(), nullptr);
    EXPECT_NE(fontData()->path.find("DejaVuSans"), std::string::npos) << fontData()->path;
}

class ScaledCanvas : public ::testing::TestWithParam<double> {};

TEST_P(ScaledCanvas, FilledRectangleCoversExactlyItsPixels)
{
    const double s = GetParam();
    const auto f = font(s);
    PngCanvas canvas(40, 30, *f);
    ASSERT_EQ(canvas.pixelWidth(), std::lround(40 * s));
    canvas.fillRect({10, 5, 20, 9}, Red);
    EXPECT_EQ(ink(canvas),
              (Rect{static_cast<int>(std::lround(10 * s)), static_cast<int>(std::lround(5 * s)),
                    static_cast<int>(std::lround(20 * s)), static_cast<int>(std::lround(9 * s))}));
    EXPECT_EQ(canvas.pixel(static_cast<int>(10 * s), static_cast<int>(5 * s)), Red);
}

TEST_P(ScaledCanvas, LineCoversOneUnitFromItsStartUpToItsEnd)
{
    const double s = GetParam();
    const auto f = font(s);
    PngCanvas canvas(20, 20, *f);
    canvas.line({3, 7}, {12, 7}, Blue);
    // Units 3 to 11 of row 7; the end unit 12 stays white.
    EXPECT_EQ(ink(canvas),
              (Rect{static_cast<int>(std::lround(3 * s)), static_cast<int>(std::lround(7 * s)),
                    static_cast<int>(std::lround(12 * s)), static_cast<int>(std::lround(8 * s))}));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledCanvas, ::testing::Values(1.0, 2.0, 3.0),
                         [](const auto& info) { return "Times" + std::to_string(static_cast<int>(info.param)); });

struct LineCase {
    const char* name;
    Point from;
    Point to;
};
constexpr LineCase kLines[] = {
    {"Right", {2, 2}, {9, 2}}, {"Left", {9, 4}, {2, 4}},     {"Down", {5, 1}, {5, 9}},
    {"Up", {5, 9}, {5, 1}},    {"Diagonal", {1, 1}, {8, 8}}, {"Steep", {2, 9}, {4, 1}},
};

class ExactLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ExactLine, DrawsOnePixelPerStepFromTheStartAndLeavesTheEnd)
{
    const LineCase& c = GetParam();
    const auto f = font();
    PngCanvas canvas(12, 12, *f);
    canvas.line(c.from, c.to, Black);
    EXPECT_EQ(canvas.pixel(c.from.x, c.from.y), Black);
    EXPECT_EQ(canvas.pixel(c.to.x, c.to.y), White);
    int drawn = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) drawn += canvas.pixel(x, y) == Black;
    EXPECT_EQ(drawn, std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)));
}

INSTANTIATE_TEST_SUITE_P(Directions, ExactLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngCanvasTest, SmallDotIsASquareRingAndLargeDotsAreRound)
{
    const auto f = font();
    PngCanvas canvas(30, 30, *f);
    canvas.ellipse({2, 2, 6, 6}, Black, Red);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            EXPECT_EQ(canvas.pixel(x, y), (x == 2 || x == 5 || y == 2 || y == 5) ? Black : Red) << x << "," << y;
    canvas.ellipse({10, 10, 21, 21}, Black, Red);
    EXPECT_EQ(ink(canvas), (Rect{2, 2, 21, 21}));
    EXPECT_EQ(canvas.pixel(15, 15), Red);
    EXPECT_EQ(canvas.pixel(10, 15), Black);
    EXPECT_EQ(canvas.pixel(15, 20), Black);
    EXPECT_EQ(canvas.pixel(10, 10), White);
    EXPECT_EQ(canvas.pixel(20, 20), White);
}

TEST(PlotFontTest, MetricsAreThoseOfDejaVuSans)
{
    // DejaVu Sans: 2048 units an em, digits 1303 wide, ascender 1901 and descender 483.
    for (const int pixels : {MainPlotFontPixels, DifferenceGraphFontPixels}) {
        const auto f = font(1.0, pixels);
        EXPECT_EQ(f->advance("0123456789"), std::lround(10 * 1303 * pixels / 2048.0)) << pixels;
        EXPECT_EQ(f->lineHeight(), std::lround(1901 * pixels / 2048.0) + std::lround(483 * pixels / 2048.0));
        EXPECT_EQ(f->advance(""), 0);
    }
    // The kerning pair "AV" sets the letters closer than their advances.
    const auto f = font();
    EXPECT_LT(f->advance("AV"), f->advance("A") + f->advance("V") - 0.5);
    // Text that is not UTF-8 is read as Latin-1: 0xB5 is the micro sign.
    EXPECT_EQ(f->advance("\xB5"), f->advance("\xC2\xB5"));
}

TEST_P(ScaledCanvas, TextInkLiesInItsBoxAndFillsItsWidth)
{
    const double s = GetParam();
    const auto f = font(s);
    PngCanvas canvas(120, 40, *f);
    const std::string text = "1.0E+02";
    canvas.text({10, 10}, text);
    const Rect box = ink(canvas);
    const double right = (10 + canvas.textWidth(text)) * s;
    EXPECT_GE(box.left, 10 * s);
    EXPECT_LE(box.right, right + s);
    EXPECT_GT(box.right, right - 2 * s);
    EXPECT_GE(box.top, 10 * s);
    EXPECT_LE(box.bottom, (10 + canvas.textHeight(text)) * s);
}

TEST_P(ScaledCanvas, VerticalTextReadsUpwardsFromItsBottomLeft)
{
    const double s = GetParam();
    const auto f = font(s);
    PngCanvas canvas(40, 120, *f);
    const std::string text = "Z / ohm";
    canvas.verticalText({10, 100}, text);
    const Rect box = ink(canvas);
    EXPECT_GE(box.left, 10 * s);
    EXPECT_LE(box.right, (10 + canvas.textHeight(text)) * s);
    EXPECT_LE(box.bottom, 100 * s + s);
    EXPECT_GT(box.bottom, 100 * s - 3 * s);
    EXPECT_GE(box.top, (100 - canvas.textWidth(text)) * s - s);
    // "Z" comes first: its ink is at the bottom; the tops of the letters are to the left.
    bool inkInFirstRows = false;
    for (int x = box.left; x < box.right; ++x) inkInFirstRows |= !(canvas.pixel(x, box.bottom - 1) == White);
    EXPECT_TRUE(inkInFirstRows);
}

TEST(PngCanvasTest, PngFileReadsBackWithItsSizeAndPixels)
{
    const auto f = font(2.0);
    PngCanvas canvas(30, 20, *f);
    canvas.fillRect({5, 5, 10, 8}, Blue);
    canvas.setPixel({0, 0}, Red);
    const std::string bytes = canvas.png();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
    EXPECT_EQ(image.width, 60u);
    EXPECT_EQ(image.height, 40u);
    image.format = PNG_FORMAT_RGB;
    std::string rgb(PNG_IMAGE_SIZE(image), '\0');
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    auto at = [&](int x, int y) {
        const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (y * 60 + x);
        return Color{p[0], p[1], p[2]};
    };
    for (const Point p : {Point{0, 0}, Point{1, 1}, Point{2, 2}, Point{10, 10}, Point{19, 15}, Point{20, 16}})
        EXPECT_EQ(at(p.x, p.y), canvas.pixel(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(at(1, 1), Red);
    EXPECT_EQ(at(19, 15), Blue);
    EXPECT_EQ(at(20, 16), White);
}

}  // namespace
}  // namespace norvane::testing
