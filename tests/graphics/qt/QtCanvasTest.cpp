// The QPainter canvas pixel by pixel, and the exported pictures of a two-arc spectrum with its model.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "core/CurrentResult.h"
#include "qtcanvas/PlotImages.h"
#include "qtcanvas/QtCanvas.h"
#include "representations/Representations.h"

namespace norvane {
namespace {

// Draws through QtCanvas onto small white images and reads the pixels back, then renders whole
// plots and checks their size, colours, files and error codes. The first tests cover lines, fills,
// ellipses, the focus rectangle and text in isolation. The later ones share one synthetic
// spectrum, in which the model is red and the data are black, so counting pixels of a colour tells
// which parts were drawn. The SVG tests read the exported text instead. A Qt application object
// must exist before any of this runs, which is why the program has its own main.
QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsColour(QRgb p, int r, int g, int b)
{
    // Alpha is ignored; only an exact match of the three channels counts, so a blended edge pixel
    // does not.
    return qRed(p) == r && qGreen(p) == g && qBlue(p) == b;
}

int CountPixels(const QImage& image, int r, int g, int b)
{
    // IsColour's bool adds 1 for a match and 0 otherwise.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += IsColour(image.pixel(x, y), r, g, b);
    return n;
}

TEST(QtCanvas, LinesLeaveTheirEndPixelUndrawn)
{
    QImage image = WhiteImage(20, 20);
    {
        // The block destroys the canvas before the checks read the image, so painting has ended by
        // then.
        QtCanvas c(image);
        c.line({2, 5}, {10, 5}, Black);
        c.line({15, 2}, {15, 12}, Red);
        c.line({3, 3}, {3, 3}, Black);  // no length, nothing drawn
    }
    for (int x = 2; x < 10; ++x) EXPECT_TRUE(IsColour(image.pixel(x, 5), 0, 0, 0)) << x;
    EXPECT_TRUE(IsColour(image.pixel(10, 5), 255, 255, 255));
    // The vertical line from row 2 to row 12 has row 11 as its last red pixel; the end is left out
    // downwards just as it is to the right.
    EXPECT_TRUE(IsColour(image.pixel(15, 11), 255, 0, 0));
    EXPECT_TRUE(IsColour(image.pixel(15, 12), 255, 255, 255));
    EXPECT_TRUE(IsColour(image.pixel(3, 3), 255, 255, 255));
}

// At two pixels per unit the canvas measures in units and a line covers whole unit pixels: two
// rows of device pixels, from its first unit pixel to the one before its end.
TEST(QtCanvas, TwoPixelsPerUnitDrawTheSameLinesTwiceAsFine)
{
    QImage image = WhiteImage(40, 40);
    // The ratio has to be set before the canvas is made, since its size is expected in units: 40
    // device pixels / 2 = 20.
    image.setDevicePixelRatio(2.0);
    {
        QtCanvas c(image);
        EXPECT_EQ(c.width(), 20);
        EXPECT_EQ(c.height(), 20);
        c.line({2, 5}, {10, 5}, Black);
        c.fillRect({15, 15, 16, 16}, Red);
    }
    // Units 2 to 9 become device columns 4 to 19, and unit row 5 becomes device rows 10 and 11.
    // The four checks after the loop look one pixel beyond each side.
    for (int x = 4; x < 20; ++x)
        for (int y : {10, 11}) EXPECT_TRUE(IsColour(image.pixel(x, y), 0, 0, 0)) << x << "," << y;
    EXPECT_TRUE(IsColour(image.pixel(20, 10), 255, 255, 255));
    EXPECT_TRUE(IsColour(image.pixel(3, 10), 255, 255, 255));
    EXPECT_TRUE(IsColour(image.pixel(10, 9), 255, 255, 255));
    EXPECT_TRUE(IsColour(image.pixel(10, 12), 255, 255, 255));
    // The rectangle covers one unit, so 2 x 2 device pixels.
    EXPECT_EQ(CountPixels(image, 255, 0, 0), 4);
}

TEST(QtCanvas, FillsAndEllipsesStayInsideTheirBounds)
{
    QImage image = WhiteImage(30, 30);
    {
        QtCanvas c(image);
        c.fillRect({1, 1, 4, 3}, Blue);
        c.ellipse({10, 10, 16, 16}, Red, White);
        c.setPixel({25, 25}, Black);
    }
    // Right and bottom edges are exclusive: columns 1 to 3 by rows 1 and 2 give 6 pixels.
    EXPECT_EQ(CountPixels(image, 0, 0, 255), 6);
    EXPECT_EQ(CountPixels(image, 0, 0, 0), 1);
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (IsColour(image.pixel(x, y), 255, 0, 0)) {
                ++red;
                EXPECT_TRUE(x >= 10 && x < 16 && y >= 10 && y < 16) << x << "," << y;
            }
    // Without this, an ellipse that drew nothing would pass the bounds check in the loop.
    EXPECT_GT(red, 0);
    EXPECT_TRUE(IsColour(image.pixel(13, 13), 255, 255, 255));  // filled with the brush
}

TEST(QtCanvas, DrawingTheFocusRectangleTwiceRestoresThePicture)
{
    QImage image = WhiteImage(40, 40);
    QtCanvas c(image);
    c.fillRect({5, 5, 20, 20}, Red);
    c.line({0, 10}, {40, 10}, Black);
    // copy() takes its own pixels, so further drawing on the image does not reach this reference.
    const QImage before = image.copy();
    c.focusRect({3, 4, 30, 25});
    const QImage shown = image.copy();
    c.focusRect({3, 4, 30, 25});
    // Shows that the first call changed something; a focusRect that did nothing would also restore
    // the picture.
    EXPECT_NE(shown, before);
    EXPECT_EQ(image, before);
    c.focusRect({8, 8, 9, 30});  // one pixel wide: every pixel inverted once only
    c.focusRect({8, 8, 9, 30});
    EXPECT_EQ(image, before);
}

TEST(QtCanvas, TextsLieInsideTheirMeasuredBox)
{
    QImage image = WhiteImage(200, 60);
    int w = 0, h = 0;
    {
        // The canvas gets the difference graph's font here, and measuring and drawing go through
        // the same canvas, so the box and the ink belong together.
        QtCanvas c(image, DifferenceGraphFont());
        w = c.textWidth(" 1.5E+02");
        h = c.textHeight("X");
        c.text({10, 20}, " 1.5E+02");
    }
    EXPECT_GT(w, 20);
    EXPECT_GE(h, 11);
    // Ink is any pixel darker than mid grey, which leaves out the faint rims of smoothed glyphs.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink;
                // One column more than the measured width is allowed on the right; the other three
                // sides are strict.
                EXPECT_TRUE(x >= 10 && x < 10 + w + 1 && y >= 20 && y < 20 + h) << x << "," << y;
            }
    EXPECT_GT(ink, 10);
}

TEST(QtCanvas, VerticalTextReadsUpwardsInsideItsTurnedBox)
{
    QImage image = WhiteImage(60, 200);
    int w = 0, h = 0;
    {
        QtCanvas c(image);
        w = c.textWidth("−Z″ / Ω");
        h = c.textHeight("X");
        c.verticalText({10, 150}, "−Z″ / Ω");
    }
    // Taller than wide, in the columns 10 .. 10 + h and the rows 150 - w .. 150.
    int ink = 0, top = 200, bottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                // The text starts at row 150 and runs upwards, so its measured width is used up in
                // rows; one extra row is tolerated at the top.
                EXPECT_TRUE(x >= 10 && x < 10 + h && y >= 150 - w - 1 && y <= 150) << x << "," << y;
            }
    EXPECT_GT(ink, 20);
    // Text lying flat would span about one line height in rows; more than two shows that it is
    // turned.
    EXPECT_GT(bottom - top, 2 * h);
}

TEST(QtCanvas, TextsAreUtf8AndEightBitTextsStillShow)
{
    QImage image = WhiteImage(100, 20);
    QtCanvas c(image);
    // "Ω" is one character in UTF-8; a byte that is no UTF-8 is one character of its own.
    EXPECT_EQ(c.textWidth("Ω"), c.textWidth(std::string_view("\xCE\xA9", 2)));
    // If the two bytes of the Omega were measured as separate characters, this would still hold;
    // the comparison guards against a width that ignores the number of characters.
    EXPECT_LT(c.textWidth("Ω"), c.textWidth("ΩΩ"));
    EXPECT_GT(c.textWidth(std::string_view("\xB5", 1)), 0);
}

// Two parallel RC arcs in series with a resistor, 7 points per decade from 10 mHz to 100 kHz; the
// "measured" data carry a deterministic 0.3 % ripple on the exact model.
std::unique_ptr<SharedState> TwoArcs(testing::TestPlatform& tp)
{
    // The point arrays are filled from index 1 to n, and FitFirst and FitLast name the same
    // inclusive range.
    auto s = std::make_unique<SharedState>();
    s->SystemSettings.GeomCap = DefGeomCap;
    const int n = 50;
    for (int i = 1; i <= n; ++i) {
        // i = 1 gives 10^-2 Hz and i = 50 gives 10^5 Hz: 49 intervals over 7 decades, 7 for each
        // decade.
        const double f = std::pow(10.0, -2.0 + 7.0 * (i - 1) / (n - 1));
        const std::complex<double> jw(0.0, TwoPi * f);
        // The time constants are 100 * 1e-5 = 0.001 s and 200 * 1e-2 = 2 s, so the arcs peak near
        // 159 Hz and 0.08 Hz. That is far enough apart to show two arcs, and both lie inside the
        // frequency range.
        const std::complex<double> z = 10.0 + 100.0 / (1.0 + jw * 100.0 * 1e-5) + 200.0 / (1.0 + jw * 200.0 * 1e-2);
        s->FreqData[i] = f;
        s->FitRe[i] = z.real();
        s->FitIm[i] = z.imag();
        // A sine of the index instead of random numbers gives the same picture in every run. It
        // enters the real and imaginary parts with opposite signs, so the data leave the model in
        // both.
        const double ripple = 0.003 * std::sin(1.7 * i);
        s->ZReData[i] = z.real() * (1.0 + ripple);
        s->ZImData[i] = z.imag() * (1.0 - ripple);
    }
    s->NumPoints = n;
    s->FitFirst = 1;
    s->FitLast = n;
    s->KKDone = true;
    MarkResultCurrent(*s);
    SetGraphMode(*s, tp.platform, TGraphMode::gmComplex);
    return s;
}

// Set NORVANE_PLOT_OUT to a folder to keep the pictures for a look.
void Keep(const QImage& image, const char* name)
{
    // Nothing is written unless the variable is set. The result of save is dropped, so a missing
    // folder does not fail a test.
    if (const char* dir = std::getenv("NORVANE_PLOT_OUT"))
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

TEST(PlotImages, ComplexPlaneShowsDataAndModel)
{
    testing::TestPlatform tp;
    auto s = TwoArcs(tp);
    // Starts as an error, so the check for none passes only if the call itself stores its success.
    RenderError e = RenderError::writeFailed;
    const QImage image = RenderComplexPlane(*s, QSize(605, 358), &e);
    EXPECT_EQ(e, RenderError::none);
    // The two arcs are three times as wide as high: the white rows above the plot are left out,
    // so the legend stands in the picture's first rows.
    ASSERT_EQ(image.width(), 605);
    // At least 100 of the requested 358 rows must have been cut; the width stays as asked.
    EXPECT_LT(image.height(), 358 - 100);
    EXPECT_GT(CountPixels(image.copy(0, 0, 605, 20), 0, 0, 0), 20);
    Keep(image, "two-arcs-complex.png");
    // The threshold asks for an average of more than 8 pure red pixels for each of the 50 model
    // points.
    EXPECT_GT(CountPixels(image, 255, 0, 0), 50 * 8);  // 50 red model circles
    EXPECT_GT(CountPixels(image, 0, 0, 0), 1000);      // axes, labels, data circles
    // Clearing KKDone has to take away every red pixel, the legend's red symbol included.
    s->KKDone = false;
    EXPECT_EQ(CountPixels(RenderComplexPlane(*s, QSize(605, 358)), 255, 0, 0), 0);
}

TEST(PlotImages, AdmittancePlotAndTheOtherRepresentations)
{
    testing::TestPlatform tp;
    auto s = TwoArcs(tp);
    ShowRepresentation(*s, tp.platform, TRepresentation::repAdmittance, TGraphMode::gmComplex);
    const QImage image = RenderComplexPlane(*s, QSize(605, 358));
    Keep(image, "two-arcs-admittance.png");
    // The same threshold as for the impedance: the model must be converted and drawn along with
    // the data.
    EXPECT_GT(CountPixels(image, 255, 0, 0), 50 * 8);
}

TEST(PlotImages, RenderingLeavesTheStateAlone)
{
    testing::TestPlatform tp;
    auto s = TwoArcs(tp);
    // A full copy of the state taken before rendering. The picture size differs from the 605 x 358
    // used elsewhere, so a layout written back into the state would show as another scale or
    // origin.
    const auto before = std::make_unique<SharedState>(*s);
    (void)RenderComplexPlane(*s, QSize(900, 700));
    EXPECT_EQ(s->PlotScale, before->PlotScale);
    EXPECT_EQ(s->PlotOriginX, before->PlotOriginX);
    EXPECT_EQ(s->LabelWidth, before->LabelWidth);
}

TEST(PlotImages, WithoutAPlotThePictureIsWhiteAndTooSmallIsReported)
{
    auto s = std::make_unique<SharedState>();
    // A fresh state has no points and no plot shown; the picture still has the requested size.
    const QImage white = RenderComplexPlane(*s, QSize(100, 80));
    EXPECT_EQ(CountPixels(white, 255, 255, 255), 100 * 80);
    testing::TestPlatform tp;
    auto arcs = TwoArcs(tp);
    // Starts as none, so the error must come from the call. With 7-pixel characters and 13-pixel
    // lines the margins take 118 columns and 51 rows, which would leave 32 by 49 here, below the
    // required 100 by 50.
    RenderError e = RenderError::none;
    (void)RenderComplexPlane(*arcs, QSize(150, 100), &e);
    EXPECT_EQ(e, RenderError::plotAreaTooSmall);
}

TEST(PlotImages, DifferenceGraphShowsRedAndBlueResiduals)
{
    testing::TestPlatform tp;
    auto s = TwoArcs(tp);
    RenderError e = RenderError::writeFailed;
    const QImage image = RenderDifferenceGraph(*s, &e);
    EXPECT_EQ(e, RenderError::none);
    // The call takes no size: the difference graph has a fixed one, and FilesHoldThePictures
    // expects it of the written file too.
    ASSERT_EQ(image.size(), QSize(561, 351));
    Keep(image, "two-arcs-residuals.png");
    EXPECT_GT(CountPixels(image, 255, 0, 0), 50 * 10);
    EXPECT_GT(CountPixels(image, 0, 0, 255), 50 * 10);
}

TEST(PlotImages, FilesHoldThePictures)
{
    testing::TestPlatform tp;
    auto s = TwoArcs(tp);
    QTemporaryDir dir;
    // Stops here if no folder could be made, as every path below lies in it. The folder and its
    // files are removed when dir goes out of scope.
    ASSERT_TRUE(dir.isValid());
    const std::string png = dir.filePath(QStringLiteral("a-complex.png")).toStdString();
    ASSERT_EQ(WriteComplexPlaneImage(*s, QSize(605, 358), ImageFormat::png, png), RenderError::none);
    QImage back(QString::fromStdString(png));
    // PNG is lossless, so the pixels must match exactly. The loaded image may have another pixel
    // format, hence the conversion before comparing.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), RenderComplexPlane(*s, QSize(605, 358)));

    const std::string residuals = dir.filePath(QStringLiteral("a-residuals.png")).toStdString();
    ASSERT_EQ(WriteDifferenceGraphImage(*s, ImageFormat::png, residuals), RenderError::none);
    EXPECT_EQ(QImage(QString::fromStdString(residuals)).size(), QSize(561, 351));

    const std::string svg = dir.filePath(QStringLiteral("a-complex.svg")).toStdString();
    const RenderError e = WriteComplexPlaneImage(*s, QSize(605, 358), ImageFormat::svg, svg);
    // Without SVG support the call must say so, and there is no file to look into.
    if (!SvgAvailable()) {
        EXPECT_EQ(e, RenderError::formatUnavailable);
        return;
    }
    ASSERT_EQ(e, RenderError::none);
    QFile file(QString::fromStdString(svg));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    // The tick labels are text of the picture, in plain numbers.
    EXPECT_TRUE(text.contains(">0</text>")) << text.toStdString().substr(0, 2000);
}

// Each view in SVG, as the desktop's export and norvane-kk --plot write it: the file names every
// axis with its title.
struct SvgViewCase {
    // Also becomes the test's name in the suite, so it must be unique and made of letters and
    // digits.
    const char* name;
    TRepresentation rep;
    TGraphMode mode;
    // Texts that must occur in the view's file. Besides axis titles, some rows list legend names
    // or a decade label such as "10³".
    std::vector<const char*> titles;
};
void PrintTo(const SvgViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class SvgExportTest : public ::testing::TestWithParam<SvgViewCase> {};

TEST_P(SvgExportTest, TheFileHoldsEachAxisTitle)
{
    if (!SvgAvailable()) GTEST_SKIP() << "built without SVG output";
    testing::TestPlatform tp;
    auto s = TwoArcs(tp);
    // A made-up summary; its tail is looked for in the residual graph's file at the end of the
    // test.
    s->KKSummary.line = "Complex test, 20 Tau, mu = 0.93, noise = 0.0012 %: pass";
    SetGraphMode(*s, tp.platform, GetParam().mode);
    ShowRepresentation(*s, tp.platform, GetParam().rep, GetParam().mode);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string view = dir.filePath(QStringLiteral("view.svg")).toStdString();
    const std::string residuals = dir.filePath(QStringLiteral("residuals.svg")).toStdString();
    ASSERT_EQ(WritePlotViewImage(*s, QSize(605, 358), ImageFormat::svg, view, 1.0), RenderError::none);
    ASSERT_EQ(WriteDifferenceGraphImage(*s, ImageFormat::svg, residuals, 1.0), RenderError::none);
    // The texts of the file in drawing order: the painter may split one text into runs of the
    // fonts that hold its characters (a fallback font for the Omega).
    const auto read = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        // A file that cannot be opened gives an empty text, so the checks for titles fail instead
        // of passing unnoticed.
        if (!file.open(QIODevice::ReadOnly)) return QString();
        QString text = QString::fromUtf8(file.readAll());
        // Removing the tags and then the line breaks joins the runs of a split text, so "−Z″ / "
        // and "Ω" can be found as one title.
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        text.remove(QLatin1Char('\n'));
        return text;
    };
    const QString viewText = read(view);
    // Stripping tags leaves the file's character entities in place, so the title is escaped in the
    // same way before the search.
    for (const char* title : GetParam().titles)
        EXPECT_TRUE(viewText.contains(QString::fromUtf8(title).toHtmlEscaped())) << title;
    const QString residualText = read(residuals);
    for (const char* title : {"frequency / Hz", "relative residual / %", "Z′ residual", "Z″ residual"})
        EXPECT_TRUE(residualText.contains(QString::fromUtf8(title))) << title;
    EXPECT_TRUE(residualText.contains(QStringLiteral("noise = 0.0012 %: pass")));
}

INSTANTIATE_TEST_SUITE_P(Views, SvgExportTest,
                         ::testing::Values(SvgViewCase{"ComplexImpedance",
                                                       TRepresentation::repImpedance,
                                                       TGraphMode::gmComplex,
                                                       {"Z′ / Ω", "−Z″ / Ω", "measured", "K-K model"}},
                                           SvgViewCase{"ComplexAdmittance",
                                                       TRepresentation::repAdmittance,
                                                       TGraphMode::gmComplex,
                                                       {"Y′ / S", "Y″ / S"}},
                                           SvgViewCase{"BodeRealImag",
                                                       TRepresentation::repImpedance,
                                                       TGraphMode::gmBodeRealImag,
                                                       {"frequency / Hz", "|Z′|, |Z″| / Ω", "10³"}},
                                           SvgViewCase{"BodeModAlpha",
                                                       TRepresentation::repImpedance,
                                                       TGraphMode::gmBodeModAlpha,
                                                       {"frequency / Hz", "|Z|² / Ω²", "−φ / °"}},
                                           SvgViewCase{"Differences",
                                                       TRepresentation::repImpedance,
                                                       TGraphMode::gmDifferences,
                                                       {"frequency / Hz", "relative residual / %", "Z′ residual"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlotImages, AFileThatCannotBeWrittenIsReported)
{
    testing::TestPlatform tp;
    auto s = TwoArcs(tp);
    // The parent folder does not exist, so opening the file fails whatever the format.
    EXPECT_EQ(WriteDifferenceGraphImage(*s, ImageFormat::png, "/nonexistent-folder/x.png"), RenderError::writeFailed);
}

}  // namespace
}  // namespace norvane

int main(int argc, char** argv)
{
    // Has to come before the application object, because Qt picks its platform plugin while that
    // is constructed.
    norvane::PreferOffscreenPlatform();
    // Fonts and text drawing need this object, and it must outlive all tests. It also takes Qt's
    // own options out of argv before the test library reads the rest.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
