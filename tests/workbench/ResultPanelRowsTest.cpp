// The result panel's rows and the picked point's readout.
#include <gtest/gtest.h>

#include <limits>

#include "WorkbenchFixture.h"
#include "dialogs/KKTestCommand.h"
#include "dialogs/OpenCommand.h"
#include "workbench/ResultPanelRows.h"

namespace norvane {
namespace {

// Checks the text the result panel shows for a finished test and for one picked point. The first
// test fills a summary by hand, so every expected string follows from numbers set in the test; the
// second loads an example file, runs the test command and reads one point before and after. Rows
// are looked up by name, so their order is not checked. The pointer returned here points into the
// vector passed in, and is null when no row has that name.
const ResultRow* Find(const std::vector<ResultRow>& rows, std::string_view name)
{
    for (const ResultRow& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

TEST(ResultPanelRowsTest, EachCriterionWithItsValueAndLimit)
{
    KKTestSummary s;
    // A summary still at its defaults, with no verdict set, gives no rows at all.
    EXPECT_TRUE(ResultPanelRows(s, 0.0).empty());
    s.verdict = TVerdict::vdFail;
    s.reason = "one point far out at 12 kHz";
    s.numTau = 12;
    // Differs from numTau on purpose: the "verdict at" row must show 16, not 12.
    s.verdictTau = 16;
    s.automatic = false;
    s.mu = 0.9;
    s.muCrit = 0.85;
    s.noisePct = 0.125;
    // The value comes first, then its limit: 2.5 is above 1.56, so this row is not within, while
    // 3.1 against 4.92 below is.
    s.runningMean = {2.5, 1.56};
    s.largestResidual = {3.1, 4.92};
    // An infinite limit is what makes the row read "shown only" and count as within.
    s.predictionRatio = {1.2, std::numeric_limits<double>::infinity()};
    const std::vector<ResultRow> rows = ResultPanelRows(s, 1.3e-6);
    ASSERT_NE(Find(rows, "verdict"), nullptr);
    EXPECT_EQ(Find(rows, "verdict")->value, "fail");
    EXPECT_FALSE(Find(rows, "verdict")->within);
    EXPECT_EQ(Find(rows, "reason")->value, s.reason);
    EXPECT_EQ(Find(rows, "verdict at")->value, "16 time constants");
    EXPECT_EQ(Find(rows, "noise estimate")->value, "0.125 % of |Z|");
    EXPECT_EQ(Find(rows, "chi-square")->value, "1.300E-06");
    const ResultRow* running = Find(rows, "running means");
    EXPECT_EQ(running->value, "2.50");
    EXPECT_EQ(running->limit, "1.56");
    EXPECT_FALSE(running->within);
    EXPECT_TRUE(Find(rows, "largest residual")->within);
    // Shown for information: it has no limit that could fail it.
    EXPECT_EQ(Find(rows, "prediction ratio")->limit, "shown only");
    EXPECT_TRUE(Find(rows, "prediction ratio")->within);
}

TEST(ResultPanelRowsTest, ReadoutOfAPointAndItsResidualsAfterATest)
{
    testing::Bench b;
    // Before a file is loaded there is no point to describe, so the readout is empty.
    EXPECT_EQ(PointReadoutText(*b.s, 1), "");
    ASSERT_TRUE(
        OpenDataFile(*b.s, b.tp.platform, b.form, testing::ExamplePath("two-arc.dat"), {.writeSettings = false}).ok);
    // A 3-4-5 triangle gives exact expectations: the magnitude is 5 and the phase is atan(-4/3),
    // about -53.13 degrees.
    b.s->ZReData[4] = 3.0;
    b.s->ZImData[4] = -4.0;
    const std::string before = PointReadoutText(*b.s, 4);
    EXPECT_NE(before.find("point 4: f = "), std::string::npos) << before;
    EXPECT_NE(before.find("Z' = 3 \u03A9"), std::string::npos) << before;
    EXPECT_NE(before.find("Z'' = -4 \u03A9"), std::string::npos) << before;
    EXPECT_NE(before.find("|Z| = 5 \u03A9"), std::string::npos) << before;
    EXPECT_NE(before.find("\u03C6 = -53.13\u00B0"), std::string::npos) << before;
    EXPECT_EQ(before.find("residuals"), std::string::npos);
    // Points count from 1 and the example has 50, so 51 is just past the end.
    EXPECT_EQ(PointReadoutText(*b.s, 51), "");

    DoKKtransform1Click(*b.s, b.tp.platform);
    ASSERT_TRUE(b.s->KKDone);
    const std::string after = PointReadoutText(*b.s, 10);
    EXPECT_NE(after.find("residuals "), std::string::npos) << after;
    b.s->Excluded[10] = 1;
    // A changed data set: the residuals of the test no longer belong to it.
    EXPECT_EQ(PointReadoutText(*b.s, 10).find("residuals"), std::string::npos);
    EXPECT_NE(PointReadoutText(*b.s, 10).find("left out of the test"), std::string::npos);
}

}  // namespace
}  // namespace norvane
