// Test All Spectra over the twelve cycles of the example: the drifting cycle fails, the step and
// the drift of the series are flagged, the run can be stopped, and nothing is said on the way.
#include <gtest/gtest.h>

#include "WorkbenchFixture.h"
#include "workbench/SeriesTest.h"

namespace norvane {
namespace {

using testing::Bench;

struct SeriesBench : Bench {
    SeriesBench()
    {
        s->AutoNumTau = true;
        entries = CatalogFile(*s, testing::ExamplePath("twelve-cycles.mpt")).entries;
    }
    std::vector<SpectrumEntry> entries;
    QuietMessages quiet;
    Platform platform{quiet, tp.status, tp.commands, tp.files, tp.windows, tp.canvas};
};

TEST(SeriesTestTest, EverySpectrumIsTestedAndTheSeriesFlagged)
{
    SeriesBench b;
    ASSERT_EQ(b.entries.size(), 12u);
    std::vector<std::size_t> told;
    const SeriesTestRun run = TestAllSpectra(*b.s, b.platform, b.form, b.entries, [&](std::size_t done, std::size_t n) {
        EXPECT_EQ(n, 12u);
        told.push_back(done);
        return true;
    });
    EXPECT_EQ(run.testedCount(), 12u);
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(told.back(), 12u);
    EXPECT_EQ(told.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        // Cycle 10 drifts within its sweep: the only one whose own test fails.
        EXPECT_EQ(b.entries[i].verdict, i == 9 ? TVerdict::vdFail : TVerdict::vdPass) << "cycle " << i + 1;
        EXPECT_GT(run.noisePct[i], 0.05);
        EXPECT_LT(run.noisePct[i], i == 9 ? 1.0 : 0.3);
    }
    EXPECT_FALSE(b.entries[9].verdictText.empty());
    // The 10 % step at cycle 8 stands out from the slow growth.
    ASSERT_EQ(run.flags.flags.size(), 12u);
    EXPECT_EQ(run.flags.flags[7], SeriesFlag::step);
    EXPECT_EQ(run.flags.flags[0], SeriesFlag::none);
    // No dialog and no settings file on the way; the data set holds the last spectrum.
    EXPECT_EQ(b.tp.windows.differenceGraphShown, 0);
    EXPECT_EQ(b.s->SpectrumIndex, 12);
}

TEST(SeriesTestTest, AStoppedRunKeepsTheVerdictsOfTheSpectraNotReached)
{
    SeriesBench b;
    b.entries[5].verdict = TVerdict::vdFail;
    const SeriesTestRun run =
        TestAllSpectra(*b.s, b.platform, b.form, b.entries, [](std::size_t done, std::size_t) { return done < 3; });
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.testedCount(), 3u);
    EXPECT_EQ(b.entries[2].verdict, TVerdict::vdPass);
    EXPECT_EQ(b.entries[3].verdict, TVerdict::vdNone);
    EXPECT_EQ(b.entries[5].verdict, TVerdict::vdFail);
}

TEST(SeriesTestTest, AFileThatIsGoneIsMarkedAndTheRunGoesOn)
{
    SeriesBench b;
    b.entries.resize(3);
    b.entries[1].path = "/no/such/file.mpt";
    b.entries[1].spectrum = 1;
    const SeriesTestRun run = TestAllSpectra(*b.s, b.platform, b.form, b.entries, {});
    EXPECT_EQ(run.testedCount(), 2u);
    EXPECT_FALSE(run.tested[1]);
    EXPECT_EQ(b.entries[1].verdict, TVerdict::vdUndetermined);
    EXPECT_EQ(b.entries[1].verdictText, "not read");
    EXPECT_EQ(b.entries[2].verdict, TVerdict::vdPass);
}

TEST(SeriesTestTest, TheDifferenceGraphOpensOnlyWhileWanted)
{
    testing::RecordingWindows windows;
    bool wanted = true;
    OptionalDifferenceGraph gate(windows, wanted);
    // Asked for by the command, shown when the window has drawn the result, once.
    gate.showDifferenceGraph();
    EXPECT_EQ(windows.differenceGraphShown, 0);
    EXPECT_TRUE(gate.showPending());
    EXPECT_FALSE(gate.showPending());
    wanted = false;
    gate.showDifferenceGraph();
    EXPECT_FALSE(gate.showPending());
    EXPECT_EQ(windows.differenceGraphShown, 1);
}

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

TEST(SeriesTestTest, TheCorpusFolderIsListedAndTestedWithoutStopping)
{
    if (!std::filesystem::is_directory(NORVANE_CORPUS_DIR)) GTEST_SKIP() << "no corpus at " << NORVANE_CORPUS_DIR;
    testing::Bench b;
    b.s->AutoNumTau = true;
    CatalogRead read = CatalogPaths(*b.s, {NORVANE_CORPUS_DIR});
    // Every instrument file is listed; what is refused (the folder's README) is named.
    ASSERT_GT(read.entries.size(), 30u);
    for (const std::string& r : read.refused) EXPECT_FALSE(r.empty());
    QuietMessages quiet;
    Platform platform{quiet, b.tp.status, b.tp.commands, b.tp.files, b.tp.windows, b.tp.canvas};
    const SeriesTestRun run = TestAllSpectra(*b.s, platform, b.form, read.entries, {});
    EXPECT_FALSE(run.stopped);
    EXPECT_GT(run.testedCount(), read.entries.size() * 9 / 10);
    for (const SpectrumEntry& e : read.entries) EXPECT_NE(e.verdict, TVerdict::vdNone) << e.path << " " << e.spectrum;
    EXPECT_EQ(b.tp.windows.differenceGraphShown, 0);
}

}  // namespace
}  // namespace norvane
