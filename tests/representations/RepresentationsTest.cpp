// The immittance conversions and the representation and graph-mode switches.
#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include "TestPlatform.h"
#include "core/CurrentResult.h"
#include "representations/Representations.h"

namespace norvane {
namespace {

using testing::RecordingCanvas;
using testing::TestPlatform;
constexpr double Pi = std::numbers::pi;

// One point Z' = 3, Z'' = -4 at frequency f.
std::unique_ptr<SharedState> OnePoint(double f, double geomCap)
{
    // The value has modulus 5, so its square is 25 and the inverse is 0.12 + 0.16j, which keeps
    // the expected results short.
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 1;
    s->FreqData[1] = f;
    s->ZReData[1] = 3;
    s->ZImData[1] = -4;
    s->SystemSettings.GeomCap = geomCap;
    return s;
}

// One representation with the frequency to use, the plotted pair expected for Z = 3 - 4j and the
// menu item that must carry the check mark.
struct RepCase {
    const char* name;
    TRepresentation rep;
    double f;
    double x, y;
    UiItem checked;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const RepCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<int>(c.rep) << ", "
        << c.f << "}";
}
// With |Z|² = 25 the capacitance at 1 Hz is 4 / (25 * 2 pi) = 4 / (50 pi). The dielectric row uses
// f without 2 pi: 4 / (25 * 1000 * 1e-11) = 1.6e7. The modulus row multiplies by f times the
// capacitance, 1e-8, giving 4e-8 and 3e-8. In the impedance row y is -Z'', hence +4.
const RepCase kReps[] = {
    {"Impedance", TRepresentation::repImpedance, 1, 3, 4, UiItem::ImpedanceZZ1},
    {"Admittance", TRepresentation::repAdmittance, 1, 0.12, 0.16, UiItem::AdmittanceYY1},
    {"Capacitance", TRepresentation::repCapacitance, 1, 4 / (50 * Pi), 3 / (50 * Pi), UiItem::CapacitanceCC1},
    {"Dielectric", TRepresentation::repDielectric, 1000, 1.6e7, 1.2e7, UiItem::DielectricEpsEps1},
    {"Modulus", TRepresentation::repModulus, 1000, 4e-8, 3e-8, UiItem::ModulusMM1},
};

class ShowRepresentationTest : public ::testing::TestWithParam<RepCase> {};

TEST_P(ShowRepresentationTest, ConvertsTheStoredImpedance)
{
    const RepCase& c = GetParam();
    TestPlatform tp;
    auto s = OnePoint(c.f, 1e-11);
    ShowRepresentation(*s, tp.platform, c.rep, TGraphMode::gmComplex);
    // The tolerance is relative, because the expected values range from 1e-8 to 1e7.
    EXPECT_NEAR(s->PlotDataX[1], c.x, 1e-14 * std::fabs(c.x));
    EXPECT_NEAR(s->PlotDataY[1], c.y, 1e-14 * std::fabs(c.y));
    EXPECT_EQ(s->Representation, c.rep);
    // The names are indexed by the enumeration value, so their order must follow that of the
    // enumerators.
    EXPECT_EQ(tp.status.panels[1], RepresentationNames[static_cast<std::size_t>(c.rep)]);
    // Goes through the whole group, so a mark left on a previously chosen item fails as well as a
    // missing one.
    for (UiItem item : {UiItem::ImpedanceZZ1, UiItem::AdmittanceYY1, UiItem::CapacitanceCC1, UiItem::DielectricEpsEps1,
                        UiItem::ModulusMM1})
        EXPECT_EQ(tp.commands.isChecked(item), item == c.checked);
    EXPECT_TRUE(s->PlotShown);
    // Data points are drawn as ellipses, so an empty list would mean that nothing was plotted.
    EXPECT_FALSE(tp.canvas.of(RecordingCanvas::Kind::Ellipse).empty());
}

INSTANTIATE_TEST_SUITE_P(OnePoint, ShowRepresentationTest, ::testing::ValuesIn(kReps),
                         [](const auto& info) { return std::string(info.param.name); });

// Three points and a model on 2..3 that differs from the data.
std::unique_ptr<SharedState> WithModel()
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 3;
    // These arrays count from 0 and the state's from 1, hence the i - 1 in the loop.
    const double f[] = {1, 10, 100}, re[] = {10, 6, 2}, im[] = {-1, -4, -0.5};
    for (std::size_t i = 1; i <= 3; ++i) {
        s->FreqData[i] = f[i - 1];
        s->ZReData[i] = re[i - 1];
        s->ZImData[i] = im[i - 1];
        // The model is 20 - 30j, 40 - 60j and 60 - 90j. Point 1 gets a value too, although the
        // test range starts at 2, so that using it by mistake can show.
        s->FitRe[i] = 20.0 * i;  // far outside the data
        s->FitIm[i] = -30.0 * i;
    }
    s->FitFirst = 2;
    s->FitLast = 3;
    s->SystemSettings.GeomCap = 1e-11;
    return s;
}

TEST(ShowRepresentation, SwitchingBackAndForthStartsFromTheStoredImpedance)
{
    TestPlatform tp;
    auto s = WithModel();
    // With a current test the model is converted too, so the comparison below covers the fit
    // arrays as well as the data.
    s->KKDone = true;
    MarkResultCurrent(*s);
    ShowRepresentation(*s, tp.platform, TRepresentation::repAdmittance, TGraphMode::gmComplex);
    // Copies of the first result; the next two calls overwrite the arrays in the state.
    const PointArray x = s->PlotDataX, y = s->PlotDataY, fx = s->PlotFitX, fy = s->PlotFitY;
    ShowRepresentation(*s, tp.platform, TRepresentation::repCapacitance, TGraphMode::gmComplex);
    // Makes sure the switch in between really changed the arrays, otherwise the equalities below
    // would prove nothing.
    EXPECT_NE(s->PlotDataX, x);
    ShowRepresentation(*s, tp.platform, TRepresentation::repAdmittance, TGraphMode::gmComplex);
    // Exact equality is right here: the same conversion of the same stored values gives the same
    // bits. Converting back from the previous view would leave rounding differences.
    EXPECT_EQ(s->PlotDataX, x);
    EXPECT_EQ(s->PlotDataY, y);
    EXPECT_EQ(s->PlotFitX, fx);
    EXPECT_EQ(s->PlotFitY, fy);
}

TEST(ShowRepresentation, WithoutATestTheModelIsNeitherConvertedNorInTheRanges)
{
    TestPlatform tp;
    auto s = WithModel();
    // A marker value: it survives only if the fit arrays are not written while no test has been
    // done.
    s->PlotFitX[2] = 1234;
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmBodeRealImag);
    EXPECT_EQ(s->PlotFitX[2], 1234);
    // The ranges are those of the magnitudes: |Z'| is 10, 6, 2 and |Z''| is 1, 4, 0.5.
    EXPECT_DOUBLE_EQ(s->PlotXMin, 2);
    EXPECT_DOUBLE_EQ(s->PlotXMax, 10);
    EXPECT_DOUBLE_EQ(s->PlotYMin, 0.5);
    EXPECT_DOUBLE_EQ(s->PlotYMax, 4);
}

TEST(ShowRepresentation, WithATestTheRangesCoverTheModelOnTheTestRangeOnly)
{
    TestPlatform tp;
    auto s = WithModel();
    s->KKDone = true;
    MarkResultCurrent(*s);
    // Had this entry counted, its magnitude of 500 would have become the upper limit instead of
    // 60.
    s->FitRe[1] = -500;  // outside the test range: not part of the ranges
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmBodeRealImag);
    EXPECT_DOUBLE_EQ(s->PlotXMin, 2);
    // The lower limit comes from the data and the upper one from the model at point 3, 20 * 3 =
    // 60; for Z'' it is 30 * 3 = 90.
    EXPECT_DOUBLE_EQ(s->PlotXMax, 60);
    EXPECT_DOUBLE_EQ(s->PlotYMin, 0.5);
    EXPECT_DOUBLE_EQ(s->PlotYMax, 90);
}

TEST(ShowRepresentation, OtherGraphModesTransformTheArraysAndDrawTheirView)
{
    TestPlatform tp;
    auto s = WithModel();
    s->KKDone = true;
    MarkResultCurrent(*s);
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmBodeRealImag);
    EXPECT_DOUBLE_EQ(s->PlotDataX[1], 1.0);  // log10(10)
    EXPECT_NEAR(s->PlotFitY[3], std::log10(90.0), 1e-15);
    // After the logarithm the largest value would be about 1.78, so the ranges must be taken
    // before the arrays are transformed.
    EXPECT_DOUBLE_EQ(s->PlotXMax, 60);  // ranges of the untransformed values
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmBodeModAlpha);
    // For 6 - 4j the negated phase is atan(4 / 6), about 33.7 degrees.
    EXPECT_NEAR(s->PlotDataY[2], std::atan(4.0 / 6.0) * RadToDeg, 1e-12);
    EXPECT_NEAR(s->PlotDataX[2], std::log10(52.0), 1e-15);  // the squared modulus
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmDifferences);
    // The residual is data minus model, divided by the modulus of the data: (6 - 40) / 7.21, about
    // -4.7, a fraction and not yet a percentage.
    EXPECT_DOUBLE_EQ(s->PlotDataX[2], (6.0 - 40.0) / std::sqrt(52.0));
    // This is -Z'' of point 1 from the fresh impedance conversion. The phase of about 5.7 degrees
    // from the previous view is gone, so each call converts first and then puts residuals on the
    // test range only.
    EXPECT_DOUBLE_EQ(s->PlotDataY[1], 1.0);  // outside the test range: untouched
    // Each view is drawn from the arrays it has just filled: data and model markers.
    EXPECT_FALSE(tp.canvas.of(RecordingCanvas::Kind::Ellipse).empty());
    EXPECT_TRUE(s->PlotShown);
}

TEST(ShowRepresentation, APointThatDividesByZeroIsLeftOutOfRangesAndPlot)
{
    TestPlatform tp;
    auto s = WithModel();
    // The admittance of a zero impedance divides by zero, so point 2 has no finite plot value.
    s->ZReData[2] = 0;
    s->ZImData[2] = 0;
    ShowRepresentation(*s, tp.platform, TRepresentation::repAdmittance, TGraphMode::gmComplex);
    EXPECT_TRUE(std::isfinite(s->PlotXMax) && std::isfinite(s->PlotYMax));
    EXPECT_NEAR(s->PlotXMax, 0.48, 1e-12);  // Y' of Z = 2 - 0.5j is 2 / 4.25 = 0.4706, snapped up to 0.02
    EXPECT_EQ(tp.canvas.of(RecordingCanvas::Kind::Ellipse).size(), 1u + 2u);  // the legend's symbol, two points
}

TEST(ShowRepresentation, WithoutDataTheRangesComeFromEntryOne)
{
    TestPlatform tp;
    auto s = std::make_unique<SharedState>();
    // A stale value that must not reach the ranges: they have to come from the stored impedance,
    // converted again on this call.
    s->PlotDataX[1] = 7;
    ShowRepresentation(*s, tp.platform, TRepresentation::repImpedance, TGraphMode::gmBodeRealImag);
    // With no points the range is empty, and its limits both fall back to the first entry.
    EXPECT_EQ(s->PlotXMin, s->ZReData[1]);
    EXPECT_EQ(s->PlotXMax, s->ZReData[1]);
}

TEST(SetGraphMode, SetsTheModeItsCheckMarkAndPanelThenShows)
{
    TestPlatform tp;
    auto s = WithModel();
    // Set directly, without showing anything, so the panel text below proves that the mode switch
    // draws with the representation held in the state.
    s->Representation = TRepresentation::repAdmittance;
    SetGraphMode(*s, tp.platform, TGraphMode::gmBodeModAlpha);
    EXPECT_EQ(s->GraphMode, TGraphMode::gmBodeModAlpha);
    EXPECT_TRUE(tp.commands.isChecked(UiItem::BodeModAlpha1));
    EXPECT_FALSE(tp.commands.isChecked(UiItem::Complex1));
    EXPECT_EQ(tp.status.panels[0], "605 358");  // the Bode plot is laid out like the complex plane
    EXPECT_EQ(tp.status.panels[1], "Admittance");
    // The differences of a state without a test show a note and lay out nothing.
    SetGraphMode(*s, tp.platform, TGraphMode::gmDifferences);
    // The panel first gets the mode's name and a drawing then replaces it with the size; here
    // nothing is laid out, so the name stays.
    EXPECT_EQ(tp.status.panels[0], "Differences");
    // The differences are always those of the impedance: no representation can be chosen there,
    // and the mark stays where it was.
    for (UiItem item : {UiItem::ImpedanceZZ1, UiItem::AdmittanceYY1, UiItem::CapacitanceCC1, UiItem::DielectricEpsEps1,
                        UiItem::ModulusMM1})
        EXPECT_FALSE(tp.commands.isEnabled(item, true)) << static_cast<int>(item);
    // Disabling the group must not lose the choice, because leaving the differences returns to the
    // admittance.
    EXPECT_TRUE(tp.commands.isChecked(UiItem::AdmittanceYY1));
    SetGraphMode(*s, tp.platform, TGraphMode::gmComplex);
    // Leaving the differences has to give the representation items back, or the user could no
    // longer switch.
    EXPECT_TRUE(tp.commands.isEnabled(UiItem::ModulusMM1));
    EXPECT_TRUE(tp.commands.isChecked(UiItem::Complex1));
    EXPECT_FALSE(tp.commands.isChecked(UiItem::BodeModAlpha1));
    // The drawing replaces the mode name by the size of the drawing area.
    EXPECT_EQ(tp.status.panels[0], "605 358");
    EXPECT_TRUE(s->PlotShown);
}

TEST(InvertImmittance, OutputMayBeTheInput)
{
    auto s = OnePoint(1, 1e-11);
    // The result is 3 / 25 and 4 / 25. Both parts must be read before either is written: with 0.12
    // already stored as the real part, the imaginary one would come out near 0.25.
    InvertImmittance(s->ZReData, s->ZImData, 1, 1, false, 1.0, s->FreqData, s->ZReData, s->ZImData);
    EXPECT_DOUBLE_EQ(s->ZReData[1], 0.12);
    EXPECT_DOUBLE_EQ(s->ZImData[1], 0.16);
}

TEST(ArrayMinMax, SmallestAndLargestSkippingValuesThatAreNotNumbers)
{
    PointArray a;
    // The values that are not finite stand at the first position and in the middle, so neither the
    // starting value nor the later comparisons may take them.
    const double v[] = {NAN, 3, -2, INFINITY, 8, 1};
    for (std::size_t i = 0; i < 6; ++i) a[i + 1] = v[i];
    const ValueRange r = ArrayMinMax(a, 1, 6);
    EXPECT_EQ(r.min, -2);
    EXPECT_EQ(r.max, 8);
    // Last before first is an empty range, which yields the entry at the first index, here a[2] =
    // 3, for both limits.
    const ValueRange empty = ArrayMinMax(a, 2, 1);
    EXPECT_EQ(empty.min, 3);
    EXPECT_EQ(empty.max, 3);
    // A range holding nothing but NaN gives 0, so no NaN can reach an axis.
    const ValueRange none = ArrayMinMax(a, 1, 1);
    EXPECT_EQ(none.min, 0);
}

// One input format with the two columns as read, the frequency and capacitance, and the impedance
// that must be stored in their place.
struct InputCase {
    const char* name;
    TRepresentation format;
    double a, b, f, g;
    double wantRe, wantIm;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<int>(c.format)
        << "}";
}
// The negated format only flips the sign of the second column. For the admittance, 0.12² + 0.16² =
// 0.04, so the impedance is 0.12 / 0.04 = 3 and -0.16 / 0.04 = -4.
const InputCase kInputs[] = {
    {"Impedance", TRepresentation::repImpedance, 3, -4, 10, 1e-11, 3, -4},
    {"NegImpedance", TRepresentation::repNegImpedance, 3, 4, 10, 1e-11, 3, -4},
    {"Admittance", TRepresentation::repAdmittance, 0.12, 0.16, 10, 1e-11, 3, -4},
    // m = (a^2 + b^2) f with f, not 2 pi f; the first column goes into Z''.
    {"Capacitance", TRepresentation::repCapacitance, 3, 4, 2, 1e-11, 4 / 50.0, -3 / 50.0},
    {"Dielectric", TRepresentation::repDielectric, 3, 4, 1000, 1e-11, 3 / 2.5e-7, -4 / 2.5e-7},
    {"Modulus", TRepresentation::repModulus, 3, 4, 1000, 1e-11, 4e-8, -3e-8},
};

class ConvertToImpedanceTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(ConvertToImpedanceTest, StoresImpedance)
{
    const InputCase& c = GetParam();
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 2;
    // Two equal points, so a conversion that stops after the first one fails.
    for (std::size_t i = 1; i <= 2; ++i) {
        s->ZReData[i] = c.a;
        s->ZImData[i] = c.b;
        s->FreqData[i] = c.f;
    }
    s->SystemSettings.GeomCap = c.g;
    // Zero means that every point was converted; any other result is the number of the point that
    // could not be, which is unambiguous because points count from 1.
    EXPECT_EQ(ConvertToImpedance(*s, c.format), 0);
    for (std::size_t i = 1; i <= 2; ++i) {
        EXPECT_NEAR(s->ZReData[i], c.wantRe, 1e-13 * std::fabs(c.wantRe));
        EXPECT_NEAR(s->ZImData[i], c.wantIm, 1e-13 * std::fabs(c.wantIm));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertToImpedanceTest, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertToImpedance, ADivisionByZeroNamesThePointAndConvertsNothing)
{
    // These formats divide by the sum of the squares of both columns, so a point with two zeros
    // cannot be converted.
    for (TRepresentation format :
         {TRepresentation::repAdmittance, TRepresentation::repCapacitance, TRepresentation::repDielectric}) {
        auto s = std::make_unique<SharedState>();
        s->NumPoints = 3;
        s->SystemSettings.GeomCap = 1e-11;
        for (std::size_t i = 1; i <= 3; ++i) {
            s->FreqData[i] = 1;
            s->ZReData[i] = 1;
            s->ZImData[i] = 1;
        }
        s->ZReData[2] = 0;
        s->ZImData[2] = 0;
        EXPECT_EQ(ConvertToImpedance(*s, format), 2);
        // Point 1 comes before the failing one and must still hold its input, so all points have
        // to be checked before the first is written. Otherwise a refused file would be left half
        // converted.
        EXPECT_EQ(s->ZReData[1], 1);
        EXPECT_EQ(s->ZImData[3], 1);
    }
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 1;
    s->ZReData[1] = 1;
    s->FreqData[1] = 0;  // a zero frequency divides by zero in the capacitance format
    EXPECT_EQ(ConvertToImpedance(*s, TRepresentation::repCapacitance), 1);
    // The refused call above left the data as it was. The modulus format multiplies by the
    // frequency instead of dividing, so a zero there is no failure.
    EXPECT_EQ(ConvertToImpedance(*s, TRepresentation::repModulus), 0);
}

}  // namespace
}  // namespace norvane
