// Tests of the readers on real instrument and software files from the shared corpus folder: none
// may crash, hang or store more than 800 points, and the files whose layout the readers know are
// read with the right values and signs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DataFileTestSupport.h"
#include "core/Messages.h"

namespace norvane {
namespace {

using testing::ReadTest;

// Runs the readers over the real files of one folder in three ways. One test opens every file
// under four combinations of the generic layout settings and checks only limits and consistency; a
// table then gives the format, point counts and end points expected file by file; a last test
// demands a table row for every file in the folder. The results are looked up in the fixture's
// shared state s, so each spectrum is checked before the next one is stored there. A missing
// folder skips the tests instead of failing them.
std::filesystem::path corpusDir()
{
    return NORVANE_CORPUS_DIR;
}

// Lists the regular files directly in the folder, without subfolders and without the README, as
// full paths.
std::vector<std::filesystem::path> corpusFiles()
{
    std::vector<std::filesystem::path> files;
    // With an error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(corpusDir(), ec))
        if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
    // The order in which a folder is listed is unspecified; sorting makes the files come in the
    // same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusTest : public ReadTest {
protected:
    // A skip raised here also keeps the test body from running, so the bodies may take the folder
    // as present.
    void SetUp() override
    {
        if (!std::filesystem::is_directory(corpusDir())) GTEST_SKIP() << "no corpus folder at " << corpusDir();
    }
    // Reads under whatever layout s.SystemSettings holds at the time of the call, so a test has to
    // set its layout first.
    ReadOutcome readCorpus(const std::string& name)
    {
        return OpenDataFile(s, tp.platform, form1, (corpusDir() / name).string(), OpenOptions{false});
    }
};

/// A read that was accepted leaves finite impedance in ascending frequency.
void expectUsableDataSet(const SharedState& s, const std::string& name)
{
    // Points are stored from index 1 up to and including NumPoints, so a loop from 0 would check
    // an element that is not a point and miss the last one.
    for (int i = 1; i <= s.NumPoints; ++i) {
        EXPECT_TRUE(std::isfinite(s.ZReData[i]) && std::isfinite(s.ZImData[i])) << name << " point " << i;
        EXPECT_TRUE(std::isfinite(s.WeightRe[i]) && std::isfinite(s.WeightIm[i])) << name << " point " << i;
        if (i > 1) {
            // Equal neighbouring frequencies pass; only a step downwards fails. The first point
            // has no predecessor, hence the condition on i.
            EXPECT_LE(s.FreqData[i - 1], s.FreqData[i]) << name << " point " << i;
        }
    }
}

TEST_F(CorpusTest, NoFileStoresMoreThanTheArraysHoldUnderAnyLayout)
{
    const std::vector<std::filesystem::path> files = corpusFiles();
    // Without this check an empty folder would pass, since the loops below would have nothing to
    // test.
    ASSERT_FALSE(files.empty());
    // One state serves all the reads, so whatever one file leaves behind in s is there when the
    // next is opened.
    for (const std::filesystem::path& file : files) {
        // The two flags give four layouts per file. Most files fit none of them, which is the
        // purpose: a wrong layout may end in a refusal but not in too many points.
        for (const bool spaced : {true, false}) {
            for (const bool counted : {true, false}) {
                s.SystemSettings.SpaceDelimited = spaced;
                s.SystemSettings.HasPointCount = counted;
                const ReadOutcome out = OpenDataFile(s, tp.platform, form1, file.string(), OpenOptions{false});
                const std::string name = file.filename().string();
                // Checked for refused files too, as a read that fails late could already have
                // stored points.
                EXPECT_LE(s.NumPoints, MaxPoints) << name;
                // Success and an empty message must go together: a refusal without a reason fails
                // here, and so does an accepted file that carries an error.
                EXPECT_EQ(out.ok, out.error.empty()) << name;
                if (out.ok) expectUsableDataSet(s, name);
            }
        }
    }
}

struct Point {
    double f, re, im;
};

/// One row of the corpus: how a file reads under a layout (the first-run one unless given), into
/// how many spectra of how many points, and the lowest and highest point of the first spectrum as
/// stored; or the refusal it gives.
struct CorpusCase {
    // Name within the corpus folder, not a path. The same file may stand in several rows with
    // different layouts.
    const char* file;
    // An empty function keeps the start-up settings, and only such rows count in the coverage test
    // at the end.
    std::function<void(TSystemSettings&)> layout;  // a generic layout set before the read, if any
    DataFormat format;
    int spectra;              // 0 when the file is refused
    // Must hold at least one number, because the test takes the front element and falls back on
    // the last one. With 12 spectra, {19} means 19 points in each.
    std::vector<int> points;  // points of each spectrum; one number when all have as many
    Point first;              // lowest frequency of the first spectrum, as stored after the read
    Point last;               // highest frequency
    // Left empty for a file that must be read; the test compares it with the message of the read
    // in either case.
    std::string_view error = {};
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be shown as
// raw bytes.
void PrintTo(const CorpusCase& c, std::ostream* os)
{
    *os << c.file << " as " << FormatName(c.format);
}

// CorpusTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CorpusFileTest : public CorpusTest, public ::testing::WithParamInterface<CorpusCase> {};

// Compares the stored point i, counted from 1, with the expected one, each quantity on its own so
// that a failure names the one that differs.
void expectPoint(const SharedState& s, int i, const Point& p, const std::string& where)
{
    // The tolerance is relative to the expected value b: for 109 it is about 1.1e-10. An expected
    // 0 would demand an exact 0, and a NaN fails because its comparison is false.
    const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-12 * std::abs(b); };
    EXPECT_TRUE(close(s.FreqData[i], p.f)) << where << ": f = " << s.FreqData[i] << ", not " << p.f;
    EXPECT_TRUE(close(s.ZReData[i], p.re)) << where << ": Z' = " << s.ZReData[i] << ", not " << p.re;
    EXPECT_TRUE(close(s.ZImData[i], p.im)) << where << ": Z'' = " << s.ZImData[i] << ", not " << p.im;
}

TEST_P(CorpusFileTest, ReadsAsItsLayoutSays)
{
    const CorpusCase& c = GetParam();
    // A row whose file is absent is skipped, so a partial corpus can still be tested.
    if (!std::filesystem::exists(corpusDir() / c.file)) GTEST_SKIP() << c.file << " not in the corpus";
    // An empty std::function converts to false; calling it would throw.
    if (c.layout) c.layout(s.SystemSettings);
    const ReadOutcome out = readCorpus(c.file);
    // Comparing names instead of enumerators makes a mismatch readable. It also tells whether a
    // generic layout was used or set aside in favour of the heading.
    EXPECT_EQ(FormatName(out.format), FormatName(c.format));
    EXPECT_EQ(out.error, c.error);
    // For a refused file the format and message have been compared above; the row must then state
    // 0 spectra, and there are no points to look at.
    if (!out.ok) {
        EXPECT_EQ(c.spectra, 0);
        return;
    }
    // Fatal on a mismatch, because the loop further down counts up to c.spectra and would ask for
    // spectra that the read does not have.
    ASSERT_EQ(out.spectrumCount, c.spectra);
    // Fatal too, since NumPoints serves as the index of the last point just below.
    ASSERT_EQ(s.NumPoints, c.points.front());
    // Storage is in ascending frequency, so index 1 is the lowest frequency whatever the order in
    // the file.
    expectPoint(s, 1, c.first, "first point");
    expectPoint(s, s.NumPoints, c.last, "last point");
    expectUsableDataSet(s, c.file);
    // Every further spectrum from the same read, as the batch checker stores them.
    for (int k = 2; k <= c.spectra; ++k) {
        // Spectra are numbered from 1 and the first is already stored, so the loop starts at 2.
        // The kept read is dereferenced in the next statement, which is why its absence ends the
        // test.
        ASSERT_TRUE(out.read) << "no read kept for spectrum " << k;
        const ReadOutcome next = OpenReadSpectrum(s, tp.platform, form1, c.file, *out.read,
                                                  OpenOptions{.writeSettings = false, .spectrum = k});
        ASSERT_TRUE(next.ok) << "spectrum " << k << ": " << next.error;
        // Picks the count for spectrum k, or the last one given when the list is shorter. With
        // {19} and k = 12 the smaller of 11 and 0 is 0, so 19 applies to every spectrum; with one
        // count per spectrum, k = 2 takes element 1.
        const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(k - 1), c.points.size() - 1);
        EXPECT_EQ(s.NumPoints, c.points[at]) << "spectrum " << k;
        expectUsableDataSet(s, c.file);
    }
}

// Sets a generic layout of the given number of heading lines, no line with a point count, and
// fields not separated by spaces. All three settings are assigned, so the result does not depend
// on their start-up values.
void headerThenDelimited(TSystemSettings& t, int headerLines)
{
    t.HeaderLines = headerLines;
    t.HasPointCount = false;
    t.SpaceDelimited = false;
}

// A new corpus file needs a row with an empty layout here, or the coverage test fails; rows with a
// layout come on top of that. The format column shows what the layout did: exampleData.csv reads
// as columns by itself and as generic once a layout with 0 heading lines fits it. Expected points
// are given as stored, with the sign of Z'' already settled.
const CorpusCase kCorpus[] = {
    {"AUTODIAL_AutoEIS__assets_test_data.txt",
     {},
     DataFormat::delimited,
     1,
     {67},
     {9.9990517e-004, 5.1702405e+006, -2.3457755e+006},
     {2.0001948e+005, 1.3041710e+002, -3.4680012e+001}},
    {"ECSHackWeek_impedance.py__data-files_LinnetteGEIS_Test_4hrs.csv",
     {},
     DataFormat::delimited,
     1,
     {66},
     {0.0031623, 0.23813218, -0.055020768},
     {10000, 0.01642734, 0.012168102}},
    {"ECSHackWeek_impedance.py__data_Circuit1_EIS_1.z",
     {},
     DataFormat::zplot2,
     1,
     {48},
     {1, 75.803, -0.16244},
     {50000, 29.036, 0.63662}},
    {"ECSHackWeek_impedance.py__data_exampleData.csv",
     {},
     DataFormat::columns,
     1,
     {66},
     {3.162299999999999833e-03, 4.949989776405060160e-02, -2.043869854441892481e-02},
     {10000, 0.015771482660485933, 0.010157474564938236}},
    // A byte-order mark, then the ZPlotW layout under another name.
    {"ECSHackWeek_impedance.py__data_exampleDataAutolab.txt",
     {},
     DataFormat::zplotw,
     1,
     {41},
     {0.1, 0.034569777192385402, -0.0039029288884595398},
     {10000, 0.013785863964281, 0.007191946305823}},
    {"ECSHackWeek_impedance.py__data_exampleDataBioLogic.mpt",
     {},
     DataFormat::biologic,
     1,
     {43},
     {1.6895540E-002, 1.1097003E+002, -2.3458567E+000},
     {1.0003201E+003, 6.5470886E+001, -3.8998979E-001}},
    {"ECSHackWeek_impedance.py__data_exampleDataBioLogic.txt",
     {},
     DataFormat::delimited,
     1,
     {43},
     {1.6895540E-002, 1.1097003E+002, -2.3458567E+000},
     {1.0003201E+003, 6.5470886E+001, -3.8998979E-001}},
    {"ECSHackWeek_impedance.py__data_exampleDataCHInstruments.txt",
     {},
     DataFormat::delimited,
     1,
     {73},
     {0.1, 5685, -15860},
     {9.961e+4, 9.891e+1, -2.748e+0}},
    // The potential hold before the sweep (frequency 0, no impedance) is passed over.
    {"ECSHackWeek_impedance.py__data_exampleDataParstat.txt",
     {},
     DataFormat::delimited,
     1,
     {31},
     {10, 0.0270946491457229, -0.00399791080333837},
     {10000, -0.00049816280376104, 0.0175143479976367}},
    {"ECSHackWeek_impedance.py__data_exampleDataPowersuite.txt",
     {},
     DataFormat::delimited,
     1,
     {30},
     {0.1, 423929.46, -49014.063},
     {2000000, -470.54113, -1397.7358}},
    {"ECSHackWeek_impedance.py__data_exampleDataVersaStudio.par",
     {},
     DataFormat::versastudio,
     1,
     {61},
     {0.02154435, 1516.313, -122.8279},
     {100000, 55.31571, 4.575431}},
    // States 56 points, holds 21.
    {"ECSHackWeek_impedance.py__data_exampleDataZPlot.z",
     {},
     DataFormat::zplot2,
     1,
     {21},
     {3000, 613.68, -137.13},
     {300000, 147.77, -11.335}},
    // The count stands on line 9 and states 79 for 31 points.
    {"ECSHackWeek_impedance.py__data_exampleDataZPlot_noComments.z",
     {},
     DataFormat::zplotw,
     1,
     {31},
     {300, 1305.3, -195.01},
     {300000, 642.62, -85.821}},
    {"mdmurbach_ImpedanceAnalyzer__application_static_data_examples_samsung_example.csv",
     {},
     DataFormat::columns,
     1,
     {61},
     {0.01, 0.038961367116, -0.0146558971736},
     {10000, 0.0128216105155, 0.00541495131322}},
    {"vyrjana_pyimpspec__tests_data-comma-decimal-separator.csv",
     {},
     DataFormat::delimited,
     1,
     {29},
     {1, 645.47870015049386, -90.618128307383031},
     {10000, 109.00918219439028, -26.55567987651522}},
    {"vyrjana_pyimpspec__tests_data-header-variant-2.csv",
     {},
     DataFormat::delimited,
     1,
     {29},
     {1, 645.478700150494, -90.618128307383},
     {10000, 109.00918219439, -26.5556798765152}},
    {"vyrjana_pyimpspec__tests_data-header-variant-4.csv",
     {},
     DataFormat::delimited,
     1,
     {29},
     {1, 645.478700150494, -90.618128307383},
     {10000, 109.00918219439, -26.5556798765152}},
    {"vyrjana_pyimpspec__tests_data.P00", {}, DataFormat::autolab, 1, {29}, {1, 645.5, -90.618}, {10000, 109, -26.556}},
    {"vyrjana_pyimpspec__tests_data.dfr",
     {},
     DataFormat::version8,
     1,
     {29},
     {1, 645.47870015049386, -90.618128307383031},
     {10000, 109.00918219439028, -26.55567987651522}},
    {"vyrjana_pyimpspec__tests_data.dta",
     {},
     DataFormat::gamry,
     1,
     {29},
     {1, 645.478700150494, -90.618128307383},
     {10000, 109.00918219439, -26.5556798765152}},
    {"vyrjana_pyimpspec__tests_data.i2b",
     {},
     DataFormat::columns,
     1,
     {29},
     {1, 645.47870015049386, -90.618128307383031},
     {10000, 109.00918219439028, -26.55567987651522}},
    {"vyrjana_pyimpspec__tests_data.idf",
     {},
     DataFormat::ivium,
     1,
     {29},
     {1, 645.479, -90.6181},
     {10000, 109.009, -26.5557}},
    {"vyrjana_pyimpspec__tests_data.mpt",
     {},
     DataFormat::biologic,
     1,
     {29},
     {1, 645.4787, -90.618128},
     {10000, 109.00918, -26.55568}},
    {"vyrjana_pyimpspec__tests_data.pssession",
     {},
     DataFormat::palmsens,
     1,
     {51},
     {1, 9950.6551820722743, 3.6324645997346123},
     {100000, 10331.902945892089, -120.57488752752744}},
    // ZPLOT2 ASCII without a "Data Points" line: the rows after "End Comments".
    {"vyrjana_pyimpspec__tests_data.z",
     {},
     DataFormat::zplot2,
     1,
     {29},
     {1, 645.4787, -90.61813},
     {10000, 109.0092, -26.55568}},
    // The instruments' own binary files.
    {"ECSHackWeek_impedance.py__data_exampleDataBioLogic.mpr",
     {},
     DataFormat::mpr,
     1,
     {43},
     {0.016895540058612823, 110.97003173828125, -2.3458566665649414},
     {1000.320068359375, 65.47088623046875, -0.38998979330062866}},
    {"dgbowl_yadg__tests_test_x_eclab_peis.issue_225.with_ece.mpr",
     {},
     DataFormat::mpr,
     1,
     {32},
     {1.0016024112701416, 25.24165153503418, -13.083142280578613},
     {199998.140625, 1.227384328842163, -0.11151811480522156}},
    // Three potentials of four sweeps each; the cycle number alone would merge two pairs.
    {"nomad-hzb_nomad-chemical-energy__tests_data_GEIS_nesd.mpr",
     {},
     DataFormat::mpr,
     12,
     {19},
     {1.0000638961791992, 5055.8388671875, -173.33328247070312},
     {1000.3201904296875, 1488.2364501953125, -131.77322387695312}},
    {"nomad-hzb_nomad-chemical-energy__tests_data_PEIS_nesd.mpr",
     {},
     DataFormat::mpr,
     12,
     {19},
     {1.0000638961791992, 5060.13427734375, -171.603515625},
     {1000.3201904296875, 1489.2513427734375, -134.5564422607422}},
    // 75 points, of which the 20 of the lead-in up to 100 kHz are left out.
    {"Zahner-elektrik_Zahner-Analysis-Python__Examples_BasicIntroduction_rc-data.ism",
     {},
     DataFormat::ism,
     1,
     {55},
     {0.2, 99513834.0720253, -1933631.4253542447},
     {100000.0, 165.60710138014684, -10868.178381324426}},
    // Inductive at the top: Z'' positive there.
    {"nomad-hzb_nomad-chemical-energy__tests_data_02_peis_ocv.ism",
     {},
     DataFormat::ism,
     1,
     {66},
     {0.1, 314.4164171089141, -446.2396447559387},
     {200000.0, 0.05258189351746107, 0.07239652985805593}},
    {"nomad-hzb_nomad-chemical-energy__tests_data_geis-100ma.ism",
     {},
     DataFormat::ism,
     1,
     {33},
     {1.0, 0.13304193501524397, -0.05213972527549032},
     {200000.0, -0.0462085913176959, -0.020702514273259646}},
    // Generic layouts that fit: read exactly as before.
    {"vyrjana_pyimpspec__tests_data.i2b",
     [](TSystemSettings& t) { t.HeaderLines = 5; },
     DataFormat::generic,
     1,
     {29},
     {1, 645.47870015049386, -90.618128307383031},
     {10000, 109.00918219439028, -26.55567987651522}},
    {"ECSHackWeek_impedance.py__data_exampleData.csv",
     [](TSystemSettings& t) { headerThenDelimited(t, 0); },
     DataFormat::generic,
     1,
     {66},
     {3.162299999999999833e-03, 4.949989776405060160e-02, -2.043869854441892481e-02},
     {10000, 0.015771482660485933, 1.015747456493823649e-02}},
    {"ECSHackWeek_impedance.py__data_exampleDataBioLogic.txt",
     [](TSystemSettings& t) { headerThenDelimited(t, 1); },
     DataFormat::generic,
     1,
     {43},
     {1.6895540E-002, 1.1097003E+002, -2.3458567E+000},
     {1.0003201E+003, 6.5470886E+001, -3.8998979E-001}},
    // Every line ends CR CR LF; the blank after each tab belongs to the next number.
    {"ECSHackWeek_impedance.py__data_exampleDataPowersuite.txt",
     [](TSystemSettings& t) { headerThenDelimited(t, 1); },
     DataFormat::generic,
     1,
     {30},
     {0.1, 423929.46, -49014.063},
     {2000000, -470.54113, -1397.7358}},
    {"ECSHackWeek_impedance.py__data-files_LinnetteGEIS_Test_4hrs.csv",
     [](TSystemSettings& t) { headerThenDelimited(t, 1); },
     DataFormat::generic,
     1,
     {66},
     {0.0031623, 0.23813218, -0.055020768},
     {10000, 0.01642734, 0.012168102}},
    // Generic layouts that do not fit a polar or decimal-comma file are not used to misread it: the
    // heading decides.
    {"vyrjana_pyimpspec__tests_data-header-variant-4.csv",
     [](TSystemSettings& t) { headerThenDelimited(t, 1); },
     DataFormat::delimited,
     1,
     {29},
     {1, 645.478700150494, -90.618128307383},
     {10000, 109.00918219439, -26.5556798765152}},
    {"vyrjana_pyimpspec__tests_data-comma-decimal-separator.csv",
     [](TSystemSettings& t) { headerThenDelimited(t, 1); },
     DataFormat::delimited,
     1,
     {29},
     {1, 645.47870015049386, -90.618128307383031},
     {10000, 109.00918219439028, -26.55567987651522}},
};
INSTANTIATE_TEST_SUITE_P(Files, CorpusFileTest, ::testing::ValuesIn(kCorpus), [](const auto& info) {
    // The stem drops the last extension only, so dots within the name remain and are replaced
    // below.
    std::string name = std::filesystem::path(info.param.file).stem().string();
    // Keeps what follows the last double underscore: vyrjana_pyimpspec__tests_data becomes
    // tests_data. Every file name in the table has to contain one.
    name = name.substr(name.rfind("__") + 2);
    // Hyphens and dots are not allowed in a test name, so each character other than a letter or
    // digit turns into an underscore.
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    // The index is what tells apart files that differ only in their extension: the .P00 and .dfr
    // rows become tests_data_17 and tests_data_18.
    return name + "_" + std::to_string(info.index);
});

// Works from the folder to the table only. The reverse case, a row without its file, ends as a
// skip in the parameterized test.
TEST_F(CorpusTest, EveryFileOfTheCorpusHasARowUnderTheFirstRunLayout)
{
    for (const std::filesystem::path& file : corpusFiles()) {
        const std::string name = file.filename().string();
        // Rows with a layout do not count, since they say nothing about how the file reads under
        // the start-up settings.
        const bool listed = std::any_of(std::begin(kCorpus), std::end(kCorpus),
                                        [&](const CorpusCase& c) { return !c.layout && name == c.file; });
        // Not fatal, so one run names every file that still lacks a row.
        EXPECT_TRUE(listed) << name << " has no row in kCorpus";
    }
}

}  // namespace
}  // namespace norvane
