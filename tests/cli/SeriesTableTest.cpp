// The series built from a batch's reports: order by file time, refused spectra, the changes
// against the first and the previous tested spectrum, and the CSV form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cli/SeriesTable.h"
#include "cli/SpectrumDetail.h"

namespace norvane::cli {
namespace {

/// A tested report of a flat spectrum Z = level - j level at 1, 10 and 100 Hz.
FileReport Tested(const std::string& file, double level, TVerdict verdict = TVerdict::vdPass)
{
    FileReport r;
    r.file = file;
    r.ok = true;
    r.chiSq = 1e-6;
    r.summary.verdict = verdict;
    auto detail = std::make_shared<SpectrumDetail>();
    detail->points = {{1.0, 10.0, 100.0}, {level, level, level}, {-level, -level, -level}};
    detail->resistances = {20.0, 100.0};
    r.detail = detail;
    return r;
}

FileReport Refused(const std::string& file)
{
    FileReport r;
    r.file = file;
    r.error = "File not recognized";
    return r;
}

TEST(SeriesTable, ComparesEachTestedSpectrumWithTheFirstAndThePreviousTestedOne)
{
    const std::vector<FileReport> reports = {Tested("a", 100.0), Refused("b"), Tested("c", 110.0),
                                             Tested("d", 99.0)};
    const auto rows = BuildSeries(reports, {}, SeriesOrder::given);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(std::isnan(rows[0].changeFirstPct) && std::isnan(rows[0].changePreviousPct));
    EXPECT_FALSE(rows[1].tested);
    EXPECT_TRUE(std::isnan(rows[1].changeFirstPct));
    // c against a (the refused b is skipped): 10 %; d against a 1 %, against c 10 %.
    EXPECT_NEAR(rows[2].changeFirstPct, 10.0, 1e-12);
    EXPECT_NEAR(rows[2].changePreviousPct, 10.0, 1e-12);
    EXPECT_NEAR(rows[3].changeFirstPct, 1.0, 1e-12);
    EXPECT_NEAR(rows[3].changePreviousPct, 10.0, 1e-12);
    EXPECT_EQ(rows[3].r0, 20.0);
    EXPECT_EQ(rows[3].sumRc, 100.0);
}

TEST(SeriesTable, OrderByFileTimeKeepsTiesAndPutsUnknownTimesLast)
{
    const std::vector<FileReport> reports = {Tested("a", 1.0), Tested("b", 1.0), Tested("c", 1.0), Tested("d", 1.0)};
    const std::vector<std::optional<std::int64_t>> times = {std::nullopt, 300, 100, 300};
    std::vector<std::size_t> order;
    for (const SeriesRow& row : BuildSeries(reports, times, SeriesOrder::mtime)) order.push_back(row.report);
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 1, 3, 0}));
    order.clear();
    for (const SeriesRow& row : BuildSeries(reports, times, SeriesOrder::given)) order.push_back(row.report);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(SeriesTable, CsvQuotesNamesAndLeavesMissingValuesEmpty)
{
    std::vector<FileReport> reports = {Tested("cell, \"first\".dat", 100.0, TVerdict::vdFail), Refused("x")};
    reports[1].spectrum = 3;
    reports[1].spectrumCount = 4;
    const auto rows = BuildSeries(reports, {0, std::nullopt}, SeriesOrder::given);
    EXPECT_EQ(SeriesCsv(rows, reports),
              "index,file,spectrum,time,tested,chi_sq,noise_pct,verdict,r0,sum_rc,change_first_pct,"
              "change_previous_pct,flagged\r\n"
              "1,\"cell, \"\"first\"\".dat\",1,1970-01-01T00:00:00Z,1,9.9999999999999995e-07,0,fail,20,100,,,0\r\n"
              "2,x,3,,0,,,,,,,,0\r\n");
}

TEST(SeriesTable, IsoTimeIsUtc)
{
    EXPECT_EQ(IsoTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(IsoTime(1797808718), "2026-12-20T23:18:38Z");
    EXPECT_EQ(IsoTime(951868799), "2000-02-29T23:59:59Z");
}

}  // namespace
}  // namespace norvane::cli
