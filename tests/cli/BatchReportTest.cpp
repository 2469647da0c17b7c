// The report page and the series of norvane-kk: the options, escaping of file-derived text, the
// page of a real run, and a generated series of a cell whose resistance rises after the tenth
// spectrum.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>

#include "SpectrumFiles.h"
#include "ToolRunner.h"
#include "cli/BatchOptions.h"
#include "cli/HtmlReport.h"
#include "cli/SpectrumDetail.h"

namespace norvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// A cell of 20 ohm, 100 ohm || 1 uF and rct || 1 mF, 40 points from 100 kHz to 10 mHz, with
/// 0.2 % Gaussian noise from `seed`.
std::vector<SpectrumPoint> NoisyCell(double rct, unsigned seed)
{
    // A fixed seed makes the noise repeatable within one standard library: the same rct and seed
    // give the same points on every run, so a test's thresholds do not depend on chance.
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 0.002);
    std::vector<SpectrumPoint> points;
    for (int k = 0; k < 40; ++k) {
        // Dividing by 39.0 spaces the points evenly on a log axis with both ends included: k = 0
        // gives 1e-2 Hz and k = 39 gives 1e-2 * 1e7 = 1e5 Hz. An integer 39 would make the
        // exponent 0 for each k below 39.
        const double f = 1e-2 * std::pow(1e7, k / 39.0);
        const std::complex<double> jw(0.0, 2.0 * std::numbers::pi * f);
        // The 1e-4 is 100 ohm * 1 uF in seconds, and rct * 1e-3 is the second time constant, 0.25
        // s for 250 ohm. Toward zero frequency both arcs reach their full resistance, so z tends
        // to 20 + 100 + 250 = 370 ohm.
        const std::complex<double> z = 20.0 + 100.0 / (1.0 + jw * 1e-4) + rct / (1.0 + jw * rct * 1e-3);
        // The noise is relative to each part and drawn separately for it. The braces fix the order
        // of the draws, real part first, which the repeatability from the seed relies on.
        points.push_back({f, z.real() * (1.0 + gauss(random)), z.imag() * (1.0 + gauss(random))});
    }
    return points;
}

// Splits at every comma and knows nothing of quoting, so it suits only text whose fields hold no
// commas. An empty line still counts as a row, with no fields, and so shows in the row counts the
// tests compare.
std::vector<std::vector<std::string>> CsvRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // std::getline removes only the line feed. Without this the last field of a CRLF file
        // would keep a carriage return and no longer equal "step" or an empty string.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream fieldsIn(line);
        for (std::string field; std::getline(fieldsIn, field, ',');) fields.push_back(field);
        // std::getline yields no field after a final comma, so "a,b," would come out as two
        // fields. The row of an unflagged spectrum ends in just such an empty field, and this line
        // brings it to its 14 columns.
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// GoogleTest builds a new fixture for each test, so each one has its own ScratchFolder and the
// files of one test are not there for the next.
class BatchReport : public ::testing::Test {
protected:
    /// cell-01.dat .. cell-20.dat; rct is 250 ohm up to the tenth and 287.5 ohm after it.
    std::vector<std::string> writeSeries()
    {
        // Returns the names in the order of measurement, relative to the scratch folder, ready to
        // be passed as arguments. Each file has its own seed, 41 to 60, so two spectra of the same
        // cell still differ by their noise.
        std::vector<std::string> names;
        for (int i = 1; i <= 20; ++i) {
            // The padding to two digits makes the order by name the order of the series: without
            // it cell-10 would sort before cell-2.
            const std::string name = (i < 10 ? "cell-0" : "cell-") + std::to_string(i) + ".dat";
            WriteBytes(dir / name, GenericFileText(NoisyCell(i <= 10 ? 250.0 : 287.5, 40u + unsigned(i)), name));
            names.push_back(name);
        }
        return names;
    }
    ScratchFolder dir;
};

TEST_F(BatchReport, SeriesFlagsTheSpectrumWhereTheResistanceRose)
{
    std::vector<std::string> args = {"--series", "--series-csv", "series.csv", "--report", "series.html"};
    for (const std::string& name : writeSeries()) args.push_back(name);
    const ToolResult r = dir.run(args);
    // The step at spectrum 11 is flagged further down, yet the run must still end with 0: a flag
    // in the series is a finding, not a failure.
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto rows = CsvRows(ReadBytes(dir / "series.csv"));
    // One heading row and 20 spectra. This is an ASSERT because the loop below indexes up to row
    // 20 and would read past the end of a shorter result.
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"index", "file", "spectrum", "time", "tested", "chi_sq", "noise_pct", "verdict",
                                        "r0", "sum_rc", "change_first_pct", "change_previous_pct", "flagged", "flag"}));
    for (std::size_t i = 1; i <= 20; ++i) {
        SCOPED_TRACE(rows[i][1]);
        ASSERT_EQ(rows[i].size(), 14u);
        EXPECT_EQ(rows[i][2], "1");
        EXPECT_EQ(rows[i][4], "1");
        // The spectra on both sides of the rise each pass alone: only the series shows it.
        if (i == 10 || i == 11) {
            EXPECT_EQ(rows[i][7], "pass");
        }
        EXPECT_GT(std::stod(rows[i][6]), 0.0);
        // Spectra 12 to 20 lie as far from the first as the eleventh does, but only the eleventh
        // is flagged: a step is marked once, where it happens, and not on what follows it.
        EXPECT_EQ(rows[i][12], i == 11 ? "1" : "0");
        EXPECT_EQ(rows[i][13], i == 11 ? "step" : "");
        // The first spectrum has nothing to be compared with, so its change is left empty. The
        // loop must go on here, since std::stod throws on an empty string.
        if (i == 1) {
            EXPECT_EQ(rows[i][10], "");
            continue;
        }
        // Column 10 is the change against the first spectrum in percent. The cell's total
        // resistance goes from 370 to 407.5 ohm, about 10 %, so the limits of 1 and 5 leave room
        // for the noise on either side.
        const double againstFirst = std::stod(rows[i][10]);
        if (i <= 10)
            EXPECT_LT(againstFirst, 1.0);
        else
            EXPECT_GT(againstFirst, 5.0);
    }
    const std::string page = ReadBytes(dir / "series.html");
    EXPECT_THAT(page, HasSubstr("<h2>Series</h2>"));
    EXPECT_THAT(page, HasSubstr("<tr class=\"flagged\"><td>11</td><td class=\"name\">cell-11.dat</td>"));
}

// One run of the generator script and the flags expected from it. The flags list holds exact
// positions, counted from 1, while the last field covers a drift, whose first flagged spectrum is
// not pinned down.
struct GeneratedSeriesCase {
    const char* name;
    std::vector<std::string> options;
    /// The flag of each spectrum that must have one; every other spectrum has none.
    std::vector<std::pair<std::size_t, std::string>> flags;
    /// The last spectrum's flag (for a drift, which flags a run of spectra up to the last).
    const char* last;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const GeneratedSeriesCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.last ? c.last : "")) << "}";
}

// The last case mixes both kinds: spectrum 11 must say "step" even if the spectra around it are
// flagged "drift", and spectrum 20 must say "drift". The names become part of the test names, so
// they must be unique and made of letters and digits.
const GeneratedSeriesCase kGenerated[] = {
    {"Stationary", {"--step", "0"}, {}, ""},
    {"StepOfFivePercent", {"--step", "5"}, {{11, "step"}}, ""},
    {"DriftOfHalfAPercent", {"--step", "0", "--drift", "0.5"}, {}, "drift"},
    {"DriftThenStep", {"--step", "15", "--drift", "1", "--seed", "5"}, {{11, "step"}}, "drift"},
};

// WithParamInterface adds only the parameter. TestWithParam would bring a second ::testing::Test
// base beside the one that BatchReport already has.
class GeneratedSeriesTest : public BatchReport, public ::testing::WithParamInterface<GeneratedSeriesCase> {};

TEST_P(GeneratedSeriesTest, FlagsAsTheSeriesChanges)
{
    const GeneratedSeriesCase& c = GetParam();
    // The script runs through the shell, so the paths are in single quotes to survive spaces. For
    // StepOfFivePercent the command ends in gen-series.sh' --step 5 20 '<scratch>/cell' 10, with
    // the options ahead of the positional arguments.
    std::string command = std::string("'") + NORVANE_SCRIPTS_DIR + "/gen-series.sh'";
    for (const std::string& option : c.options) command.append(" ").append(option);
    // Only the standard output is thrown away; what the script writes to standard error still
    // reaches the test log.
    command.append(" 20 '").append((dir / "cell").string()).append("' 10 >/dev/null");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> args = {"--series", "--series-csv", "s.csv"};
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        // The names carry three digits, cell-001.dat to cell-020.dat, unlike those of
        // writeSeries(). The longest, with its folder, has 17 characters and fits the buffer of
        // 32.
        std::snprintf(name, sizeof name, "cell/cell-%03d.dat", i);
        args.emplace_back(name);
    }
    const ToolResult r = dir.run(args);
    // Status 1 is accepted too, because a spectrum that fails its own test gives it and this test
    // is only about the flags. A refused command line gives 2 and stops here.
    ASSERT_LE(r.exitStatus, 1) << r.err;
    const auto rows = CsvRows(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(rows.size(), 21u);
    for (std::size_t i = 1; i <= 20; ++i) {
        // The expected flag is settled in order: none, then a listed position, then the last
        // spectrum's own flag, which overrides the list at 20.
        std::string expected;
        for (const auto& [at, flag] : c.flags)
            if (at == i) expected = flag;
        if (i == 20 && *c.last) expected = c.last;
        // With a drift case, a spectrum that has no fixed expectation may be flagged "drift" or
        // not at all. A "step" there still fails, because it equals neither c.last nor the empty
        // string, and listed positions never reach this shortcut since their expected flag is not
        // empty.
        if (expected.empty() && *c.last && rows[i][13] == c.last) continue;  // the drift's run
        EXPECT_EQ(rows[i][13], expected) << "spectrum " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Series, GeneratedSeriesTest, ::testing::ValuesIn(kGenerated),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchReport, SeriesByFileTimeReordersTheSpectra)
{
    const std::vector<std::string> names = writeSeries();
    // Given newest first, but the file times say the opposite.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::vector<std::string> args = {"--series", "--series-order", "mtime", "--series-csv", "s.csv"};
    // The first file is dated 24 hours back and the last 5 hours back, so the file times rise with
    // the index. Inserting at position 5, right after the five fixed arguments, pushes the earlier
    // names back and leaves cell-20.dat first on the command line.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::filesystem::last_write_time(dir / names[i], now - std::chrono::hours(24 - int(i)));
        args.insert(args.begin() + 5, names[i]);
    }
    const ToolResult r = dir.run(args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto rows = CsvRows(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(rows.size(), 21u);
    // The rows must follow the file times, from cell-01.dat to cell-20.dat, although the arguments
    // came in reverse. Row 11 is then cell-11.dat, the first with the higher resistance.
    for (std::size_t i = 1; i <= 20; ++i) EXPECT_EQ(rows[i][1], names[i - 1]);
    EXPECT_EQ(rows[11][12], "1");
}

TEST_F(BatchReport, PageHoldsTableAndPlotsAndNeedsNothingFromOutside)
{
    WriteBytes(dir / "good.dat", GenericFileText(NoisyCell(250.0, 7)));
    WriteBytes(dir / "bad.dat", "too short\n");
    const ToolResult r = dir.run({"--report", "page.html", "good.dat", "bad.dat"});
    // One refused file is enough for status 1, but the page is still written and holds the good
    // spectrum in full.
    EXPECT_EQ(r.exitStatus, 1);
    const std::string page = ReadBytes(dir / "page.html");
    EXPECT_THAT(page, ::testing::StartsWith("<!DOCTYPE html>"));
    EXPECT_THAT(page, HasSubstr("<a href=\"#s1\">good.dat</a>"));
    EXPECT_THAT(page, HasSubstr("refused: File not recognized"));
    EXPECT_THAT(page, HasSubstr("<section class=\"spectrum\" id=\"s1\">"));
    EXPECT_THAT(page, HasSubstr("<title>Complex plane: good.dat</title>"));
    EXPECT_THAT(page, HasSubstr("<title>Relative residuals: good.dat</title>"));
    EXPECT_THAT(page, Not(HasSubstr("id=\"s2\"")));  // a refused file has no plots
    // The page has to open from disk with no network. Links within the page, such as #s1, are
    // allowed, so only an href that starts with http is ruled out.
    EXPECT_THAT(page, Not(HasSubstr("<script")));
    EXPECT_THAT(page, Not(HasSubstr("src=")));
    EXPECT_THAT(page, Not(HasSubstr("href=\"http")));
}

TEST_F(BatchReport, EachSpectrumOfAFileOfSeveralHasItsRowAndPlots)
{
    // An export of two cycles of one cell, as the instrument's software writes it.
    std::string text = "EC-Lab ASCII FILE\nNb header lines : 3\nfreq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\tcycle number\n";
    // The two cycles have 300 and 350 ohm and their own seeds. The export's column is -Im(Z), so
    // p.im is negated on the way out; the reader has to turn the sign back.
    for (int cycle = 1; cycle <= 2; ++cycle)
        for (const auto& p : NoisyCell(250.0 + 50.0 * cycle, unsigned(cycle)))
            text += Real17(p.f) + "\t" + Real17(p.re) + "\t" + Real17(-p.im) + "\t" + std::to_string(cycle) + "\n";
    WriteBytes(dir / "cycles.mpt", text);
    const ToolResult r = dir.run({"--series", "--report", "page.html", "--series-csv", "s.csv", "cycles.mpt"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string page = ReadBytes(dir / "page.html");
    // The number of an anchor counts spectra and not files: the single file gets both s1 and s2,
    // and its spectra are told apart by "1 of 2" and "2 of 2" in each title.
    for (const char* expected :
         {"<a href=\"#s1\">cycles.mpt, spectrum 1 of 2</a>", "<a href=\"#s2\">cycles.mpt, spectrum 2 of 2</a>",
          "<title>Complex plane: cycles.mpt, spectrum 2 of 2</title>",
          "<title>Relative residuals: cycles.mpt, spectrum 1 of 2</title>"})
        EXPECT_THAT(page, HasSubstr(expected));
    const auto rows = CsvRows(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(rows.size(), 3u);
    // Both rows carry the same file name, and only the spectrum column separates them. The total
    // resistance goes from 420 to 470 ohm, about 12 %, far above the 3 asked for below.
    EXPECT_EQ((std::vector<std::string>{rows[1][1], rows[1][2], rows[2][1], rows[2][2]}),
              (std::vector<std::string>{"cycles.mpt", "1", "cycles.mpt", "2"}));
    // 300 against 350 ohm: the second cycle has changed by several percent.
    EXPECT_GT(std::stod(rows[2][10]), 3.0);
}

TEST_F(BatchReport, AFailedPageWriteFailsTheRunAndKeepsWhatWasThere)
{
    WriteBytes(dir / "good.dat", GenericFileText(NoisyCell(250.0, 7)));
    // A folder stands where the page should go, so the write must fail whatever the user's rights
    // are. The file inside would reveal an attempt to clear the way by deleting the folder.
    std::filesystem::create_directory(dir / "taken");
    WriteBytes(dir / "taken" / "keep.txt", "old");
    const ToolResult r = dir.run({"--report", "taken", "good.dat"});
    // The spectrum itself is good, so the status of 1 comes from the failed write alone.
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot write taken"));
    EXPECT_EQ(ReadBytes(dir / "taken" / "keep.txt"), "old");
}

TEST_F(BatchReport, APageOrCsvThatWouldReplaceAnInputIsRefusedBeforeAnything)
{
    const std::string text = GenericFileText(NoisyCell(250.0, 7));
    WriteBytes(dir / "a.dat", text);
    WriteBytes(dir / "b.dat", text);
    // The cases differ in what has to be noticed: an input that is not the first one, the same
    // file spelled in another way (./a.dat and a.dat), the CSV instead of the page, and two
    // outputs that would overwrite each other.
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--report", "b.dat", "a.dat", "b.dat"}, "--report b.dat would replace the input b.dat"},
        {{"--report", "./a.dat", "a.dat"}, "--report ./a.dat would replace the input a.dat"},
        {{"--series", "--series-csv", "a.dat", "a.dat", "b.dat"}, "--series-csv a.dat would replace the input a.dat"},
        {{"--series", "--series-csv", "s.out", "--report", "s.out", "a.dat", "b.dat"},
         "--report s.out and --series-csv s.out would write the same file"},
    };
    for (const auto& c : cases) {
        const ToolResult r = dir.run(c.args);
        // Status 2 marks a refused command line, apart from the 1 of a failed run. Together with
        // the empty output it shows that no spectrum was tested before the refusal.
        EXPECT_EQ(r.exitStatus, 2) << c.problem;
        EXPECT_THAT(r.err, HasSubstr(c.problem));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadBytes(dir / "a.dat"), text);
    EXPECT_EQ(ReadBytes(dir / "b.dat"), text);
    EXPECT_FALSE(std::filesystem::exists(dir / "s.out"));
}

TEST(ReportPage, EscapesEveryTextThatComesFromAFile)
{
    cli::FileReport refused;
    // The name holds each character that HTML treats specially in text or in a quoted attribute,
    // and the byte 0xFF, which can never occur in UTF-8. The page must show that byte as U+FFFD,
    // the bytes EF BF BD.
    refused.file = "<script>alert(1)</script>&\"x\xff.dat";
    refused.format = "generic";
    // The carriage return must come out as a space, so that a message of two lines stays on one
    // line of the table.
    refused.error = "File not recognized: <b>line 3</b>\rsecond line";
    cli::FileReport tested;
    tested.ok = true;
    tested.file = "cell<1>.dat";
    tested.warnings = {"<u>dropped</u> line 9"};
    auto detail = std::make_shared<cli::SpectrumDetail>();
    // The string is split after \xB5 because F is a hexadecimal digit and would otherwise be read
    // as part of the escape. A lone 0xB5 is not valid UTF-8, so it too becomes U+FFFD.
    detail->description = {"<i>cell</i> 10 \xB5"
                           "F"};
    tested.detail = detail;
    const std::string page = cli::HtmlReportPage({refused, tested}, nullptr, cli::BatchOptions{});
    EXPECT_THAT(page, Not(HasSubstr("<script>")));
    EXPECT_THAT(page, Not(HasSubstr("<b>")));
    EXPECT_THAT(page, Not(HasSubstr("<i>")));
    EXPECT_THAT(page, Not(HasSubstr("<u>")));
    // The heading carries the number 2 although the first report was refused: the numbers follow
    // the position in the list, so they match the table.
    EXPECT_THAT(page, HasSubstr("<h3>2. cell&lt;1&gt;.dat</h3>"));
    EXPECT_THAT(page,
                HasSubstr("&lt;i&gt;cell&lt;/i&gt; 10 \xEF\xBF\xBD"
                          "F"));
    EXPECT_THAT(page, HasSubstr("warning: &lt;u&gt;dropped&lt;/u&gt; line 9"));
    EXPECT_THAT(page, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;x\xEF\xBF\xBD.dat"));
    EXPECT_THAT(page, HasSubstr("refused: File not recognized: &lt;b&gt;line 3&lt;/b&gt; second line"));
}

// Builds a report in memory, without a file or a test run. Its plot is a stub whose title, "plot
// of" and the name, lets a test find out whether the page drew this spectrum. The name goes into
// the SVG unescaped, so it must hold no markup.
cli::FileReport TestedReport(const std::string& file, TVerdict verdict)
{
    cli::FileReport r;
    r.ok = true;
    r.file = file;
    r.format = "generic";
    r.summary.verdict = verdict;
    auto detail = std::make_shared<cli::SpectrumDetail>();
    detail->complexSvg = "<svg><title>plot of " + file + "</title></svg>";
    r.detail = detail;
    return r;
}

// Leaves ok at its default and has no detail, which is how the page knows a refused file. The
// format is set on purpose, so that a test can check that the page does not show it.
cli::FileReport RefusedReport(const std::string& file)
{
    cli::FileReport r;
    r.file = file;
    r.format = "generic";
    r.error = "File not recognized: line 7, field 1 is not a number";
    return r;
}

// The rows of the page's table of spectra, each as the number of columns it fills.
std::vector<std::size_t> SummaryRowWidths(const std::string& page)
{
    // If the page has no such table, start is npos and substr throws std::out_of_range, which
    // GoogleTest reports as a failure of the test.
    const std::size_t start = page.find("<table class=\"summary\">");
    const std::size_t end = page.find("</table>", start);
    const std::string table = page.substr(start, end - start);
    std::vector<std::size_t> widths;
    for (std::size_t row = table.find("<tr"); row != std::string::npos; row = table.find("<tr", row + 1)) {
        const std::string tr = table.substr(row, table.find("</tr>", row) - row);
        std::size_t width = 0;
        for (std::size_t c = tr.find("<t"); c != std::string::npos; c = tr.find("<t", c + 1)) {
            // Searching for "<t" also finds the "<tr" of the row itself and other tags, so only
            // data cells and plain heading cells are let through.
            if (tr.compare(c, 4, "<td>") != 0 && tr.compare(c, 4, "<td ") != 0 && tr.compare(c, 4, "<th>") != 0)
                continue;
            const std::size_t close = tr.find('>', c);
            const std::string open = tr.substr(c, close - c);
            const std::size_t span = open.find("colspan=\"");
            // A cell counts as one column unless it has a colspan. The 9 skips the nine characters
            // of colspan=" and std::stoul stops at the closing quote. A refused row with two plain
            // cells and colspan="9" gives 1 + 1 + 9 = 11.
            width += span == std::string::npos ? 1 : std::stoul(open.substr(span + 9));
        }
        widths.push_back(width);
    }
    return widths;
}

TEST(ReportPage, HeadStatesDateCommandSettingsAndCountsWithRefusedFilesApart)
{
    cli::BatchOptions o;
    // Two arguments need quoting for a shell, one for its space and one for its apostrophe. The
    // apostrophe closes the quotes, is written as \' and opens them again; then each quote becomes
    // &#39; in the HTML.
    o.commandLine = {"norvane-kk", "--report", "lab page.html", "it's.dat", "README.md", "b.dat"};
    // The last argument is the time of the report in seconds since 1970: 86400 is exactly one day,
    // hence 1970-01-02 at midnight UTC. The refused file stands in the middle to show that it
    // keeps its number 2 but is counted apart from the tested spectra.
    const std::string page = cli::HtmlReportPage({TestedReport("it's.dat", TVerdict::vdPass),
                                                  RefusedReport("README.md"), TestedReport("b.dat", TVerdict::vdFail)},
                                                 nullptr, o, 86400);
    EXPECT_THAT(page, HasSubstr("<tr><th>Date</th><td>1970-01-02T00:00:00Z</td></tr>"));
    EXPECT_THAT(page,
                HasSubstr("<tr><th>Command</th><td>norvane-kk --report &#39;lab page.html&#39; "
                          "&#39;it&#39;\\&#39;&#39;s.dat&#39; README.md b.dat</td></tr>"));
    EXPECT_THAT(page, HasSubstr("<tr><th>Settings</th><td>Test complex, impedance model"));
    EXPECT_THAT(page, HasSubstr("<tr><th>Counts</th><td>2 spectra tested: 1 pass, 1 fail; 1 refused"));
    // A refused file shows no format: the reader did not take it for any.
    EXPECT_THAT(page,
                HasSubstr("<tr class=\"refused\"><td>2</td><td class=\"name\">README.md</td><td colspan=\"9\" "
                          "class=\"name\">refused: File not recognized"));
}

TEST(ReportPage, EveryRowOfTheTableSpansItsColumnsExactly)
{
    // A refusal can also concern one spectrum of a file that holds several, here the second of
    // three. Its row must be as wide as that of a file refused as a whole.
    cli::FileReport multi = RefusedReport("cycles.mpt");
    multi.spectrum = 2;
    multi.spectrumCount = 3;
    const std::string page = cli::HtmlReportPage({TestedReport("a.dat", TVerdict::vdPass), RefusedReport("README"),
                                                  multi, TestedReport("c.dat", TVerdict::vdFail)},
                                                 nullptr, cli::BatchOptions{});
    const std::vector<std::size_t> widths = SummaryRowWidths(page);
    // The heading row and four reports. Without this count, a page with no rows at all would pass
    // the loop below.
    ASSERT_EQ(widths.size(), 5u);
    for (std::size_t width : widths) EXPECT_EQ(width, cli::SummaryColumns);
}

// Describes a page of some passing spectra and one failing spectrum, which the test adds itself.
// An empty option means that --report-plots was not given, so the page decides by the number of
// spectra.
struct PlotsCase {
    const char* name;
    std::optional<cli::ReportPlots> option;
    std::size_t passing;
    /// Whether the passing spectra and the failing one get plots, and what the page says.
    bool passingDrawn;
    bool failingDrawn;
    const char* says;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const PlotsCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << static_cast<long long>(c.passing) << ", " << (c.passingDrawn ? "true" : "false") << ", "
        << (c.failingDrawn ? "true" : "false") << "}";
}

// The limit counts all spectra: ReportPlotsAllUpTo passing ones are within it, and the failing one
// makes the page exceed it by one. An explicit "all" overrides the limit.
const PlotsCase kPlotsCases[] = {
    {"DefaultFew", std::nullopt, 3, true, true, "<td>every spectrum</td>"},
    {"DefaultBeyondTheLimit", std::nullopt, cli::ReportPlotsAllUpTo, false, true,
     "only the 1 spectra that fail: the page holds more than 200 spectra (--report-plots all draws every one)"},
    {"AllBeyondTheLimit", cli::ReportPlots::all, cli::ReportPlotsAllUpTo, true, true, "<td>every spectrum</td>"},
    {"Failed", cli::ReportPlots::failed, 3, false, true, "only the 1 spectra that fail (--report-plots failed)"},
    {"None", cli::ReportPlots::none, 3, false, false, "none (--report-plots none)"},
};

class ReportPlotsTest : public ::testing::TestWithParam<PlotsCase> {};

TEST_P(ReportPlotsTest, DrawsTheSpectraItSays)
{
    const PlotsCase& c = GetParam();
    std::vector<cli::FileReport> reports;
    for (std::size_t i = 0; i < c.passing; ++i)
        reports.push_back(TestedReport(std::string("p").append(std::to_string(i)), TVerdict::vdPass));
    // The failing spectrum comes last, so p0 is always the first report and its anchor is s1,
    // which the checks below rely on.
    reports.push_back(TestedReport("bad", TVerdict::vdFail));
    cli::BatchOptions o;
    o.reportPlots = c.option;
    const std::string page = cli::HtmlReportPage(reports, nullptr, o);
    EXPECT_THAT(page, HasSubstr(c.says));
    EXPECT_EQ(page.find("plot of p0") != std::string::npos, c.passingDrawn);
    EXPECT_EQ(page.find("plot of bad") != std::string::npos, c.failingDrawn);
    // A spectrum's name links to its plots only where the page has them.
    EXPECT_EQ(page.find("<a href=\"#s1\">p0</a>") != std::string::npos, c.passingDrawn);
    EXPECT_EQ(page.find("id=\"s1\"") != std::string::npos, c.passingDrawn);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReportPlotsTest, ::testing::ValuesIn(kPlotsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchReport, ARunOfManySpectraDrawsOnlyTheFailingOnesAndSaysSo)
{
    // 201 spectra, one of which drifts and fails: beyond 200 only that one is drawn.
    std::vector<std::string> args = {"--jobs", "4", "--report", "many.html"};
    // 41 points: fewer than the time constants would fit a drifting spectrum exactly.
    const auto cell = GenericFileText(TwoArcSpectrum(41, 0.1, 1e5));
    // The indexes 0 to 200 make 201 spectra, one above the limit. All but c150.dat share one text
    // that is generated once; the README added later is refused and does not count among the 201.
    for (int i = 0; i < 201; ++i) {
        // Appended: GCC 12 warns wrongly about "c" + std::to_string(i) (-Wrestrict).
        const std::string name = std::string("c").append(std::to_string(i)).append(".dat");
        WriteBytes(dir / name, i == 150 ? GenericFileText(TwoArcSpectrum(41, 0.1, 1e5, 0.01)) : cell);
        args.push_back(name);
    }
    WriteBytes(dir / "README", "# Measurements\n\nCell A, 25 C.\n");
    args.push_back("README");
    const ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitStatus, 1);
    const std::string page = ReadBytes(dir / "many.html");
    EXPECT_THAT(page, HasSubstr("<td>201 spectra tested: 200 pass, 1 fail; 1 refused"));
    EXPECT_THAT(page, HasSubstr("the page holds more than 200 spectra"));
    // The plot of c150.dat must be there, while those of the first and the last spectrum must not:
    // this shows that the choice goes by the verdict and not by the position.
    EXPECT_THAT(page, HasSubstr("<title>Complex plane: c150.dat</title>"));
    EXPECT_THAT(page, Not(HasSubstr("<title>Complex plane: c0.dat</title>")));
    EXPECT_THAT(page, Not(HasSubstr("<title>Complex plane: c200.dat</title>")));
    for (std::size_t width : SummaryRowWidths(page)) EXPECT_EQ(width, cli::SummaryColumns);
}

TEST_F(BatchReport, SeriesChartsComeBeforeTheTables)
{
    std::vector<std::string> args = {"--series", "--report", "series.html"};
    for (const std::string& name : writeSeries()) args.push_back(name);
    ASSERT_EQ(dir.run(args).exitStatus, 0);
    const std::string page = ReadBytes(dir / "series.html");
    const std::size_t charts = page.find("<title>Relative change (%)</title>");
    // A search that finds nothing gives npos, the largest value, so the title has to be found
    // before its position means anything.
    ASSERT_NE(charts, std::string::npos);
    EXPECT_LT(charts, page.find("<table class=\"summary\">"));
    EXPECT_LT(page.find("<table class=\"summary\">"), page.find("<table class=\"series\">"));
}

TEST(ReportPage, StatesTheTestSettings)
{
    cli::BatchOptions o;
    EXPECT_EQ(cli::TestSettingsText(o),
              "Test complex, impedance model, 7 time constants per decade, their number set "
              "by the data, capacitance term on, inductance term on, frequencies all.");
    // The same options object is changed step by step, so each expected text includes the settings
    // made before it. With only fmin set, the upper end reads "the highest".
    o.mode = engine::Model::admittance;
    o.tauPerDecade = 4.5;
    o.numTau = 12;
    o.addInductance = false;
    o.fmin = 0.1;
    EXPECT_EQ(cli::TestSettingsText(o),
              "Test complex, admittance model, 4.5 time constants per decade, 12 time "
              "constants at most, capacitance term on, inductance term off, frequencies "
              "from 0.1 to the highest Hz.");
    // The number of time constants is cleared before the automatic choice is switched on. The
    // admittance model stays from above, which is why the next text still names it.
    o.numTau.reset();
    o.automatic = true;
    o.test = TKKTransformKind::kkRealToImag;
    EXPECT_THAT(cli::TestSettingsText(o), HasSubstr("Test real, admittance model"));
    EXPECT_THAT(cli::TestSettingsText(o), HasSubstr("their number chosen for each spectrum (mu limit 0.85)"));
}

// The arguments are given without the program's name. They are views of string literals, which
// last as long as the program, so the table can keep them safely.
struct OptionCase {
    const char* name;
    std::vector<std::string_view> args;
    const char* problem;  // empty: accepted
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.problem ? c.problem : "")) << "}";
}

// Both spellings, "--report r" and "--report=r", must be understood. The texts are only parts of
// the messages: "need --series" serves two options that make no sense without a series. An equals
// sign with nothing after it is an empty name and is refused.
const OptionCase kOptionCases[] = {
    {"ReportAlone", {"a", "--report", "r.html"}, ""},
    {"SeriesWithReport", {"a", "--series", "--report=r.html"}, ""},
    {"SeriesWithCsvByTime", {"a", "--series", "--series-csv", "s.csv", "--series-order", "mtime"}, ""},
    {"SeriesWithoutOutput", {"a", "--series"}, "--series needs --report or --series-csv"},
    {"CsvWithoutSeries", {"a", "--series-csv", "s.csv"}, "need --series"},
    {"OrderWithoutSeries", {"a", "--series-order", "mtime", "--report", "r"}, "need --series"},
    {"UnknownOrder", {"a", "--series", "--report", "r", "--series-order", "name"}, "given or mtime"},
    {"EmptyReportName", {"a", "--report="}, "--report"},
    {"PlotsFailed", {"a", "--report", "r", "--report-plots", "failed"}, ""},
    {"PlotsNone", {"a", "--report", "r", "--report-plots=none"}, ""},
    {"PlotsUnknown", {"a", "--report", "r", "--report-plots", "some"}, "none, failed or all"},
    {"PlotsWithoutReport", {"a", "--report-plots", "all"}, "--report-plots needs --report"},
};

class ReportOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ReportOptions, AreParsedOrRefusedWithTheReason)
{
    const OptionCase& c = GetParam();
    const cli::ParsedCommandLine p = cli::ParseCommandLine(c.args);
    // An empty problem means that the command line must be accepted; if it is not, the parser's
    // own reason is printed with the failure.
    if (*c.problem == '\0') {
        EXPECT_EQ(p.action, cli::ParsedCommandLine::Action::run) << p.problem;
    } else {
        EXPECT_EQ(p.action, cli::ParsedCommandLine::Action::usageError);
        EXPECT_THAT(p.problem, HasSubstr(c.problem));
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ReportOptions, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane::testing
