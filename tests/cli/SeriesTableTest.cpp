// The series built from a batch's reports: order by file time, refused spectra, the changes
// against the first and the previous tested spectrum, and the CSV form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <cmath>
#include <memory>

#include "cli/SeriesTable.h"
#include "cli/SpectrumDetail.h"

namespace norvane::cli {
namespace {

/// A tested report of a flat spectrum Z = level - j level at 1, 10 and 100 Hz.
FileReport Tested(const std::string& file, double level, TVerdict verdict = TVerdict::vdPass)
{
    // Every frequency carries the same value, so the relative change between two such spectra is
    // the same at each point: 100 to 110 is 10 % throughout, however the points are combined.
    FileReport r;
    r.file = file;
    r.ok = true;
    r.chiSq = 1e-6;
    r.summary.verdict = verdict;
    auto detail = std::make_shared<SpectrumDetail>();
    // Created as a non-const object, so FileNameCell may later cast away the const of
    // detail->result and write r0 without undefined behaviour.
    auto result = std::make_shared<engine::TestResult>();
    result->frequency = {1.0, 10.0, 100.0};
    result->measured.assign(3, {level, -level});
    result->r0 = 20.0;
    result->sumRc = 100.0;
    detail->result = result;
    r.detail = detail;
    return r;
}

// ok and detail keep their defaults, so there is no result to compare or print.
FileReport Refused(const std::string& file)
{
    FileReport r;
    r.file = file;
    r.error = "File not recognized";
    return r;
}

TEST(SeriesTable, ComparesEachTestedSpectrumWithTheFirstAndThePreviousTestedOne)
{
    const std::vector<FileReport> reports = {Tested("a", 100.0), Refused("b"), Tested("c", 110.0), Tested("d", 99.0)};
    const auto rows = BuildSeries(reports, {}, SeriesOrder::given);
    ASSERT_EQ(rows.size(), 4u);
    // NaN marks a change that does not exist. It compares unequal even to itself, hence isnan
    // rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(rows[0].changeFirstPct) && std::isnan(rows[0].changePreviousPct));
    EXPECT_FALSE(rows[1].tested);
    EXPECT_TRUE(std::isnan(rows[1].changeFirstPct));
    // c against a (the refused b is skipped): 10 %; d against a 1 %, against c 10 %.
    EXPECT_NEAR(rows[2].changeFirstPct, 10.0, 1e-12);
    EXPECT_NEAR(rows[2].changePreviousPct, 10.0, 1e-12);
    // Changes are magnitudes without a sign: 99 lies below both 100 and 110, yet |99 - 100| / 100
    // gives +1 % and |99 - 110| / 110 gives +10 %.
    EXPECT_NEAR(rows[3].changeFirstPct, 1.0, 1e-12);
    EXPECT_NEAR(rows[3].changePreviousPct, 10.0, 1e-12);
    EXPECT_EQ(rows[3].r0, 20.0);
    EXPECT_EQ(rows[3].sumRc, 100.0);
}

TEST(SeriesTable, OrderByFileTimeKeepsTiesAndPutsUnknownTimesLast)
{
    const std::vector<FileReport> reports = {Tested("a", 1.0), Tested("b", 1.0), Tested("c", 1.0), Tested("d", 1.0)};
    // Entry i is the time of reports[i]. Reports 1 and 3 share 300 to test the tie, and report 0
    // has no time.
    const std::vector<std::optional<std::int64_t>> times = {std::nullopt, 300, 100, 300};
    std::vector<std::size_t> order;
    for (const SeriesRow& row : BuildSeries(reports, times, SeriesOrder::mtime)) order.push_back(row.report);
    // Time 100 puts report 2 first, the tie at 300 keeps 1 before 3, and the unknown time of 0
    // goes last although it was given first.
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 1, 3, 0}));
    order.clear();
    // The same times are passed again to show that the given order ignores them.
    for (const SeriesRow& row : BuildSeries(reports, times, SeriesOrder::given)) order.push_back(row.report);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(SeriesTable, CsvQuotesNamesAndLeavesMissingValuesEmpty)
{
    std::vector<FileReport> reports = {Tested("cell, \"first\".dat", 100.0, TVerdict::vdFail), Refused("x")};
    reports[1].spectrum = 3;
    reports[1].spectrumCount = 4;
    // Time 0 is a known time and prints as 1970, while nullopt leaves the cell empty.
    const auto rows = BuildSeries(reports, {0, std::nullopt}, SeriesOrder::given);
    // Numbers carry 17 significant digits, enough to read the same double back, so 1e-6 appears as
    // 9.9999999999999995e-07. Both change cells are empty in each row: the first has no
    // predecessor, the second was not tested.
    EXPECT_EQ(SeriesCsv(rows, reports),
              "index,file,spectrum,time,tested,chi_sq,noise_pct,verdict,r0,sum_rc,change_first_pct,"
              "change_previous_pct,flagged,flag\r\n"
              "1,\"cell, \"\"first\"\".dat\",1,1970-01-01T00:00:00Z,1,9.9999999999999995e-07,0,fail,20,100,,,0,\r\n"
              "2,x,3,,0,,,,,,,,0,\r\n");
}

TEST(SeriesTable, AStepIsFlaggedWhateverTheVerdictOfTheSpectrumThatJumped)
{
    // Six spectra that wander by a percent, then one 15 % higher that fails its own test.
    std::vector<FileReport> reports;
    for (const double level : {100.0, 101.0, 100.0, 101.0, 100.0, 101.0}) reports.push_back(Tested("s", level));
    reports.push_back(Tested("jump", 116.0, TVerdict::vdFail));
    const auto rows = BuildSeries(reports, {}, SeriesOrder::given);
    // Only the last of the seven rows may be flagged; the streamed index names the row that fails.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].flagged, i == 6) << i;
    EXPECT_EQ(rows[6].flag, engine::SeriesFlagKind::step);
    EXPECT_THAT(SeriesCsv(rows, reports), ::testing::EndsWith(",1,step\r\n"));
}

// name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores. cell is the exact expected text, including the surrounding quotes and the leading
// apostrophe. In InvalidUtf8 the bytes ff and c3 each become U+FFFD, while the bracket after c3
// survives because it is no continuation byte.
struct CsvCellCase {
    const char* name;
    std::string file;
    std::string cell;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const CsvCellCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.file)) << ", " << ::testing::PrintToString(std::string(c.cell))
        << "}";
}

// Text cells a spreadsheet would evaluate are written as text; the CSV stays valid UTF-8.
const CsvCellCase kCsvCells[] = {
    {"Plain", "cell-01.dat", "cell-01.dat"},
    {"Formula", "=HYPERLINK(\"x\").dat", "\"'=HYPERLINK(\"\"x\"\").dat\""},
    {"Plus", "+1.dat", "\"'+1.dat\""},
    {"Minus", "-2.dat", "\"'-2.dat\""},
    {"At", "@SUM(A1).dat", "\"'@SUM(A1).dat\""},
    {"Tab", "\tcell.dat", "\"'\tcell.dat\""},
    {"MinusInside", "cell-3.dat", "cell-3.dat"},
    {"InvalidUtf8", "a\xff\xc3(b.dat", "a\xEF\xBF\xBD\xEF\xBF\xBD(b.dat"},
    {"ValidUtf8", "Zelle-\xc3\xa4.dat", "Zelle-\xc3\xa4.dat"},
};

class CsvCellTest : public ::testing::TestWithParam<CsvCellCase> {};

TEST_P(CsvCellTest, FileNameCell)
{
    std::vector<FileReport> reports = {Tested(GetParam().file, 100.0)};
    // A negative number is data, not a formula: it stays a number.
    std::const_pointer_cast<engine::TestResult>(reports[0].detail->result)->r0 = -5.5;
    const std::string csv = SeriesCsv(BuildSeries(reports, {}, SeriesOrder::given), reports);
    // Skips the header row and its two-character line end.
    const std::string line = csv.substr(csv.find("\r\n") + 2);
    // The length covers "1,", the cell and the comma after it, 14 characters for cell-01.dat;
    // including that comma proves that nothing follows the expected cell text.
    EXPECT_EQ(line.substr(0, 2 + GetParam().cell.size() + 1), "1," + GetParam().cell + ",");
    EXPECT_THAT(line, ::testing::HasSubstr(",pass,-5.5,100,"));
}

INSTANTIATE_TEST_SUITE_P(Cells, CsvCellTest, ::testing::ValuesIn(kCsvCells),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SeriesTable, IsoTimeIsUtc)
{
    EXPECT_EQ(IsoTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(IsoTime(1797808718), "2026-12-20T23:18:38Z");
    // The last second of a leap day in a century year that is divisible by 400; one second more is
    // 1 March.
    EXPECT_EQ(IsoTime(951868799), "2000-02-29T23:59:59Z");
}

}  // namespace
}  // namespace norvane::cli
