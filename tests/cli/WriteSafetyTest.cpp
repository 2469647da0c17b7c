// What norvane-kk never loses without a word: a table or JSON sent to a full disk, a result that
// could not be saved, and the settings files, which no output may replace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "SpectrumFiles.h"
#include "ToolRunner.h"

namespace norvane::testing {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Each test gets its own scratch folder that already holds cell.dat, the spectrum the runs read.
// The runs go through the real program, so exit status, both output streams and the files left
// behind are what the tests compare.
class WriteSafety : public ::testing::Test {
protected:
    // The 31 comes back in the table row that the last test looks for ("\tgeneric\t31\t"), so the
    // two have to change together.
    void SetUp() override { WriteBytes(dir / "cell.dat", GenericFileText(TwoArcSpectrum(31, 0.1, 1e5))); }
    ScratchFolder dir;
};

// The reason is taken from strerror so that the expected text follows the C library's wording. The
// test compares the whole of standard error with it, so an extra message fails too.
const std::string kNoSpace = "norvane-kk: cannot write standard output: " + std::string(std::strerror(ENOSPC));

struct FullCase {
    const char* name;
    std::vector<std::string> args;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const FullCase& c, std::ostream* os)
{
    *os << c.name;
}

const FullCase kFull[] = {
    {"Table", {"cell.dat"}},
    {"Json", {"--json", "cell.dat"}},
    {"Help", {"--help"}},
    {"Version", {"--version"}},
};

// WithParamInterface only adds the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from WriteSafety.
class FullDiskTest : public WriteSafety, public ::testing::WithParamInterface<FullCase> {};

std::string quoted(const std::string& s)
{
    std::string q = "'";
    // The shell expands nothing between single quotes. A quote inside the text closes the string,
    // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

TEST_P(FullDiskTest, StandardOutputOnAFullDeviceFailsTheRunAndSaysWhy)
{
    // The device refuses each write with ENOSPC, but not every system has it.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    const fs::path err = dir.work().parent_path() / "full-stderr";
    // Appended piece by piece: a literal + a temporary string makes GCC 12 warn wrongly (-Wrestrict).
    std::string command = "cd ";
    // The arguments name cell.dat relative to the working folder, so the cd comes first, and &&
    // keeps the program from running elsewhere if it fails. The variable set in front applies to
    // this one command.
    command.append(quoted(dir.work().string())).append(" && XDG_CONFIG_HOME=").append(quoted(dir.config().string()));
    command.append(" ").append(quoted(NORVANE_KK_PATH));
    for (const std::string& a : GetParam().args) command.append(" ").append(quoted(a));
    // Only standard output meets the full device; standard error goes to a file so that the
    // message can be read back. The empty input keeps a read from waiting for a terminal.
    command.append(" >/dev/full 2>").append(quoted(err.string())).append(" </dev/null");
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only
    // after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadBytes(err), kNoSpace + "\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, FullDiskTest, ::testing::ValuesIn(kFull),
                         [](const auto& info) { return std::string(info.param.name); });

// The spectrum itself passes and only saving its result fails, so the verdict and the reason must
// stand on the same output line, while the exit status turns to 1.
TEST_F(WriteSafety, ATestedSpectrumWhoseResultCannotBeSavedKeepsItsLineWithTheReason)
{
    const std::string reason = std::error_code(ENOENT, std::generic_category()).message();
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"--result", "no/such/folder/out.nrv", "cell.dat"};
        if (json) args.insert(args.begin(), "--json");
        const auto r = dir.run(args);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_THAT(r.err, HasSubstr("cell.dat: Data save error (no/such/folder/out.nrv): " + reason));
        const auto lines = r.outLines();
        // The text table has a heading above the single row, JSON has just the one line. In both
        // shapes the last line is the one for cell.dat.
        ASSERT_EQ(lines.size(), json ? 1u : 2u) << r.out;
        const std::string& line = lines.back();
        EXPECT_THAT(line, HasSubstr(json ? "\"verdict\":\"pass\"" : "\tpass\t"));
        EXPECT_THAT(line, HasSubstr("Data save error (no/such/folder/out.nrv): " + reason));
    }
}

// The settings files the run or the desktop program reads are inputs of the run: no output
// replaces them, whether they exist or not.
struct SettingsClashCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // after "norvane-kk: "; WORK and CONFIG stand for the folders
    // Whether KKsystem.dat is put into the working folder before the run. The test expects the
    // same state after it, so a refused run may not create the file either.
    bool localExists;
};

void PrintTo(const SettingsClashCase& c, std::ostream* os)
{
    *os << c.name;
}

const SettingsClashCase kSettingsClashes[] = {
    {"ReportOntoTheSettingsOption",
     {"--settings", "s.dat", "--report", "s.dat", "cell.dat"},
     "--report s.dat would replace the settings file s.dat",
     false},
    {"ResultOntoTheSettingsOptionByAnotherSpelling",
     {"--settings", "s.dat", "--result", "./s.dat", "cell.dat"},
     "--result ./s.dat would replace the settings file s.dat",
     false},
    {"ReportOntoTheWorkingFoldersFile",
     {"--report", "KKsystem.dat", "cell.dat"},
     "--report KKsystem.dat would replace the settings file WORK/KKsystem.dat",
     true},
    {"SeriesCsvOntoTheWorkingFoldersFileNotThereYet",
     {"--series", "--series-csv", "KKsystem.dat", "cell.dat"},
     "--series-csv KKsystem.dat would replace the settings file WORK/KKsystem.dat",
     false},
    {"ResultOntoTheUsersFile",
     {"--result", "../config/norvane/KKsystem.dat", "cell.dat"},
     "--result ../config/norvane/KKsystem.dat would replace the settings file CONFIG/norvane/KKsystem.dat",
     false},
};

class SettingsClashTest : public WriteSafety, public ::testing::WithParamInterface<SettingsClashCase> {};

std::string withFolders(std::string text, const ScratchFolder& dir)
{
    // Each message holds at most one placeholder, and only its first match is replaced. The search
    // minds case, so "../config" in an option's text stays while "CONFIG/norvane" gets the real
    // folder.
    for (const auto& [name, folder] : {std::pair{"WORK", dir.work()}, std::pair{"CONFIG", dir.config()}})
        if (const auto at = text.find(name); at != std::string::npos) text.replace(at, std::strlen(name), folder);
    return text;
}

TEST_P(SettingsClashTest, IsRefusedNamingBothAndTheSettingsStayIntact)
{
    const SettingsClashCase& c = GetParam();
    const std::string settings = "/data/\r\n/save/\r\n6\r\n1\r\n0\r\n0\r\n0\r\n1\r\n 1.00000E+00\r\n";
    WriteBytes(dir / "s.dat", settings);
    if (c.localExists) WriteBytes(dir / "KKsystem.dat", settings);
    const auto r = dir.run(c.args);
    // A clash ends with 2, unlike the 1 of an output that failed while being written, and with
    // nothing on standard output.
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.err, "norvane-kk: " + withFolders(c.message, dir) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(dir / "s.dat"), settings);
    EXPECT_EQ(fs::exists(dir / "KKsystem.dat"), c.localExists);
    if (c.localExists) {
        EXPECT_EQ(ReadBytes(dir / "KKsystem.dat"), settings);
    }
    // Covers the row that aims at ../config: neither the output nor first-run settings may have
    // made the folder.
    EXPECT_FALSE(fs::exists(dir.config()));
}

INSTANTIATE_TEST_SUITE_P(Clashes, SettingsClashTest, ::testing::ValuesIn(kSettingsClashes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteSafety, ASettingsFileThatHoldsNoValuesIsNamedInAWarningAndTheFirstRunLayoutReads)
{
    WriteBytes(dir / "empty.dat", "");
    const auto named = dir.run({"--settings", "empty.dat", "cell.dat"});
    EXPECT_EQ(named.exitStatus, 0) << named.err;
    EXPECT_THAT(named.err, HasSubstr("norvane-kk: warning: settings file empty.dat holds no values"));
    // A zeroed KKsystem.dat in the working folder would give zero header lines and no count line.
    WriteBytes(dir / "KKsystem.dat", std::string(64, '\0'));
    const auto local = dir.run({"cell.dat"});
    EXPECT_EQ(local.exitStatus, 0) << local.err;
    EXPECT_THAT(local.err, HasSubstr("settings file " + (dir / "KKsystem.dat").string() + " holds no values"));
    // A heading and one row. Reading all 31 points shows that the first-run layout was used in
    // place of the zeroed file's values.
    ASSERT_EQ(local.outLines().size(), 2u);
    EXPECT_THAT(local.outLines()[1], HasSubstr("\tgeneric\t31\t"));
}

}  // namespace
}  // namespace norvane::testing
