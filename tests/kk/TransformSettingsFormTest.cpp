// Tests of the Transform Settings dialog's model: NumTau fitted to the selection, the handlers,
// and what Cancel and OK leave in the settings.
#include "kk/TransformSettingsForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "RecordingPlatform.h"
#include "core/Messages.h"

namespace norvane {
namespace {

using testing::RecordingMessages;

/// A state holding `points` frequencies spaced evenly on a log scale from fMin to fMax, the whole
/// set selected, with the start-up test settings.
std::unique_ptr<SharedState> LogSpacedState(int points, double fMin, double fMax)
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    for (int i = 1; i <= points; ++i)
        s->FreqData[i] = fMin * std::pow(fMax / fMin, (i - 1) / double(points - 1));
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
