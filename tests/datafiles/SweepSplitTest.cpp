// The one rule that splits every reader's spectra into sweeps: a new sweep where the frequency
// steps back against the direction the sweep has been running in.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "datafiles/SpectrumFile.h"

namespace norvane {
namespace {

struct SplitCase {
    const char* name;
    std::vector<double> freq;
    /// The frequencies of each sweep after the split.
    std::vector<std::vector<double>> sweeps;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SweepSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SweepSplitTest, StartsASweepWhereTheFrequencyStepsBack)
{
    const SplitCase& c = GetParam();
    SpectrumFile file;
    file.spectra.emplace_back();
    for (std::size_t i = 0; i < c.freq.size(); ++i)
        file.spectra.back().add(c.freq[i], 100.0 + static_cast<double>(i), -1.0);
    SplitSweeps(file);
    ASSERT_EQ(file.spectra.size(), c.sweeps.size());
    double re = 100.0;
    for (std::size_t k = 0; k < c.sweeps.size(); ++k) {
        EXPECT_EQ(file.spectra[k].freq, c.sweeps[k]) << "sweep " << k + 1;
        // The values travel with their frequencies, in the order of the file.
        for (double r : file.spectra[k].zre) EXPECT_EQ(r, re++) << "sweep " << k + 1;
    }
}

const SplitCase kSplits[] = {
    {"OneDownwardSweep", {1000, 100, 10, 1}, {{1000, 100, 10, 1}}},
    {"DownwardSweepsRepeated", {1000, 100, 10, 1000, 100, 10}, {{1000, 100, 10}, {1000, 100, 10}}},
    {"UpwardSweepsRepeated", {1, 10, 100, 1, 10, 100, 1, 10}, {{1, 10, 100}, {1, 10, 100}, {1, 10}}},
    {"ARunOfEqualFrequenciesStaysInItsSweep",
     {1000, 100, 100, 100, 10, 1000, 1000, 100},
     {{1000, 100, 100, 100, 10}, {1000, 1000, 100}}},
    // Measured frequencies of a point taken again differ in their last digits: still one run.
    {"NearlyEqualFrequenciesAreOneRun",
     {1000, 100.01, 99.995, 100.003, 10, 1},
     {{1000, 100.01, 99.995, 100.003, 10, 1}}},
    // A sweep up to the top and then down again turns back once: two sweeps.
    {"UpThenDown", {100, 1000, 10000, 5000, 500, 50}, {{100, 1000, 10000}, {5000, 500, 50}}},
    // A point at 0 Hz stays where it is and steers no direction (the completion refuses it).
    {"ZeroHertzStaysInPlace", {1000, 0, 100, 10}, {{1000, 0, 100, 10}}},
    {"SinglePoints", {5}, {{5}}},
};
INSTANTIATE_TEST_SUITE_P(Frequencies, SweepSplitTest, ::testing::ValuesIn(kSplits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SweepSplit, EmptySpectraAreRemovedAndSeveralSpectraSplitEachOnTheirOwn)
{
    SpectrumFile file;
    file.spectra.resize(3);
    file.spectra[0].add(10, 1, -1);
    file.spectra[0].add(1, 1, -1);
    file.spectra[2].add(1, 1, -1);
    file.spectra[2].add(10, 1, -1);
    file.spectra[2].add(1, 1, -1);
    SplitSweeps(file);
    ASSERT_EQ(file.spectra.size(), 3u);
    EXPECT_EQ(file.spectra[0].freq, (std::vector<double>{10, 1}));
    EXPECT_EQ(file.spectra[1].freq, (std::vector<double>{1, 10}));
    EXPECT_EQ(file.spectra[2].freq, (std::vector<double>{1}));
}

}  // namespace
}  // namespace norvane
