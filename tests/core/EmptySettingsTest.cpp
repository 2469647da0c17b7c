// Settings files that hold no values (empty, blank, zeroed, UTF-16): the desktop's start-up warns
// naming the file and goes on with the first-run values, never with zero header lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "RecordingPlatform.h"
#include "core/Messages.h"
#include "core/SystemFile.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;

struct NoValuesCase {
    const char* name;
    std::string contents;
};

void PrintTo(const NoValuesCase& c, std::ostream* os)
{
    *os << c.name;
}

const NoValuesCase kNoValues[] = {
    {"Empty", ""},
    {"BlanksAndLineEnds", "  \r\n\r\n\t\r\n"},
    {"Utf8ByteOrderMarkAndLineEnds", "\xEF\xBB\xBF\r\n\r\n"},
    {"ZeroBytes", std::string(512, '\0')},
    // The nine lines of a good file saved as UTF-16 by an editor, with and without its mark.
    {"Utf16WithByteOrderMark",
     std::string("\xFF\xFE/\0a\0\r\0\n\0/\0b\0\r\0\n\0"
                 "6\0\r\0\n\0",
                 22)},
    {"Utf16WithoutByteOrderMark",
     std::string("/\0a\0\r\0\n\0/\0b\0\r\0\n\0"
                 "6\0\r\0\n\0",
                 20)},
};

class EmptySettingsTest : public ::testing::TestWithParam<NoValuesCase> {
protected:
    void SetUp() override
    {
        m_folder = fs::path(::testing::TempDir()) / ("norvane-empty-settings-" + std::string(GetParam().name));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_file = (m_folder / "KKsystem.dat").string();
        std::ofstream(m_file, std::ios::binary) << GetParam().contents;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
    std::string m_file;
};

TEST_P(EmptySettingsTest, IsNotReadAndStartUpWarnsNamingItWithTheFirstRunValues)
{
    TSystemSettings settings;
    settings.HeaderLines = 4;
    EXPECT_TRUE(SettingsFileHoldsNoValues(m_file));
    EXPECT_FALSE(ReadSystemFile(m_file, settings));
    EXPECT_EQ(settings.HeaderLines, 4);

    auto state = std::make_unique<SharedState>();
    testing::RecordingMessages messages;
    const SettingsEnvironment environment{(m_folder / "config").string(), "/home/tester"};
    InitSharedState(*state, messages, m_folder.string(), environment);
    EXPECT_EQ(messages.warnings, std::vector<std::string>{std::string(msg::SettingsHoldNoValues) + m_file});
    EXPECT_EQ(state->SettingsFile, m_file);
    EXPECT_EQ(state->SystemSettings.HeaderLines, DefHeaderLines);
    EXPECT_EQ(state->SystemSettings.HasPointCount, DefHasPointCount);
    EXPECT_EQ(state->SystemSettings.DataDir, FirstRunFolder(environment));
    // Left as it was for the user to look at.
    std::ifstream in(m_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().contents);
}

INSTANTIATE_TEST_SUITE_P(Files, EmptySettingsTest, ::testing::ValuesIn(kNoValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsWithValues, AFileOfOnlyTheFirstLinesStillHoldsValues)
{
    EXPECT_FALSE(SettingsTextHoldsNoValues("/a/\n"));
    EXPECT_FALSE(SettingsTextHoldsNoValues("\r\n\r\n6\r\n"));
}

}  // namespace
}  // namespace norvane
