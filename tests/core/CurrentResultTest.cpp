// The rule that a test's result belongs to the data and test range it was computed from.
#include "core/CurrentResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "RecordingPlatform.h"

namespace norvane {
namespace {

// Builds a state that has passed a test: eight points in slots 1 to 8, a range of 2 to 7 and a
// pass verdict. MarkResultCurrent comes last because an input written after it would count as a
// change.
std::unique_ptr<SharedState> TestedState()
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 8;
    for (int i = 1; i <= 8; ++i) {
        s->FreqData[i] = 10.0 * i;
        s->ZReData[i] = 100.0 + i;
        s->ZImData[i] = -5.0 * i;
        s->WeightRe[i] = s->WeightIm[i] = 1e-4;
    }
    // Points 1 and 8 hold data but lie outside the range, so a case can change a point the range
    // leaves out. Changing ZImData[8] must still make the result stale.
    s->FitFirst = 2;
    s->FitLast = 7;
    s->KKDone = true;
    s->KKSummary.verdict = TVerdict::vdPass;
    MarkResultCurrent(*s);
    return s;
}

struct ChangeCase {
    const char* name;
    // The return value expected of DropStaleResult; the other expectations in the test follow from
    // it.
    bool stale;
    std::function<void(SharedState&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DropStaleResultTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DropStaleResultTest, DropsTheResultExactlyWhenItsInputsChanged)
{
    auto s = TestedState();
    testing::RecordingStatusBar status;
    // Panel 3 starts with the text and tone of a finished test, so a drop shows as a reset to
    // "ChiSq=" and the plain tone.
    status.panels[3] = "ChiSq= 1.0E-06 \xC2\xB7 pass";
    status.tones[3] = PanelTone::good;
    GetParam().change(*s);
    EXPECT_EQ(DropStaleResult(*s, status), GetParam().stale);
    EXPECT_EQ(s->KKDone, !GetParam().stale);
    EXPECT_EQ(s->KKSummary.verdict, GetParam().stale ? TVerdict::vdNone : TVerdict::vdPass);
    EXPECT_EQ(status.panels[3], GetParam().stale ? "ChiSq=" : "ChiSq= 1.0E-06 \xC2\xB7 pass");
    EXPECT_EQ(status.tones[3], GetParam().stale ? PanelTone::plain : PanelTone::good);
    // Once dropped, it stays dropped: nothing is brought back by undoing the change.
    EXPECT_FALSE(DropStaleResult(*s, status));
}

// The comparison has no tolerance: the Frequency case moves 50 to 50.000005 and is stale. It goes
// by values and not by writes: ValueSetToItself stores -20.0, which is already -5.0 * 4, and the
// result stays.
INSTANTIATE_TEST_SUITE_P(Changes, DropStaleResultTest,
                         ::testing::ValuesIn(std::vector<ChangeCase>{
                             {"Nothing", false, [](SharedState&) {}},
                             {"ModelArraysOnly", false,
                              [](SharedState& s) {
                                  s.FitRe[3] = 1.0;
                                  s.ChiSq = 2.0;
                              }},
                             {"ViewOnly", false,
                              [](SharedState& s) {
                                  s.Representation = TRepresentation::repModulus;
                                  s.PlotXMax = 9.0;
                              }},
                             {"BeyondTheLastPoint", false,
                              [](SharedState& s) {
                                  // NumPoints is 8, so slot 9 is no input of the result, even
                                  // though the arrays have room for it.
                                  s.ZReData[9] = 1.0;
                                  s.Excluded[9] = 1;
                              }},
                             {"ValueSetToItself", false, [](SharedState& s) { s.ZImData[4] = -20.0; }},
                             {"Frequency", true, [](SharedState& s) { s.FreqData[5] *= 1.0000001; }},
                             {"RealPartNegated", true, [](SharedState& s) { s.ZReData[1] = -s.ZReData[1]; }},
                             {"ImaginaryPartOutsideTheRange", true, [](SharedState& s) { s.ZImData[8] = 0.0; }},
                             {"WeightRe", true, [](SharedState& s) { s.WeightRe[2] = 1.0; }},
                             {"WeightIm", true, [](SharedState& s) { s.WeightIm[7] = 1.0; }},
                             {"PointExcluded", true, [](SharedState& s) { s.Excluded[3] = 1; }},
                             {"FirstOfTheRange", true, [](SharedState& s) { s.FitFirst = 3; }},
                             {"LastOfTheRange", true, [](SharedState& s) { s.FitLast = 8; }},
                             {"PointCount", true, [](SharedState& s) { s.NumPoints = 7; }},
                             {"ZeroTurnedNegative", true,
                              [](SharedState& s) {
                                  s.ZImData[2] = 0.0;
                                  // Marking again with +0.0 in place leaves the sign of zero as
                                  // the only difference. The two zeros are equal under ==, so a
                                  // plain comparison of doubles would miss this change.
                                  MarkResultCurrent(s);
                                  s.ZImData[2] = -0.0;
                              }},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DropStaleResult, ASummaryWithoutTheModelIsDroppedAsWell)
{
    // A command that only clears KKDone still leaves no verdict of other data behind.
    auto s = TestedState();
    // The verdict is still vdPass here, so a drop that looked at KKDone alone would leave it
    // standing.
    s->KKDone = false;
    s->FitLast = 6;
    testing::RecordingStatusBar status;
    EXPECT_TRUE(DropStaleResult(*s, status));
    EXPECT_EQ(s->KKSummary.verdict, TVerdict::vdNone);
}

TEST(DropStaleResult, NothingToDropBeforeATest)
{
    // No result was ever marked. DropStaleResult returning false therefore means that nothing was
    // dropped, not that a result is current, and ResultIsCurrent is false as well.
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 3;
    testing::RecordingStatusBar status;
    EXPECT_FALSE(DropStaleResult(*s, status));
    EXPECT_TRUE(status.writes.empty());
    EXPECT_FALSE(ResultIsCurrent(*s));
}

}  // namespace
}  // namespace norvane
