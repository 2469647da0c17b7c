// Tests of the Transform Settings dialog's model: NumTau fitted to the selection, the handlers,
// and what Cancel and OK leave in the settings.
#include "dialogs/TransformSettingsForm.h"

#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <cmath>
#include <memory>

#include "RecordingPlatform.h"
#include "core/Messages.h"
#include "util/TextForms.h"

#include <vector>

namespace norvane {
namespace {

using testing::RecordingMessages;

/// A state holding `points` frequencies spaced evenly on a log scale from fMin to fMax, the whole
/// set selected, with the start-up test settings.
std::unique_ptr<SharedState> LogSpacedState(int points, double fMin, double fMax)
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    for (int i = 1; i <= points; ++i) s->FreqData[i] = fMin * std::pow(fMax / fMin, (i - 1) / double(points - 1));
    s->DataFreqMin = s->FreqMin = fMin;
    s->DataFreqMax = s->FreqMax = fMax;
    s->FitFirst = 1;
    s->FitLast = s->NumPoints;
    s->TauPerDecade = DefTauPerDecade;
    s->AddCapacitance = s->AddInductance = true;
    return s;
}

struct SizeCase {
    const char* name;
    int points;
    double decades;
    double tauPerDecade;
    TKKTransformKind kind;
    bool addCap, addInd;
    int expectedNumTau;
    int expectedMax;
    double expectedTauPerDecade;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << static_cast<long long>(c.points) << ", " << c.decades << ", " << c.tauPerDecade << "}";
}

const SizeCase kSizeCases[] = {
    {"FiftyPointsSeven", 50, 5, 7.0, TKKTransformKind::kkComplex, true, true, 36, 77, 7.0},
    {"FiftyPointsNine", 50, 5, 9.0, TKKTransformKind::kkComplex, true, true, 46, 77, 9.0},
    {"TwentyPointsCut", 20, 5, 9.0, TKKTransformKind::kkComplex, true, true, 37, 37, 7.2},
    {"RealToImagHalves", 20, 5, 9.0, TKKTransformKind::kkRealToImag, true, true, 17, 17, 3.2},
    {"NoTermsOneMore", 20, 5, 9.0, TKKTransformKind::kkComplex, false, false, 39, 39, 7.6},
    {"NeverAbove77", 800, 6, 20.0, TKKTransformKind::kkComplex, false, false, 77, 77, 76.0 / 6},
    {"ThirtyPointsDefault", 30, 5, 7.0, TKKTransformKind::kkComplex, true, true, 36, 57, 7.0},
};

class CheckDataSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CheckDataSizeTest, FitsNumTauBelowTheEquations)
{
    const SizeCase& c = GetParam();
    auto s = LogSpacedState(c.points, 0.1, 0.1 * std::pow(10.0, c.decades));
    s->TauPerDecade = c.tauPerDecade;
    s->KKTransformKind = c.kind;
    s->AddCapacitance = c.addCap;
    s->AddInductance = c.addInd;
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    form.CheckDataSize();
    EXPECT_EQ(s->NumTau, c.expectedNumTau);
    EXPECT_EQ(form.spinEdit1Max(), c.expectedMax);
    EXPECT_EQ(form.spinEdit1Value(), c.expectedNumTau);
    EXPECT_EQ(form.spinEdit1Text(), std::to_string(c.expectedNumTau));
    EXPECT_NEAR(s->TauPerDecade, c.expectedTauPerDecade, 1e-9);
    EXPECT_EQ(form.edit4Text(), std::string(c.points < 100 ? " " : "") + std::to_string(c.points));
    EXPECT_TRUE(messages.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(Selections, CheckDataSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SmallSelection {
    const char* name;
    std::uint16_t first, last;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const SmallSelection& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << "}";
}

// An empty selection, one that cannot hold one time constant, and no data at all never wrap
// around to a huge count.
const SmallSelection kSmallSelections[] = {
    {"FirstAfterLast", 12, 11},
    {"OnePoint", 5, 5},
    {"NoDataYet", 0, 0},
};

class SmallSelectionTest : public ::testing::TestWithParam<SmallSelection> {};

TEST_P(SmallSelectionTest, GivesNoTimeConstants)
{
    auto s = LogSpacedState(20, 1.0, 1e4);
    s->FitFirst = GetParam().first;
    s->FitLast = GetParam().last;
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    form.CheckDataSize();
    EXPECT_EQ(s->NumTau, 0);
    EXPECT_EQ(form.spinEdit1Max(), 0);
    EXPECT_EQ(form.spinEdit1Value(), 0);
    EXPECT_EQ(s->TauPerDecade, DefTauPerDecade);
    EXPECT_TRUE(std::isfinite(s->TauPerDecade));
}

INSTANTIATE_TEST_SUITE_P(Edges, SmallSelectionTest, ::testing::ValuesIn(kSmallSelections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckDataSize, SpanBeyondTheRangeOfADoubleGivesTheMaximum)
{
    // 1e-200 Hz to 1e200 Hz: the ratio of the ends, and so the decades, are infinite.
    auto s = LogSpacedState(6, 1e-200, 1e200);
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    form.CheckDataSize();
    EXPECT_EQ(form.spinEdit1Max(), 9);
    EXPECT_EQ(s->NumTau, 9);
    EXPECT_EQ(form.spinEdit1Value(), 9);
    // No density follows from an infinite span; the one chosen stays for the next selection.
    EXPECT_EQ(s->TauPerDecade, DefTauPerDecade);
}

TEST(CheckDataSize, OnePointWithoutTermsKeepsTheDensity)
{
    // Two equations, one resistive term: one time constant, over a selection of no decades.
    auto s = LogSpacedState(20, 1.0, 1e4);
    s->FitFirst = s->FitLast = 7;
    s->AddCapacitance = s->AddInductance = false;
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    form.CheckDataSize();
    EXPECT_EQ(s->NumTau, 1);
    EXPECT_EQ(s->TauPerDecade, DefTauPerDecade);
}

TEST(CheckDataSize, ShrinkingSelectionLowersTheSpinValueAfterItsMaximum)
{
    auto s = LogSpacedState(50, 0.1, 1e4);
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    form.CheckDataSize();
    ASSERT_EQ(s->NumTau, 36);
    s->FitLast = 10;  // 10 points over 0.92 decades: maxTau 17, NumTau 1 + round(0.92 * 7) = 7
    form.CheckDataSize();
    const double lg = std::log10(s->FreqData[10] / s->FreqData[1]);
    EXPECT_EQ(form.spinEdit1Max(), 17);
    EXPECT_EQ(s->NumTau, 1 + std::lround(lg * 7.0));
    EXPECT_EQ(form.spinEdit1Value(), s->NumTau);
    // The shown number changed, so the density follows the count.
    EXPECT_NEAR(s->TauPerDecade, (s->NumTau - 1) / lg, 1e-12);
}

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

using testing::RecordingMessages;

/// The dialog opened on 30 points from 0.1 Hz to 10 kHz.
struct OpenDialog {
    std::unique_ptr<SharedState> s = LogSpacedState(30, 0.1, 1e4);
    RecordingMessages messages;
    TransformSettingsForm form{*s, messages};
    OpenDialog()
    {
        form.CheckDataSize();
        form.TransformSettings1Click();
        form.FormActivate();
    }
    double decades() const { return std::log10(s->FreqData[s->FitLast] / s->FreqData[s->FitFirst]); }
};

struct TauEntry {
    const char* text;
    double inForce;
    bool warned;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const TauEntry& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.text ? c.text : "")) << ", " << c.inForce << ", "
        << (c.warned ? "true" : "false") << "}";
}

const TauEntry kTauEntries[] = {
    {"3", 4.0, true},
    {"9.5", 9.0, true},
    {"5", 5.0, false},
    {"abc", DefTauPerDecade, false},
};

class TauEntryTest : public ::testing::TestWithParam<TauEntry> {};

TEST_P(TauEntryTest, CountsTheTimeConstantsWithTheDensityInForce)
{
    OpenDialog d;
    d.form.setEdit1Text(GetParam().text);
    d.form.Edit1Exit();
    EXPECT_EQ(d.messages.warnings.size(), GetParam().warned ? 1u : 0u);
    if (GetParam().warned) {
        EXPECT_EQ(d.messages.warnings[0], msg::ValueOutOfBounds);
    }
    EXPECT_EQ(d.s->NumTau, 1 + std::lround(GetParam().inForce * d.decades()));
    EXPECT_NEAR(d.s->TauPerDecade, GetParam().inForce, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Entries, TauEntryTest, ::testing::ValuesIn(kTauEntries));

TEST(TransformSettingsForm, RejectedFrequencyLimitsRestoreTheField)
{
    OpenDialog d;
    const std::string before = d.form.edit2Text();
    d.form.setEdit2Text(d.form.edit3Text());
    d.form.Edit2Exit();
    d.form.setEdit3Text("1,5");
    d.form.Edit3Exit();
    d.form.setEdit3Text("0.05");
    d.form.Edit3Exit();
    ASSERT_EQ(d.messages.warnings.size(), 3u);
    EXPECT_EQ(d.messages.warnings[0], msg::FrequencyTooHigh);
    EXPECT_EQ(d.messages.warnings[1], msg::InputError);
    EXPECT_EQ(d.messages.warnings[2], msg::FrequencyTooLow);
    EXPECT_EQ(d.form.edit2Text(), before);
    EXPECT_EQ(d.form.edit3Text(), ExpText(12, 1e4));
    EXPECT_EQ(d.s->FitFirst, 1);
    EXPECT_EQ(d.s->FitLast, 30);
}

TEST(TransformSettingsForm, LimitsSelectPointsWithinTheTolerance)
{
    OpenDialog d;
    const double f10 = d.s->FreqData[10];
    d.form.setEdit2Text(ExpText(12, f10 * 1.00005));
    d.form.Edit2Exit();
    EXPECT_EQ(d.s->FitFirst, 10);
    d.form.setEdit2Text(ExpText(12, f10 * 1.0002));
    d.form.Edit2Exit();
    EXPECT_EQ(d.s->FitFirst, 11);
    d.form.setEdit3Text(ExpText(12, d.s->FreqData[25] * 0.99995));
    d.form.Edit3Exit();
    EXPECT_EQ(d.s->FitLast, 25);
    EXPECT_EQ(d.form.edit4Text(), " 15");
    // Below the data's range: taken as the lowest frequency, without a message.
    d.form.setEdit2Text("1e-6");
    d.form.Edit2Exit();
    EXPECT_EQ(d.s->FitFirst, 1);
    EXPECT_EQ(d.s->FreqMin, 0.1);
    EXPECT_TRUE(d.messages.warnings.empty());
}

TEST(TransformSettingsForm, CancelRestoresTheSelectionAndRefitsNumTau)
{
    OpenDialog d;
    d.form.setEdit2Text(ExpText(12, d.s->FreqData[5]));
    d.form.Edit2Exit();
    d.form.setEdit3Text(ExpText(12, d.s->FreqData[8]));
    d.form.Edit3Exit();
    d.form.setCheckBox1(false);
    EXPECT_EQ(d.s->AddCapacitance, false);
    // Four points now; grow the count by the spin field, then Cancel.
    d.form.setSpinEdit1Value(5);
    ASSERT_EQ(d.s->NumTau, 5);
    d.form.BitBtn2Click();
    d.form.FormClose();
    EXPECT_EQ(d.s->FitFirst, 1);
    EXPECT_EQ(d.s->FitLast, 30);
    EXPECT_EQ(d.s->FreqMin, d.s->FreqData[1]);
    EXPECT_EQ(d.s->FreqMax, d.s->FreqData[30]);
    EXPECT_TRUE(d.s->AddCapacitance);
    EXPECT_EQ(d.s->TauPerDecade, DefTauPerDecade);
    EXPECT_EQ(d.s->NumTau, 36);
}

TEST(TransformSettingsForm, CancelAfterGrowingTheSelectionKeepsNumTauWithinIt)
{
    // Opened on a narrow selection; widened and cancelled: NumTau must fit the narrow one again.
    OpenDialog d;
    d.s->FitFirst = 11;
    d.s->FitLast = 16;  // 6 points, 12 equations: at most 9 time constants
    d.form.FormActivate();
    ASSERT_LE(d.s->NumTau, 9);
    d.form.BitBtn1Click();  // Default: the whole set
    EXPECT_EQ(d.s->NumTau, 36);
    d.form.FormClose();
    EXPECT_EQ(d.s->FitFirst, 11);
    EXPECT_EQ(d.s->FitLast, 16);
    EXPECT_LE(d.s->NumTau, 9);
    EXPECT_EQ(d.form.spinEdit1Max(), 9);
}

TEST(TransformSettingsForm, OkRefusesDielectricAndKeepsTheOneSidedTest)
{
    OpenDialog d;
    d.form.setRadioGroup1Index(static_cast<int>(TTransformMode::tmDielectric));
    d.form.setRadioGroup2Index(static_cast<int>(TKKTransformKind::kkImagToReal));
    // One equation per point: 30 less the 3 terms, below 36.
    EXPECT_EQ(d.s->NumTau, 27);
    d.form.BitBtn3Click();
    d.form.FormClose();
    EXPECT_EQ(d.messages.warnings, (std::vector<std::string>{std::string(msg::NotYetImplemented)}));
    EXPECT_EQ(d.s->TransformMode, TTransformMode::tmImpedance);
    EXPECT_EQ(d.s->KKTransformKind, TKKTransformKind::kkImagToReal);
    EXPECT_EQ(d.s->NumTau, 27);
    EXPECT_TRUE(d.form.accepted());
}

TEST(TransformSettingsForm, AutomaticIsKeptByOkAndTakenBackByCancel)
{
    for (const bool ok : {true, false}) {
        OpenDialog d;
        EXPECT_FALSE(d.form.checkBox5());
        d.form.setCheckBox5(true);
        EXPECT_TRUE(d.s->AutoNumTau);  // in force while the dialog is open
        if (ok)
            d.form.BitBtn3Click();
        else
            d.form.BitBtn2Click();
        d.form.FormClose();
        EXPECT_EQ(d.s->AutoNumTau, ok);
        d.form.TransformSettings1Click();
        EXPECT_EQ(d.form.checkBox5(), ok);
        d.form.BitBtn1Click();  // Default
        EXPECT_FALSE(d.s->AutoNumTau);
    }
}

TEST(TransformSettingsForm, AdmittanceIsKeptByOkAndApplyChangesNothing)
{
    OpenDialog d;
    d.form.setRadioGroup1Index(static_cast<int>(TTransformMode::tmAdmittance));
    d.form.setCheckBox2(false);
    const auto before = std::make_unique<SharedState>(*d.s);
    d.form.Button1Click();
    EXPECT_TRUE(d.s->FitParam == before->FitParam && d.s->NumTau == before->NumTau);
    d.form.BitBtn3Click();
    d.form.FormClose();
    EXPECT_EQ(d.s->TransformMode, TTransformMode::tmAdmittance);
    EXPECT_FALSE(d.s->AddInductance);
    EXPECT_EQ(d.s->NumTau, 36);
}

TEST(TransformSettingsForm, FixedBoxesRememberTheLimits)
{
    OpenDialog d;
    d.form.setEdit2Text("1");
    d.form.Edit2Exit();
    d.form.setCheckBox3(true);
    d.form.setCheckBox4(true);
    d.form.BitBtn2Click();
    d.form.FormClose();
    EXPECT_TRUE(d.s->FreqMinFixed);
    EXPECT_EQ(d.s->FixedFreqMin, 1.0);
    EXPECT_TRUE(d.s->FreqMaxFixed);
    EXPECT_EQ(d.s->FixedFreqMax, 1e4);
    EXPECT_EQ(d.s->FreqMin, 0.1);  // the restored selection's first frequency
}

// A data set of three points per decade is too sparse for 7 time constants per decade over a
// small selection, so CheckDataSize lowers the density there.
struct WideningCase {
    const char* name;
    void (*widen)(SharedState&, TransformSettingsForm&);
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const WideningCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << "}";
}

const WideningCase kWidenings[] = {
    {"WiderSelection",
     [](SharedState& s, TransformSettingsForm& form) {
         s.FitFirst = 1;
         s.FitLast = s.NumPoints;
         form.CheckDataSize();
     }},
    {"Default", [](SharedState&, TransformSettingsForm& form) { form.BitBtn1Click(); }},
    {"DialogReopened",
     [](SharedState& s, TransformSettingsForm& form) {
         s.FitFirst = 1;
         s.FitLast = s.NumPoints;
         form.TransformSettings1Click();
         form.FormActivate();
     }},
};

class LoweredDensityTest : public ::testing::TestWithParam<WideningCase> {};

TEST_P(LoweredDensityTest, AppliesToTheSmallSelectionOnly)
{
    auto s = LogSpacedState(16, 0.1, 1e4);
    RecordingMessages messages;
    TransformSettingsForm fresh(*s, messages);
    fresh.CheckDataSize();
    const std::uint16_t wholeNumTau = s->NumTau;
    const double wholeDensity = s->TauPerDecade;

    auto t = LogSpacedState(16, 0.1, 1e4);
    TransformSettingsForm form(*t, messages);
    form.CheckDataSize();
    t->FitLast = 5;
    form.CheckDataSize();
    ASSERT_LT(t->TauPerDecade, DefTauPerDecade);
    GetParam().widen(*t, form);
    EXPECT_EQ(t->NumTau, wholeNumTau);
    EXPECT_EQ(t->TauPerDecade, wholeDensity);
    EXPECT_TRUE(messages.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(Widenings, LoweredDensityTest, ::testing::ValuesIn(kWidenings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckDataSize, LeavingADensityTheProgramSetIsNoEntry)
{
    // Three points over two thirds of a decade leave room for three time constants: 3.00 per
    // decade, below the bound a user may enter.
    auto s = LogSpacedState(16, 0.1, 1e4);
    s->FitLast = 3;
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    form.CheckDataSize();
    ASSERT_EQ(form.edit1Text(), "  3.00");
    form.Edit1Exit();
    EXPECT_TRUE(messages.warnings.empty());
    EXPECT_EQ(s->NumTau, 3);
    // Typed anew, the same text is an entry and is checked.
    form.setEdit1Text("3.00");
    form.Edit1Exit();
    EXPECT_EQ(messages.warnings, std::vector<std::string>{std::string(msg::ValueOutOfBounds)});
}

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

TEST(CountNoteTest, ATestWhoseEquationsLimitTheCountSaysSo)
{
    // 50 points over 7 decades at 7 per decade ask for 50 time constants; Imag -> Real has 50
    // equations for them and the two added terms, so 47 fit and the density becomes 6.57.
    auto s = LogSpacedState(50, 0.01, 1e5);
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    form.TransformSettings1Click();
    form.FormActivate();
    EXPECT_EQ(form.spinEdit1Value(), 50);
    EXPECT_EQ(form.countNote(), "");
    form.setRadioGroup2Index(static_cast<int>(TKKTransformKind::kkImagToReal));
    EXPECT_EQ(form.spinEdit1Value(), 47);
    EXPECT_EQ(form.edit1Text(), "  6.57");
    EXPECT_EQ(form.countNote(), "At most 47 time constants fit these points with Imag -> Real: 6.57 per decade");
    form.setRadioGroup2Index(static_cast<int>(TKKTransformKind::kkComplex));
    EXPECT_EQ(form.countNote(), "");
    EXPECT_TRUE(messages.warnings.empty());
}

}  // namespace
}  // namespace norvane
