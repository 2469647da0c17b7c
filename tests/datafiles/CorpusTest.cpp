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

std::filesystem::path corpusDir() { return NORVANE_CORPUS_DIR; }

std::vector<std::filesystem::path> corpusFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(corpusDir(), ec))
        if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusTest : public ReadTest {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(corpusDir())) GTEST_SKIP() << "no corpus folder at " << corpusDir();
    }
    ReadOutcome readCorpus(const std::string& name)
    {
        return OpenDataFile(s, tp.platform, form1, (corpusDir() / name).string(), OpenOptions{false});
    }
};

/// A read that was accepted leaves finite impedance in ascending frequency.
void expectUsableDataSet(const SharedState& s, const std::string& name)
{
    for (int i = 1; i <= s.NumPoints; ++i) {
        EXPECT_TRUE(std::isfinite(s.ZReData[i]) && std::isfinite(s.ZImData[i])) << name << " point " << i;
        EXPECT_TRUE(std::isfinite(s.WeightRe[i]) && std::isfinite(s.WeightIm[i])) << name << " point " << i;
        if (i > 1) {
            EXPECT_LE(s.FreqData[i - 1], s.FreqData[i]) << name << " point " << i;
        }
    }
}

TEST_F(CorpusTest, NoFileStoresMoreThanTheArraysHoldUnderAnyLayout)
{
    const std::vector<std::filesystem::path> files = corpusFiles();
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files) {
        for (const bool spaced : {true, false}) {
            for (const bool counted : {true, false}) {
                s.SystemSettings.SpaceDelimited = spaced;
                s.SystemSettings.HasPointCount = counted;
                const ReadOutcome out = OpenDataFile(s, tp.platform, form1, file.string(), OpenOptions{false});
                const std::string name = file.filename().string();
                EXPECT_LE(s.NumPoints, MaxPoints) << name;
                EXPECT_EQ(out.ok, out.error.empty()) << name;
                if (out.ok) expectUsableDataSet(s, name);
            }
        }
    }
}

struct CorpusCase {
    const char* file;
    std::function<void(TSystemSettings&)> layout;  // the generic layout that fits the file, if any
    DataFormat format;
    std::string_view error;  // empty when the file is accepted
    int points;              // when accepted
    double highestFreqZIm;   // Z'' of the highest-frequency point, when accepted
};

class CorpusFileTest : public CorpusTest, public ::testing::WithParamInterface<CorpusCase> {};

TEST_P(CorpusFileTest, ReadsAsItsLayoutSays)
{
    const CorpusCase& c = GetParam();
    if (!std::filesystem::exists(corpusDir() / c.file)) GTEST_SKIP() << c.file << " not in the corpus";
    if (c.layout) c.layout(s.SystemSettings);
    const ReadOutcome out = readCorpus(c.file);
    EXPECT_EQ(out.format, c.format);
    EXPECT_EQ(out.error, c.error);
    if (!out.ok) return;
    EXPECT_EQ(s.NumPoints, c.points);
    EXPECT_NEAR(s.ZImData[s.NumPoints], c.highestFreqZIm, 1e-9 * std::abs(c.highestFreqZIm));
    expectUsableDataSet(s, c.file);
}

void headerThenDelimited(TSystemSettings& t, int headerLines)
{
    t.HeaderLines = headerLines;
    t.HasPointCount = false;
    t.SpaceDelimited = false;
}

const CorpusCase kCorpus[] = {
    {"ECSHackWeek_impedance.py__data_Circuit1_EIS_1.z", {}, DataFormat::zplot2, "", 48, 0.63662},
    // States 56 points but holds 21 data lines: the missing lines give frequency 0.
    {"ECSHackWeek_impedance.py__data_exampleDataZPlot.z", {}, DataFormat::zplot2, msg::ZeroFreq, 0, 0},
    // The count stands a line earlier than the layout has it, so it does not read as a number.
    {"ECSHackWeek_impedance.py__data_exampleDataZPlot_noComments.z", {}, DataFormat::zplotw, msg::FileNotRecognized, 0,
     0},
    {"vyrjana_pyimpspec__tests_data.z", {}, DataFormat::zplot2, msg::FileNotRecognized, 0, 0},
    {"vyrjana_pyimpspec__tests_data.P00", {}, DataFormat::autolab, "", 29, -26.556},
    {"vyrjana_pyimpspec__tests_data.dfr", {}, DataFormat::version8, "", 29, -26.55567987651522},
    // A byte-order mark before the signature: no format of its own, and not the default generic layout.
    {"ECSHackWeek_impedance.py__data_exampleDataAutolab.txt", {}, DataFormat::generic, msg::FileNotRecognized, 0, 0},
    {"vyrjana_pyimpspec__tests_data.i2b", [](TSystemSettings& t) { t.HeaderLines = 5; }, DataFormat::generic, "", 29,
     -26.55567987651522},
    {"ECSHackWeek_impedance.py__data_exampleData.csv", [](TSystemSettings& t) { headerThenDelimited(t, 0); },
     DataFormat::generic, "", 66, 1.015747456493823649e-02},
    {"ECSHackWeek_impedance.py__data_exampleDataBioLogic.txt", [](TSystemSettings& t) { headerThenDelimited(t, 1); },
     DataFormat::generic, "", 43, -3.8998979e-01},
    // Every line ends CR CR LF; the blank after each tab belongs to the next number.
    {"ECSHackWeek_impedance.py__data_exampleDataPowersuite.txt", [](TSystemSettings& t) { headerThenDelimited(t, 1); },
     DataFormat::generic, "", 30, -1397.7358},
    {"ECSHackWeek_impedance.py__data-files_LinnetteGEIS_Test_4hrs.csv",
     [](TSystemSettings& t) { headerThenDelimited(t, 1); }, DataFormat::generic, "", 66, 0.012168102},
};
INSTANTIATE_TEST_SUITE_P(Files, CorpusFileTest, ::testing::ValuesIn(kCorpus), [](const auto& info) {
    std::string name = std::filesystem::path(info.param.file).stem().string();
    name = name.substr(name.rfind("__") + 2);
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name + "_" + std::to_string(info.index);
});

}  // namespace
}  // namespace norvane
