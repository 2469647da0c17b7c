// The generic layout as an input value: read from a settings file, and deciding how a generic
// file is read, with no settings of a process in between.
#include "engine/GenericLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/ReadSpectra.h"

namespace norvane::engine {
namespace {

namespace fs = std::filesystem;

// Ten points of a tab-separated file without header lines or count: Z' and Z'' of 10 + 100 / (1 + j f).
std::string TabSeparatedPoints()
{
    std::string text;
    for (int i = 0; i < 10; ++i) {
        const double f = std::pow(10.0, i * 0.5);
        const double re = 10.0 + 100.0 / (1.0 + f * f), im = -100.0 * f / (1.0 + f * f);
        text += std::to_string(f) + "\t" + std::to_string(re) + "\t" + std::to_string(im) + "\r\n";
    }
    return text;
}

TEST(GenericLayout, ASettingsFilesLayoutReadsTheGenericFileItDescribes)
{
    const fs::path file = fs::temp_directory_path() / ("norvane-layout-" + std::to_string(::getpid()) + ".dat");
    // Folders, 0 header lines, no count line, no heading, impedance, internal weights, delimited.
    std::ofstream(file, std::ios::binary) << "C:\\\r\nC:\\\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n 6.28319E-11\r\n";
    const Expected<GenericLayout> layout = ReadGenericLayout(file.string());
    fs::remove(file);
    ASSERT_TRUE(layout.ok()) << layout.error();
    EXPECT_EQ(layout->headerLines, 0);
    EXPECT_FALSE(layout->hasPointCount);
    EXPECT_FALSE(layout->spaceDelimited);
    EXPECT_EQ(layout->columns, Representation::impedance);

    const Expected<FileSpectra> read = ReadSpectraBytes(TabSeparatedPoints(), "cell.txt", *layout);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->format, "generic");
    ASSERT_EQ(read->spectra.front()->size(), 10u);
    EXPECT_NEAR(read->spectra.front()->impedance.back().real(), 10.0 + 100.0 / (1.0 + 1e9), 1e-5);
    // The first-run layout expects six header lines and a count: the same bytes read otherwise.
    const Expected<FileSpectra> firstRun = ReadSpectraBytes(TabSeparatedPoints(), "cell.txt");
    EXPECT_FALSE(firstRun.ok() && firstRun->format == "generic" && firstRun->spectra.front()->size() == 10u);
}

TEST(GenericLayout, AMissingSettingsFileIsNamedInTheReason)
{
    const Expected<GenericLayout> layout = ReadGenericLayout("/nonexistent/KKsystem.dat");
    ASSERT_FALSE(layout.ok());
    EXPECT_EQ(layout.error(), "cannot open settings file /nonexistent/KKsystem.dat");
}

}  // namespace
}  // namespace norvane::engine
