// Choosing, excluding and deleting single points, the pop-up that offers them, and the time
// response's picture and messages.
#include "dialogs/PointCommands.h"

#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <memory>

#include "RecordingCanvas.h"
#include "TestPlatform.h"
#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "dialogs/TransformSettingsForm.h"
#include "graphics/TimeResponsePlot.h"
#include "kk/TimeTransform.h"

namespace norvane {
namespace {

using namespace norvane::testing;

// Ten points from 1 Hz to 1 GHz... (10^(i-1) Hz), impedance 100 - 10 i j, the whole set selected.
std::unique_ptr<SharedState> TenPoints()
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 10;
    for (int i = 1; i <= 10; ++i) {
        s->FreqData[i] = std::pow(10.0, i - 1);
        s->ZReData[i] = 100.0;
        s->ZImData[i] = -10.0 * i;
        s->WeightRe[i] = s->WeightIm[i] = 1.0;
        s->FitRe[i] = 1000.0 + i;
    }
    s->DataFreqMin = s->FreqMin = 1.0;
    s->DataFreqMax = s->FreqMax = 1e9;
    s->FitFirst = 1;
    s->FitLast = 10;
    s->TauPerDecade = DefTauPerDecade;
    return s;
}

TEST(PickPoint, NearestDrawnPointWithinTheRadius)
{
    SharedState s;
    s.DrawnPoints = {{3, 100, 100}, {4, 110, 100}, {7, 104, 100}};
    EXPECT_EQ(PickPoint(s, 101, 101), std::optional<std::uint16_t>(3));
    EXPECT_EQ(PickPoint(s, 108, 100), std::optional<std::uint16_t>(4));
    EXPECT_EQ(PickPoint(s, 102, 100), std::optional<std::uint16_t>(7));  // a tie: the one drawn on top
    EXPECT_EQ(PickPoint(s, 100, 100 + PickRadius), std::optional<std::uint16_t>(3));
    EXPECT_EQ(PickPoint(s, 100, 101 + PickRadius), std::nullopt);
    EXPECT_EQ(PickPoint(SharedState{}, 0, 0), std::nullopt);
}

TEST(NearestPointByFrequency, NearestOnTheLogScale)
{
    auto s = TenPoints();
    EXPECT_EQ(NearestPointByFrequency(*s, 1e9), 10);
    EXPECT_EQ(NearestPointByFrequency(*s, 5e12), 10);
    EXPECT_EQ(NearestPointByFrequency(*s, 3.0), 1);  // log distance 0.48 to 1 Hz, 0.52 to 10 Hz
    EXPECT_EQ(NearestPointByFrequency(*s, 4.0), 2);
    EXPECT_EQ(NearestPointByFrequency(*s, 0.0), 0);
    EXPECT_EQ(NearestPointByFrequency(*s, NAN), 0);
}

TEST(ToggleExcluded, ASecondTimeTakesItBack)
{
    auto s = TenPoints();
    ToggleExcluded(*s, 4);
    EXPECT_EQ(s->Excluded[4], 1);
    ToggleExcluded(*s, 4);
    EXPECT_EQ(s->Excluded[4], 0);
    ToggleExcluded(*s, 11);  // beyond the data: nothing
    EXPECT_EQ(s->Excluded[11], 0);
}

TEST(SelectPoint, TheRangeStartsAndEndsExactlyThere)
{
    auto s = TenPoints();
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    SelectFirstPoint(*s, form, 3);
    SelectLastPoint(*s, form, 8);
    EXPECT_EQ(s->FitFirst, 3);
    EXPECT_EQ(s->FitLast, 8);
    EXPECT_EQ(s->FreqMin, s->FreqData[3]);
    EXPECT_EQ(s->FreqMax, s->FreqData[8]);
    // As in the dialog: a first point at or above the last frequency is refused with its warning.
    SelectFirstPoint(*s, form, 9);
    EXPECT_EQ(s->FitFirst, 3);
    EXPECT_EQ(messages.warnings, std::vector<std::string>{std::string(msg::FrequencyTooHigh)});
}

struct DeleteCase {
    const char* name;
    std::uint16_t first, last, deleted;
    std::uint16_t newFirst, newLast;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << "}";
}

class DeletePointTest : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeletePointTest, RemovesThePointAndKeepsTheRangeOnItsPoints)
{
    const DeleteCase& c = GetParam();
    auto s = TenPoints();
    s->FitFirst = c.first;
    s->FitLast = c.last;
    s->Excluded[c.deleted + 1] = 1;
    s->KKDone = true;
    MarkResultCurrent(*s);
    const auto before = std::make_unique<SharedState>(*s);
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    ASSERT_TRUE(DeleteDataPoint(*s, messages, form, c.deleted));
    EXPECT_EQ(s->NumPoints, 9);
    EXPECT_EQ(s->FitFirst, c.newFirst);
    EXPECT_EQ(s->FitLast, c.newLast);
    for (int i = 1; i <= 9; ++i) {
        const int from = i < c.deleted ? i : i + 1;
        EXPECT_EQ(s->FreqData[i], before->FreqData[from]) << i;
        EXPECT_EQ(s->ZImData[i], before->ZImData[from]) << i;
        EXPECT_EQ(s->FitRe[i], before->FitRe[from]) << i;
        EXPECT_EQ(s->Excluded[i], before->Excluded[from]) << i;
    }
    EXPECT_EQ(s->DataFreqMax, s->FreqData[9]);
    // The model was made on other data: the rule that every view goes through sees it.
    EXPECT_FALSE(ResultIsCurrent(*s));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeletePointTest,
    ::testing::Values(DeleteCase{"BeforeTheRange", 3, 8, 1, 2, 7}, DeleteCase{"FirstOfTheRange", 3, 8, 3, 3, 7},
                      DeleteCase{"InsideTheRange", 3, 8, 5, 3, 7}, DeleteCase{"LastOfTheRange", 3, 8, 8, 3, 7},
                      DeleteCase{"AfterTheRange", 3, 8, 10, 3, 8}, DeleteCase{"HighestOfAll", 1, 10, 10, 1, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeletePoint, RefusedWhenOnlyFivePointsAreLeft)
{
    auto s = TenPoints();
    s->NumPoints = 5;
    s->FitLast = 5;
    RecordingMessages messages;
    TransformSettingsForm form(*s, messages);
    EXPECT_FALSE(DeleteDataPoint(*s, messages, form, 2));
    EXPECT_EQ(s->NumPoints, 5);
    EXPECT_EQ(messages.warnings, std::vector<std::string>{std::string(msg::TooFewPointsToDelete)});
}

TEST(ExcludedPointRows, AHeadingAndOneRowPerPoint)
{
    auto s = TenPoints();
    EXPECT_TRUE(ExcludedPointRows(*s).empty());
    s->Excluded[10] = 1;
    s->Excluded[2] = 1;
    EXPECT_EQ(ExcludedPointRows(*s),
              (std::vector<std::string>{std::string(msg::ExcludedPointsHeading), "    2   1.00000E+01 Hz",
                                        "   10   1.00000E+09 Hz"}));
}

TEST(PlotPopup, PointItemsOnlyNearAPointAndEachActsOnIt)
{
    TestPlatform tp;
    auto s = TenPoints();
    TransformSettingsForm form(*s, tp.messages);
    PlotPopup popup(*s, tp.platform, form);
    s->DrawnPoints = {{10, 200, 50}};
    popup.PopupAt(20, 20);
    EXPECT_FALSE(tp.commands.enabled.at(UiItem::DeselectPoint1));
    popup.DeselectPoint1Click();  // nothing picked: nothing changes
    EXPECT_EQ(s->Excluded[10], 0);

    popup.PopupAt(201, 49);
    for (UiItem item : {UiItem::Select1, UiItem::SelectLast1, UiItem::DeselectPoint1, UiItem::DeletePoint1})
        EXPECT_TRUE(tp.commands.enabled.at(item));
    popup.DeselectPoint1Click();
    EXPECT_EQ(s->Excluded[10], 1);
    // The view is drawn again at once, the excluded point in grey.
    EXPECT_FALSE(tp.canvas.ops.empty());

    s->DrawnPoints = {{4, 200, 50}};
    popup.PopupAt(200, 50);
    s->KKDone = true;
    MarkResultCurrent(*s);
    popup.Select1Click();
    EXPECT_EQ(s->FitFirst, 4);
    EXPECT_FALSE(s->KKDone);  // the model belonged to the old range

    s->DrawnPoints = {{6, 200, 50}};
    popup.PopupAt(200, 50);
    popup.DeletePoint1Click();
    EXPECT_EQ(s->NumPoints, 9);
    EXPECT_EQ(tp.status.panels[3], "ChiSq=");
}

std::vector<std::string> TextsOf(const RecordingCanvas& c, RecordingCanvas::Kind kind = RecordingCanvas::Kind::Text)
{
    std::vector<std::string> texts;
    for (const auto& op : c.of(kind)) texts.push_back(op.text);
    return texts;
}

TEST(TimeResponsePlot, BranchesWithinADecadeOfTheEndGetALinearTimeAxis)
{
    TimeResponse r;
    r.g0 = 0.002;
    r.amplitude = {1000.0, 0.01};  // a branch far larger than the other
    r.tau = {0.5, 1.0};
    r.tEnd = 2.0;
    RecordingCanvas c(561, 321);
    DrawTimeResponsePlot(r, c);
    const auto lines = c.of(RecordingCanvas::Kind::Line);
    const auto blue = std::count_if(lines.begin(), lines.end(), [](const auto& op) { return op.pen == Blue; });
    // The curve's 1000 steps and the legend's sample line.
    EXPECT_EQ(blue, 1001);
    const auto texts = TextsOf(c);
    for (const char* t : {"time / s", "0", "time response of the fitted branches"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // Round-number ticks from 0, no decade labels.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("10") == 0; }), 0);
    EXPECT_EQ(TextsOf(c, RecordingCanvas::Kind::VerticalText), std::vector<std::string>{"response / (S/s)"});
    // The curve only falls.
    for (const auto& op : lines) {
        if (op.pen == Blue) {
            EXPECT_LE(op.from.y, op.to.y);
        }
    }
}

TEST(TimeResponsePlot, BranchesSpanningDecadesGetALogarithmicTimeAxis)
{
    TimeResponse r;
    r.g0 = 0.002;
    r.amplitude = {1000.0, 0.01};  // a branch far faster than the time step, and a slow one
    r.tau = {1e-6, 0.5};
    r.tEnd = 2.0;
    RecordingCanvas c(561, 321);
    DrawTimeResponsePlot(r, c);
    const auto texts = TextsOf(c);
    // From a decade below the fastest branch to the end: 10^-7 .. 2 s, labelled at its decades.
    for (const char* t : {"time / s", "10⁻⁶", "10⁻³", "10⁰"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    for (const std::string& t : texts) EXPECT_EQ(t.find("off the axis"), std::string::npos) << t;
    // Evenly spaced in log time: the fast branch's decay takes as many points as the decades it
    // spans, so the curve falls in many steps, not in one jump from its first point.
    const auto lines = c.of(RecordingCanvas::Kind::Line);
    std::vector<RecordingCanvas::Op> blue;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(blue), [](const auto& op) { return op.pen == Blue; });
    // The legend's sample line is drawn last.
    ASSERT_EQ(blue.size(), 1001u);
    EXPECT_EQ(blue.back().from.y, blue.back().to.y);
    blue.pop_back();
    const int firstX = blue.front().from.x;
    const int lastX = blue.back().to.x;
    const auto falling = std::count_if(blue.begin(), blue.end(), [](const auto& op) { return op.to.y > op.from.y; });
    EXPECT_GT(falling, 20);
    EXPECT_GT(lastX - firstX, 400);
}

TEST(TimeTransformFailureText, TheReasonThenWhatWasNotDone)
{
    EXPECT_EQ(TimeTransformFailureText({TimeTransformStatus::Done, FitStatus::Fitted}), "");
    EXPECT_EQ(TimeTransformFailureText({TimeTransformStatus::FitFailed, FitStatus::EmptySelection}),
              "No data selected,\rtime transform not done");
    EXPECT_EQ(TimeTransformFailureText({TimeTransformStatus::FitFailed, FitStatus::SingularPause1}),
              "pause 1 in GAUSSJ - singular matrix,\rtime transform not done");
    EXPECT_EQ(TimeTransformFailureText({TimeTransformStatus::FileNotWritten, FitStatus::Fitted}),
              std::string(msg::TimeResponseNotSaved));
}

}  // namespace
}  // namespace norvane
