// Which settings file the batch checker reads (the working folder's, else the user's) and that it
// never creates or rewrites one, in-process and through the built norvane-kk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SpectrumFiles.h"
#include "ToolRunner.h"
#include "cli/BatchSettings.h"

namespace norvane::testing {
namespace {

namespace fs = std::filesystem;
using cli::LoadBatchSettings;
using cli::LoadedSettings;

// One header line, no count line, a heading row, semicolons: the first-run layout cannot read
// the file below as a generic file, this one can.
constexpr const char* kSemicolonLayout = "C:\\\r\nC:\\\r\n1\r\n0\r\n1\r\n0\r\n0\r\n0\r\n 6.28319E-11\r\n";
// The third line is the number of header lines: 4 here and 1 in the layout above, while the
// first-run value is 6. So headerLines alone tells a test which settings were loaded.
constexpr const char* kOtherLayout = "C:\\\r\nC:\\\r\n4\r\n1\r\n0\r\n0\r\n0\r\n1\r\n 6.28319E-11\r\n";

// Lists folders as well as files, at every depth. A root that does not exist gives an empty list;
// the check is needed because the iterator would throw on it.
std::vector<fs::path> FilesUnder(const fs::path& root)
{
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::exists(root, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) files.push_back(entry.path());
    return files;
}

class BatchSettingsFile : public ::testing::Test {
protected:
    fs::path userFile() const { return dir.config() / "norvane" / "KKsystem.dat"; }
    // The home folder does not exist, so the user's file can only come from the scratch
    // configuration folder and never from the account that runs the tests.
    SettingsEnvironment environment() const { return {dir.config().string(), "/nonexistent-home"}; }
    // The configuration folder is not there until this is called, which lets a test check that
    // reading the settings does not create it.
    void writeUserFile(const std::string& text) const
    {
        fs::create_directories(userFile().parent_path());
        WriteBytes(userFile(), text);
    }
    LoadedSettings load() const { return LoadBatchSettings(std::nullopt, dir.work().string(), environment()); }

    ScratchFolder dir;
};

TEST_F(BatchSettingsFile, TheWorkingFolderFileWinsOverTheUserFile)
{
    // Both files exist and differ in the header count, so a value of 1 can only come from the
    // working folder.
    writeUserFile(kOtherLayout);
    WriteBytes(dir / "KKsystem.dat", kSemicolonLayout);
    const LoadedSettings loaded = load();
    EXPECT_FALSE(loaded.error);
    EXPECT_EQ(loaded.layout.headerLines, 1);
    EXPECT_FALSE(loaded.layout.spaceDelimited);
}

TEST_F(BatchSettingsFile, WithoutAWorkingFolderFileTheUserFileIsRead)
{
    writeUserFile(kOtherLayout);
    const LoadedSettings loaded = load();
    EXPECT_FALSE(loaded.error);
    EXPECT_EQ(loaded.layout.headerLines, 4);
    EXPECT_FALSE(fs::exists(dir / "KKsystem.dat"));
}

TEST_F(BatchSettingsFile, ABrokenUserFileIsNamedInTheWarning)
{
    // The word stands where the header count belongs. The problem is reported as a warning with
    // the full path, so the user knows which of the possible files to mend.
    writeUserFile("/x/\r\n/y/\r\nsix\r\n");
    const LoadedSettings loaded = load();
    ASSERT_TRUE(loaded.warning);
    EXPECT_THAT(*loaded.warning, ::testing::HasSubstr(userFile().string()));
}

TEST_F(BatchSettingsFile, WithoutAnyFileTheFirstRunValuesStandAndNothingIsCreated)
{
    const LoadedSettings loaded = load();
    EXPECT_FALSE(loaded.error);
    EXPECT_FALSE(loaded.warning);
    EXPECT_EQ(loaded.layout.headerLines, 6);
    EXPECT_FALSE(fs::exists(dir.config()));
    EXPECT_TRUE(FilesUnder(dir.work()).empty());
}

// The built tool: the user's file read through XDG_CONFIG_HOME or the home folder, never written.
class BatchSettingsTool : public BatchSettingsFile {
protected:
    void SetUp() override
    {
        // Two lines precede the data, a title and the headings, as kSemicolonLayout describes. The
        // tool can read the file without that layout too, but then reports another format, and
        // this difference shows whether the settings were used.
        std::string text = "title\nf;Z';Z''\n";
        for (const auto& p : TwoArcSpectrum(12, 1.0, 1e4))
            text += Real17(p.f) + ";" + Real17(p.re) + ";" + Real17(p.im) + "\n";
        WriteBytes(dir / "semi.csv", text);
    }
    /// The format norvane-kk gives semi.csv.
    static std::string formatOf(const ToolResult& r)
    {
        const auto lines = r.outLines();
        // The first line of output is the heading. If no second line follows, the error text is
        // returned, so the failed comparison shows what the tool said.
        if (lines.size() < 2) return "no line: " + r.err;
        const std::string& line = lines[1];
        const std::size_t tab = line.find('\t');
        // Takes the second column, the text between the first two tabs: "a\tgeneric\tb" gives
        // "generic".
        return line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    }
};

TEST_F(BatchSettingsTool, ReadsTheUserFileThroughTheConfigurationFolderAndLeavesItAlone)
{
    // The run without settings comes first: it gives the format to compare with and shows that the
    // tool creates nothing.
    EXPECT_EQ(formatOf(dir.run({"semi.csv"})), "delimited");
    EXPECT_TRUE(FilesUnder(dir.config()).empty());

    writeUserFile(kSemicolonLayout);
    const ToolResult r = dir.run({"semi.csv"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(formatOf(r), "generic");
    EXPECT_EQ(ReadBytes(userFile()), kSemicolonLayout);
    // The two entries are the folder norvane and the file KKsystem.dat in it.
    EXPECT_EQ(FilesUnder(dir.config()).size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "KKsystem.dat"));
}

TEST_F(BatchSettingsTool, WithoutXdgConfigHomeReadsTheHomeFoldersConfigFolder)
{
    const fs::path home = dir.work().parent_path() / "home";
    // XDG_CONFIG_HOME takes precedence over .config in the home folder, so it has to be unset for
    // the home folder to be consulted at all.
    const std::string setup = "unset XDG_CONFIG_HOME && export HOME='" + home.string() + "'";
    fs::create_directories(home);
    EXPECT_EQ(formatOf(dir.run({"semi.csv"}, false, setup)), "delimited");
    EXPECT_TRUE(FilesUnder(home).empty());

    fs::create_directories(home / ".config" / "norvane");
    WriteBytes(home / ".config" / "norvane" / "KKsystem.dat", kSemicolonLayout);
    const ToolResult r = dir.run({"semi.csv"}, false, setup);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(formatOf(r), "generic");
    EXPECT_EQ(ReadBytes(home / ".config" / "norvane" / "KKsystem.dat"), kSemicolonLayout);
}

}  // namespace
}  // namespace norvane::testing
