// The verdict beside the chi-square: its words, the criteria a failure names, and its colour.
#include "statistics/StatusVerdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace norvane {
namespace {

// Checks the text and colour shown beside the chi-square for a finished or absent test. Each table
// row is turned into a KKTestSummary whose criteria sit clearly inside or outside fixed limits,
// then ChiSqPanelText and VerdictTone are compared with the row. The verdict is set by hand, not
// derived from the criteria, so a row may pair a pass with a failed criterion. A separate test
// covers a criterion that is not a number.
struct VerdictCase {
    const char* name;
    TVerdict verdict;
    bool runningMeansPass, largestPass, predictionPass;
    const char* reason;
    const char* panel;
    PanelTone tone;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VerdictCase; without it a failing row prints as raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatusVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(StatusVerdictTest, NamesTheVerdictAndWhatFailed)
{
    const VerdictCase& c = GetParam();
    KKTestSummary summary;
    summary.verdict = c.verdict;
    // Each pair is value, then limit: 0.8 lies within 1.25, while 2.9 exceeds it and yields
    // "running means" in a failed row without its own reason.
    summary.runningMean = {c.runningMeansPass ? 0.8 : 2.9, 1.25};
    summary.largestResidual = {c.largestPass ? 3.0 : 7.5, 4.5};
    summary.predictionRatio = {c.predictionPass ? 1.1 : 9.0, 6.0};
    summary.reason = c.reason;
    // 1.234e-5 must appear rounded to two significant digits, as 1.2E-05.
    EXPECT_EQ(ChiSqPanelText(1.234e-5, summary), c.panel);
    EXPECT_EQ(VerdictTone(summary), c.tone);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, StatusVerdictTest,
    ::testing::Values(
        VerdictCase{"NoTest", TVerdict::vdNone, false, false, false, "", "ChiSq= 1.2E-05", PanelTone::plain},
        VerdictCase{"Pass", TVerdict::vdPass, true, true, true, "", "ChiSq= 1.2E-05 \xC2\xB7 pass", PanelTone::good},
        // Below the resolution a spectrum passes whatever its criteria: no reason is given.
        VerdictCase{"PassBelowResolution", TVerdict::vdPass, false, true, true, "", "ChiSq= 1.2E-05 \xC2\xB7 pass",
                    PanelTone::good},
        VerdictCase{"RunningMeans", TVerdict::vdFail, false, true, true, "",
                    "ChiSq= 1.2E-05 \xC2\xB7 fail: running means", PanelTone::bad},
        VerdictCase{"LargestResidual", TVerdict::vdFail, true, false, true, "",
                    "ChiSq= 1.2E-05 \xC2\xB7 fail: largest residual", PanelTone::bad},
        // The prediction ratio is shown only: it never stands among the reasons.
        VerdictCase{"AllThree", TVerdict::vdFail, false, false, false, "",
                    "ChiSq= 1.2E-05 \xC2\xB7 fail: running means, largest residual", PanelTone::bad},
        // The test's own words take the place of the criteria's names.
        VerdictCase{"ReasonInWords", TVerdict::vdFail, false, true, true, "one point far out at 12 kHz",
                    "ChiSq= 1.2E-05 \xC2\xB7 fail: one point far out at 12 kHz", PanelTone::bad},
        VerdictCase{
            "Undetermined", TVerdict::vdUndetermined, true, true, true, "29 points cannot carry 26 time constants",
            "ChiSq= 1.2E-05 \xC2\xB7 undetermined: 29 points cannot carry 26 time constants", PanelTone::plain}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VerdictReason, ACriterionThatIsNotANumberCountsAsFailed)
{
    KKTestSummary summary;
    summary.verdict = TVerdict::vdFail;
    summary.runningMean = {0.5, 1.25};
    // NaN compares false with everything, so a check for value above limit would miss it; 0.5 is
    // within 1.25, leaving this criterion alone to be named.
    summary.largestResidual = {std::nan(""), 4.5};
    EXPECT_EQ(VerdictReason(summary), "largest residual");
}

}  // namespace
}  // namespace norvane
