// norvane-kk end to end: exit statuses, batches with bad files, the table and JSON lines, the
// test range options, parallel runs and the settings it reads (and never writes).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <sys/stat.h>

#include <charconv>

#include "FlatJson.h"
#include "SpectrumFiles.h"
#include "ToolRunner.h"
#include "core/Version.h"

namespace norvane::testing {
namespace {

using ::testing::HasSubstr;

std::vector<std::string> split(const std::string& line, char sep)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(sep, start)) != std::string::npos; start = end + 1)
        fields.push_back(line.substr(start, end - start));
    fields.push_back(line.substr(start));
    return fields;
}

double toReal(const std::string& text)
{
    double x = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    EXPECT_TRUE(r.ec == std::errc{} && r.ptr == text.data() + text.size()) << text;
    return x;
}

constexpr const char* kHeader =
    "file\tformat\tpoints\tfit_first\tfit_last\tnum_tau\tchi_sq\tmax_abs_rel_re\tmax_abs_rel_im\tspectrum"
    "\ttest\tmu\tnoise_pct\tverdict\tverdict_tau\treason";

class BatchChecker : public ::testing::Test {
protected:
    // n points from 0.1 Hz to 100 kHz; the 31 of the default lie at 0.1 * 10^(k/5) Hz, k = 0..30.
    void writeSpectrum(const std::string& name, int n = 31, double drift = 0.0)
    {
        WriteBytes(dir / name, GenericFileText(TwoArcSpectrum(n, 0.1, 1e5, drift)));
    }
    // A file the completion refuses: four points, or a zero frequency inside the data.
    void writeBadFiles()
    {
        WriteBytes(dir / "four.dat", GenericFileText(TwoArcSpectrum(4, 1.0, 1000.0)));
        auto points = TwoArcSpectrum(10, 1.0, 1000.0);
        points[3].f = 0.0;
        WriteBytes(dir / "zero.dat", GenericFileText(points));
    }
    ScratchFolder dir;
};

struct ExitCase {
    std::vector<std::string> args;
    int status;
    std::string inOut;
    std::string inErr;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ExitCase& c, std::ostream* os)
{
    *os << "{" << static_cast<long long>(c.status) << ", " << ::testing::PrintToString(std::string(c.inOut)) << ", "
        << ::testing::PrintToString(std::string(c.inErr)) << "}";
}

class ExitStatus : public BatchChecker, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitStatus, MatchesWhatHappened)
{
    writeSpectrum("good.dat");
    const ExitCase& c = GetParam();
    const ToolResult r = dir.run(c.args);
    EXPECT_EQ(r.exitStatus, c.status) << r.err;
    EXPECT_THAT(r.out, HasSubstr(c.inOut));
    EXPECT_THAT(r.err, HasSubstr(c.inErr));
    if (c.status == 2) {
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir / "out.nrv"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitStatus,
                         ::testing::ValuesIn(std::vector<ExitCase>{
                             {{"good.dat"}, 0, kHeader, ""},
                             {{"--help"}, 0, "Usage: norvane-kk [options] FILE...", ""},
                             {{"--version"}, 0, "norvane-kk " + std::string(VersionNumber()) + "\n", ""},
                             {{"missing.dat"}, 1, kHeader, "missing.dat: File not recognized: no such file"},
                             {{"good.dat", "missing.dat"}, 1, "good.dat\tgeneric", "missing.dat: File not recognized"},
                             {{}, 2, "", "Try 'norvane-kk --help'"},
                             {{"--bogus", "good.dat"}, 2, "", "unknown option '--bogus'"},
                             {{"--tau-per-decade", "10", "good.dat", "--result", "out.nrv"}, 2, "", "4 to 9"},
                             {{"--jobs", "0", "good.dat"}, 2, "", "--jobs"},
                             {{"--settings", "nowhere.dat", "good.dat", "--result", "out.nrv"}, 2, "", "nowhere.dat"},
                             {{"--settings", "/dev/zero", "good.dat", "--result", "out.nrv"}, 2, "", "/dev/zero"},
                             {{"--fmin", "10", "--fmax", "1", "good.dat"}, 2, "", "--fmin must be below --fmax"},
                         }));

TEST_F(BatchChecker, BadFilesInsideABatchAreReportedAndTheBatchGoesOn)
{
    writeSpectrum("a.dat");
    writeSpectrum("b.dat");
    writeBadFiles();
    const ToolResult r = dir.run({"a.dat", "four.dat", "zero.dat", "b.dat"});
    EXPECT_EQ(r.exitStatus, 1);
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(split(lines[1], '\t')[0], "a.dat");
    EXPECT_EQ(split(lines[2], '\t')[0], "b.dat");
    EXPECT_EQ(r.err,
              "four.dat: File not recognized: only 4 data lines fit the layout of File properties, at least 5 are "
              "needed\nzero.dat: Data Error, Zero Freq.\n");

    const ToolResult j = dir.run({"--json", "a.dat", "four.dat", "zero.dat", "b.dat"});
    EXPECT_EQ(j.exitStatus, 1);
    const auto objects = j.outLines();
    ASSERT_EQ(objects.size(), 4u) << j.out;
    EXPECT_EQ(
        objects[1],
        R"({"file":"four.dat","error":"File not recognized: only 4 data lines fit the layout of File properties, at least 5 are needed"})");
    EXPECT_EQ(objects[2], R"({"file":"zero.dat","error":"Data Error, Zero Freq."})");
    EXPECT_EQ(j.err, r.err);

    // Seen on one screen, the header comes first even when the first file fails.
    const ToolResult m = dir.run({"four.dat", "a.dat"}, true);
    const auto merged = m.outLines();
    ASSERT_EQ(merged.size(), 3u) << m.out;
    EXPECT_EQ(merged[0], kHeader);
    EXPECT_EQ(
        merged[1],
        "four.dat: File not recognized: only 4 data lines fit the layout of File properties, at least 5 are needed");
    EXPECT_EQ(split(merged[2], '\t')[0], "a.dat");
}

TEST_F(BatchChecker, HostileNamesArePrintedEscapedAndNegativeFrequenciesRefused)
{
    // A name with a line end and a terminal control sequence, one with a tab, and a spectrum
    // measured "below zero" (a sign lost in an export).
    const std::string hostile = "evil\n\x1b[31mred.dat";
    WriteBytes(dir / hostile, "no data here\n");
    writeSpectrum("tab\tname.dat");
    auto points = TwoArcSpectrum(20, 0.1, 1e5);
    points[3].f = -points[3].f;
    WriteBytes(dir / "negative.dat", GenericFileText(points));
    const ToolResult r = dir.run({hostile, "tab\tname.dat", "negative.dat"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_THAT(r.err, HasSubstr("evil\\n\\x1b[31mred.dat: File not recognized"));
    EXPECT_THAT(r.err, HasSubstr("negative.dat: Data Error, Negative Freq.\n"));
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(split(lines[1], '\t')[0], "tab\\tname.dat");
}

TEST_F(BatchChecker, TableLineDescribesTheTest)
{
    // Seven decades, so that both arcs lie inside the range.
    WriteBytes(dir / "valid.dat", GenericFileText(TwoArcSpectrum(31, 0.01, 1e5)));
    writeSpectrum("drift.dat", 31, 0.01);
    const ToolResult r = dir.run({"valid.dat", "drift.dat"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 3u);
    const auto valid = split(lines[1], '\t');
    const auto drift = split(lines[2], '\t');
    ASSERT_EQ(valid.size(), 16u);
    EXPECT_EQ(valid[9], "1");
    // Seven decades at seven time constants per decade: 1 + 49.
    EXPECT_EQ(std::vector<std::string>(valid.begin(), valid.begin() + 6),
              (std::vector<std::string>{"valid.dat", "generic", "31", "1", "31", "50"}));
    // A spectrum of resistors and capacitors is fitted closely; a drifting one is not.
    EXPECT_LT(toReal(valid[6]), 1e-8);
    EXPECT_LT(toReal(valid[7]), 0.05);
    EXPECT_LT(toReal(valid[8]), 0.05);
    EXPECT_GT(toReal(drift[6]), 1000 * toReal(valid[6]));
    EXPECT_GT(std::max(toReal(drift[7]), toReal(drift[8])), 1.0);
    // The complex test, judged at the automatic count (fewer parameters than the 31 points):
    // the exact spectrum leaves only the small error of its time constants and passes, the
    // drift fails.
    EXPECT_EQ(valid[10], "complex");
    EXPECT_EQ(valid[13], "pass");
    EXPECT_LT(toReal(valid[12]), 0.05);
    EXPECT_EQ(drift[13], "fail");
    EXPECT_GT(toReal(drift[12]), 0.1);
    // The count that judged, and the reason: none for a pass; for the drift, where it lies.
    EXPECT_GT(toReal(valid[14]), 0.0);
    EXPECT_EQ(valid[15], "");
    EXPECT_EQ(drift[15].rfind("residuals run to one side", 0), 0u) << drift[15];
}

TEST_F(BatchChecker, TheCountChangesTheFitNeverTheVerdict)
{
    writeSpectrum("drift.dat", 41, 0.01);
    writeSpectrum("valid.dat", 41);
    for (const char* file : {"drift.dat", "valid.dat"}) {
        std::vector<std::vector<std::string>> lines;
        for (std::vector<std::string> args : {std::vector<std::string>{"--auto"},
                                              {"--num-tau", "6"},
                                              {"--num-tau", "30"},
                                              {"--tau-per-decade", "4"},
                                              {"--tau-per-decade", "9"}}) {
            args.push_back(file);
            const ToolResult r = dir.run(args);
            ASSERT_EQ(r.exitStatus, 0) << r.err;
            lines.push_back(split(r.outLines().at(1), '\t'));
        }
        for (std::size_t k = 1; k < lines.size(); ++k) {
            SCOPED_TRACE(std::string(file) + " setting " + std::to_string(k));
            EXPECT_NE(lines[k][5], lines[0][5]);                   // num_tau
            EXPECT_NE(lines[k][6], lines[0][6]);                   // chi_sq
            for (std::size_t column = 11; column <= 15; ++column)  // mu .. reason
                EXPECT_EQ(lines[k][column], lines[0][column]) << split(kHeader, '\t')[column];
        }
    }
}

TEST_F(BatchChecker, ExcludedPointsAreLeftOutOfTheTest)
{
    writeSpectrum("drift.dat", 31, 0.01);
    auto chiSq = [&](std::vector<std::string> args) {
        args.push_back("drift.dat");
        const ToolResult r = dir.run(args);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        const auto lines = r.outLines();
        return lines.size() == 2 ? split(lines[1], '\t')[6] : std::string("missing");
    };
    const std::string all = chiSq({});
    const std::string withoutTop = chiSq({"--exclude", "1e5"});
    EXPECT_NE(withoutTop, all);
    // A frequency means its nearest point, however far off it lies.
    EXPECT_EQ(chiSq({"--exclude=1e9"}), withoutTop);
    EXPECT_NE(chiSq({"--exclude", "1e5,0.1"}), withoutTop);
}

TEST_F(BatchChecker, JsonLineHasTheKeysOfTheTableAndTheSameNumbers)
{
    writeSpectrum("cell.dat");
    const ToolResult table = dir.run({"cell.dat"});
    const ToolResult json = dir.run({"--json", "cell.dat"});
    ASSERT_EQ(json.exitStatus, 0) << json.err;
    const auto lines = json.outLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto object = ParseFlatJson(lines[0]);
    ASSERT_TRUE(object) << lines[0];
    const auto keys = split(kHeader, '\t');
    const auto fields = split(table.outLines().at(1), '\t');
    ASSERT_EQ(object->size(), keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ((*object)[k].first, keys[k]);
        EXPECT_EQ((*object)[k].second, fields[k]) << keys[k];
    }
    // Seventeen significant digits: the printed residual is the double itself, not a rounding.
    const std::string chi = (*object)[6].second;
    EXPECT_EQ(Real17(toReal(chi)), chi);
}

struct RangeCase {
    std::vector<std::string> options;
    std::string fitFirst, fitLast, numTau;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.fitFirst)) << ", "
        << ::testing::PrintToString(std::string(c.fitLast)) << ", " << ::testing::PrintToString(std::string(c.numTau))
        << "}";
}

class TestRange : public BatchChecker, public ::testing::WithParamInterface<RangeCase> {};

// Point k + 1 lies at 0.1 * 10^(k/5) Hz. NumTau = 1 + round(decades * per-decade), at most
// 2 * points - 1 - reactive terms and at most 77.
TEST_P(TestRange, SelectsPointsAndTimeConstantsAsTheDialog)
{
    writeSpectrum("cell.dat");
    std::vector<std::string> args = GetParam().options;
    args.push_back("cell.dat");
    const ToolResult r = dir.run(args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto fields = split(r.outLines().at(1), '\t');
    EXPECT_EQ(fields[3], GetParam().fitFirst);
    EXPECT_EQ(fields[4], GetParam().fitLast);
    EXPECT_EQ(fields[5], GetParam().numTau);
}

INSTANTIATE_TEST_SUITE_P(Cases, TestRange,
                         ::testing::ValuesIn(std::vector<RangeCase>{
                             {{}, "1", "31", "43"},
                             {{"--mode", "admittance"}, "1", "31", "43"},
                             {{"--tau-per-decade", "4"}, "1", "31", "25"},
                             {{"--num-tau", "10"}, "1", "31", "10"},
                             {{"--num-tau", "0"}, "1", "31", "0"},
                             {{"--num-tau", "500"}, "1", "31", "59"},
                             {{"--num-tau", "500", "--no-capacitance", "--no-inductance"}, "1", "31", "61"},
                             // A one-sided test has one equation per point: 31 less the three other terms.
                             {{"--test", "real"}, "1", "31", "28"},
                             {{"--test", "imag", "--num-tau", "500"}, "1", "31", "28"},
                             {{"--fmin", "1", "--fmax", "1000"}, "6", "21", "22"},
                             {{"--fmin", "3", "--fmax", "300"}, "9", "18", "14"},
                             {{"--fmin", "1", "--fmax", "1000", "--num-tau", "500"}, "6", "21", "29"},
                             {{"--fmin", "0.001", "--fmax", "1e9"}, "1", "31", "43"},
                         }));

struct RefusalCase {
    std::vector<std::string> options;
    std::string message;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.message)) << "}";
}

class RangeRefused : public BatchChecker, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RangeRefused, FailsTheFileWithTheDialogsMessage)
{
    writeSpectrum("cell.dat");
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--json", "cell.dat"});
    const ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitStatus, 1);
    const auto object = ParseFlatJson(r.outLines().at(0));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->size(), 2u);
    EXPECT_EQ((*object)[1].first, "error");
    EXPECT_THAT((*object)[1].second, HasSubstr(GetParam().message));
    EXPECT_THAT(r.err, HasSubstr("cell.dat: " + GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeRefused,
                         ::testing::ValuesIn(std::vector<RefusalCase>{
                             {{"--fmin", "2e5"}, "Frequency too high"},
                             {{"--fmin", "1e5"}, "Frequency too high"},
                             {{"--fmax", "0.05"}, "Frequency too low"},
                             // One point: no time constant fits, the test refuses to run.
                             {{"--fmin", "1", "--fmax", "1.2"}, ""},
                         }));

TEST_F(BatchChecker, ParallelJobsKeepTheInputOrder)
{
    std::vector<std::string> files;
    for (int k = 0; k < 25; ++k) {
        const std::string name = "cell" + std::to_string(k) + ".dat";
        // Large files first, so that later, smaller ones finish earlier on other threads.
        if (k == 12)
            WriteBytes(dir / name, "not a data file\n");
        else
            writeSpectrum(name, 800 - 30 * k);
        files.push_back(name);
    }
    std::vector<std::string> serial = files, parallel = files;
    serial.insert(serial.begin(), {"--json", "--jobs", "1"});
    parallel.insert(parallel.begin(), {"--json", "--jobs", "8"});
    const ToolResult one = dir.run(serial);
    const ToolResult eight = dir.run(parallel);
    EXPECT_EQ(one.exitStatus, 1);
    EXPECT_EQ(eight.exitStatus, 1);
    EXPECT_EQ(eight.out, one.out);
    EXPECT_EQ(eight.err, one.err);
    // Not a terminal: no progress line, only the one failure.
    EXPECT_EQ(eight.err, "cell12.dat: File not recognized: no data line fits the layout of File properties\n");
    const auto lines = eight.outLines();
    ASSERT_EQ(lines.size(), files.size());
    for (std::size_t k = 0; k < files.size(); ++k) EXPECT_EQ(ParseFlatJson(lines[k]).value().at(0).second, files[k]);
}

// Settings of the first-run layout read a semicolon-delimited file without count line as nothing
// usable; the same settings from KKsystem.dat in the working folder, or from --settings, read it.
TEST_F(BatchChecker, MoreJobsThanTheSystemGivesThreadsStillChecksEveryFile)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
#endif
    // A hundred thread stacks do not fit into 200 MB of address space; one run of the tool does.
    constexpr int files = 100;
    std::vector<std::string> args = {"--jobs", std::to_string(files)};
    for (int i = 0; i < files; ++i) {
        const std::string name = std::string("s").append(std::to_string(i)).append(".dat");
        writeSpectrum(name, 11);
        args.push_back(name);
    }
    const ToolResult r = dir.run(args, false, "ulimit -v 200000");
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), std::size_t(files) + 1);
    for (int i = 0; i < files; ++i)
        EXPECT_EQ(split(lines[i + 1], '\t')[0], std::string("s").append(std::to_string(i)).append(".dat"));
}

TEST_F(BatchChecker, ManyWarningsAreShownOnceWithTheirCount)
{
    // A file of the generic delimited layout whose Z' field is not a number on 200 of its 300
    // lines: each such line is dropped with a warning.
    WriteBytes(dir / "layout.dat", "C:\\\r\nC:\\\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n 6.28319E-11\r\n");
    std::string text = "a title\n";
    const auto points = TwoArcSpectrum(300, 0.1, 1e5);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::string re = k % 3 == 0 ? Real17(points[k].re) : std::string("bad");
        text += Real17(points[k].f) + ";" + re + ";" + Real17(points[k].im) + "\n";
    }
    WriteBytes(dir / "noisy.txt", text);
    const ToolResult r = dir.run({"--settings", "layout.dat", "noisy.txt"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "noisy.txt: warning: Data Error, Value set to 0\nnoisy.txt: warning: 200 warnings in all\n");
}

// An ACM Instruments file carries no weight columns: whatever weight mode the settings hold for
// generic files, it is tested with the internal weights.
TEST_F(BatchChecker, AFileWithoutWeightColumnsGetsTheInternalWeightsInEveryWeightMode)
{
    std::string acm = "ACM Instruments\n31\n";
    for (const auto& p : TwoArcSpectrum(31, 0.1, 1e5))
        acm += Real17(p.f) + "\n" + Real17(p.re) + "\n" + Real17(p.im) + "\n";
    WriteBytes(dir / "cell.txt", acm);
    const ToolResult internal = dir.run({"cell.txt"});
    ASSERT_EQ(internal.exitStatus, 0) << internal.err;
    for (const char* mode : {"1", "2"}) {
        WriteBytes(dir / "layout.dat",
                   std::string("C:\\\r\nC:\\\r\n6\r\n1\r\n0\r\n0\r\n") + mode + "\r\n1\r\n 6.28319E-11\r\n");
        const ToolResult r = dir.run({"--settings", "layout.dat", "cell.txt"});
        EXPECT_EQ(r.exitStatus, 0) << "weight mode " << mode << ": " << r.err;
        EXPECT_EQ(r.out, internal.out) << "weight mode " << mode;
    }
}

TEST_F(BatchChecker, NegativeWeightFactorsAreRefused)
{
    std::string text = "RESAVED-ZZFuncW\n\n\n\n\n\n12\n";
    int k = 0;
    for (const auto& p : TwoArcSpectrum(12, 1.0, 1e4))
        text += Real17(p.f) + " " + Real17(p.re) + " " + Real17(p.im) + (k++ == 5 ? " -1 1\n" : " 1 1\n");
    WriteBytes(dir / "weights.dat", text);
    const ToolResult r = dir.run({"weights.dat"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "weights.dat: Data Error, Negative Weight\n");
}

TEST_F(BatchChecker, APipeForASettingsFileIsNeverOpened)
{
    // Opening a pipe without a writer would wait for ever.
    writeSpectrum("good.dat");
    ASSERT_EQ(::mkfifo((dir / "layout.fifo").c_str(), 0600), 0);
    const ToolResult named = dir.run({"--settings", "layout.fifo", "good.dat"});
    EXPECT_EQ(named.exitStatus, 2);
    EXPECT_THAT(named.err, HasSubstr("layout.fifo"));

    // In the working folder it counts as absent, as a file that cannot be opened does.
    ASSERT_EQ(::mkfifo((dir / "KKsystem.dat").c_str(), 0600), 0);
    const ToolResult local = dir.run({"good.dat"});
    EXPECT_EQ(local.exitStatus, 0) << local.err;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "KKsystem.dat"));
}

TEST_F(BatchChecker, EverySpectrumOfAFileIsTestedOnALineOfItsOwn)
{
    // An EC-Lab export of two cycles; the second drifts, so its line differs from the first one's.
    // 41 points, so that the default 43 time constants leave residuals (with 21 points the fit
    // would have as many parameters as equations and reproduce either cycle exactly).
    std::string text = "EC-Lab ASCII FILE\nNb header lines : 3\nfreq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\tcycle number\n";
    for (int cycle = 1; cycle <= 2; ++cycle)
        for (const auto& p : TwoArcSpectrum(41, 0.1, 1e5, cycle == 2 ? 0.01 : 0.0))
            text += Real17(p.f) + "\t" + Real17(p.re) + "\t" + Real17(-p.im) + "\t" + std::to_string(cycle) + "\n";
    WriteBytes(dir / "cycles.mpt", text);
    writeSpectrum("single.dat");
    const ToolResult r = dir.run({"cycles.mpt", "single.dat", "--result", "out.nrv"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 4u) << r.out;
    const auto first = split(lines[1], '\t'), second = split(lines[2], '\t'), single = split(lines[3], '\t');
    EXPECT_EQ((std::vector<std::string>{first[0], first[1], first[2], first[9]}),
              (std::vector<std::string>{"cycles.mpt", "biologic", "41", "1"}));
    EXPECT_EQ((std::vector<std::string>{second[0], second[1], second[2], second[9]}),
              (std::vector<std::string>{"cycles.mpt", "biologic", "41", "2"}));
    EXPECT_GT(toReal(second[6]), 1000 * toReal(first[6]));
    EXPECT_EQ(single[9], "1");
    // Each spectrum has a result file of its own in the result folder.
    EXPECT_TRUE(std::filesystem::exists(dir / "out.nrv" / "cycles.nrv"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out.nrv" / "cycles-2.nrv"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out.nrv" / "single.nrv"));

    const ToolResult j = dir.run({"--json", "cycles.mpt"});
    const auto objects = j.outLines();
    ASSERT_EQ(objects.size(), 2u) << j.out;
    EXPECT_EQ(ParseFlatJson(objects[1]).value().at(9), (std::pair<std::string, std::string>{"spectrum", "2"}));
}

TEST_F(BatchChecker, ReadsTheSettingsFileButNeverWritesIt)
{
    std::string text = "title\nf;Z';Z''\n";
    for (const auto& p : TwoArcSpectrum(12, 1.0, 1e4))
        text += Real17(p.f) + ";" + Real17(p.re) + ";" + Real17(p.im) + "\n";
    WriteBytes(dir / "semi.csv", text);
    const std::string settings = "C:\\\r\nC:\\\r\n1\r\n0\r\n1\r\n0\r\n0\r\n0\r\n 6.28319E-11\r\n";

    // Without settings the heading row names the columns; with them the generic layout reads it.
    const ToolResult firstRun = dir.run({"semi.csv"});
    ASSERT_EQ(firstRun.exitStatus, 0) << firstRun.err;
    EXPECT_EQ(split(firstRun.outLines().at(1), '\t')[1], "delimited");
    EXPECT_FALSE(std::filesystem::exists(dir / "KKsystem.dat"));

    WriteBytes(dir.work().parent_path() / "layout.dat", settings);
    const ToolResult named = dir.run({"--settings", "../layout.dat", "semi.csv"});
    EXPECT_EQ(named.exitStatus, 0) << named.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "KKsystem.dat"));

    WriteBytes(dir / "KKsystem.dat", settings);
    const ToolResult local = dir.run({"semi.csv"});
    ASSERT_EQ(local.exitStatus, 0) << local.err;
    EXPECT_EQ(split(local.outLines().at(1), '\t')[1], "generic");
    EXPECT_EQ(split(local.outLines().at(1), '\t')[2], "12");
    EXPECT_EQ(local.out, named.out);
    EXPECT_EQ(ReadBytes(dir / "KKsystem.dat"), settings);
}

}  // namespace
}  // namespace norvane::testing
