// Start-up values, the settings file's exact lines, its step-by-step reading and the start-up step.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "RecordingPlatform.h"
#include "core/Messages.h"
#include "core/SystemFile.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;
using testing::RecordingMessages;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value removes the variable, which is not the same as setting it to an empty string.
    // Objects in one scope are undone in reverse order when it ends.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty m_old means the variable did not exist, so it is removed again instead of being
        // left as an empty string.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Each test works in a folder of its own that serves as the working folder and also contains the
// user's configuration folder. start() runs the start-up step on it, which picks the settings file
// and records it in m_state->SettingsFile; StoreSettings later writes to that same file. Warnings
// are collected in m_messages, so the tests can check both what was said and what is on disk.
class SystemFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps tests in separate processes apart. For a parameterized test it
        // contains a slash, as in StopsTheReadAtThatLine/0, so the path gets one more level, which
        // create_directories makes as well.
        m_folder = fs::path(::testing::TempDir()) /
            ("norvane-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An earlier run that was cut short may have left files here, and a leftover KKsystem.dat
        // would change what start() finds.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_state = std::make_unique<SharedState>();
        // Only named, not created, so that a test begins without a configuration folder and can
        // see whether start-up makes one.
        m_environment.configHome = (m_folder / "config").string();
        m_environment.home = "/home/tester";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string pathOf(const char* name) const { return (m_folder / name).string(); }
    // Returns the path so that a call can stand directly as the argument of ReadSystemFile. Parent
    // folders must exist already, since the stream does not make them.
    std::string write(const char* name, const std::string& contents) const
    {
        // Binary mode keeps the line ends exactly as given. The temporary stream is closed at the
        // end of the statement, so the bytes are in the file before the path is returned.
        std::ofstream(m_folder / name, std::ios::binary) << contents;
        return pathOf(name);
    }
    // A file that cannot be opened gives an empty string, so a comparison with expected text fails
    // rather than the helper.
    static std::string contentsOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    /// The user's settings file of m_environment.
    fs::path userFile() const { return m_folder / "config" / "norvane" / "KKsystem.dat"; }
    // Passes folder and environment explicitly, so the process's own HOME and working directory
    // play no part. It may be called again after the files have changed; the warnings then add up
    // unless the test clears them.
    void start() { InitSharedState(*m_state, m_messages, m_folder.string(), m_environment); }

    fs::path m_folder;
    std::unique_ptr<SharedState> m_state;
    RecordingMessages m_messages;
    // The working folder is m_folder; the user's configuration folder is inside it.
    SettingsEnvironment m_environment;
};

// The nine lines in order: DataDir, SaveDir, HeaderLines, HasPointCount, HasColumnHeading,
// FileFormat, WeightMode, SpaceDelimited, GeomCap. This file and the next differ in every line, so
// one field is enough to tell which was read.
constexpr const char* kWorkingSettings = "/w/\r\n/w/\r\n3\r\n0\r\n1\r\n2\r\n1\r\n0\r\n 1.00000E-11\r\n";
constexpr const char* kUserSettings = "/u/\r\n/u/\r\n9\r\n1\r\n0\r\n4\r\n2\r\n1\r\n 2.00000E-11\r\n";

// These values are also what stays in force when a settings file is missing or stops early, so a
// change here shows up in several tests below.
TEST_F(SystemFileTest, InitialValuesAreTheFirstRunValues)
{
    SetInitialValues(*m_state);
    const SharedState& s = *m_state;
    TSystemSettings expected;
    expected.HeaderLines = 6;
    expected.HasPointCount = true;
    expected.HasColumnHeading = false;
    expected.FileFormat = TRepresentation::repImpedance;
    expected.WeightMode = TWeightMode::wfInternal;
    expected.SpaceDelimited = true;
    // The full value in memory. The file keeps six significant digits of it, 6.28319E-11, as the
    // first-run test shows.
    expected.GeomCap = 6.283185307179586E-11;
    EXPECT_EQ(s.SystemSettings, expected);
    EXPECT_EQ(s.TauPerDecade, 7.0);
    EXPECT_TRUE(s.AddCapacitance);
    EXPECT_TRUE(s.AddInductance);
    EXPECT_FALSE(s.FreqMinFixed);
    EXPECT_FALSE(s.FreqMaxFixed);
    EXPECT_EQ(s.KKTransformKind, TKKTransformKind::kkComplex);
    EXPECT_EQ(s.TransformMode, TTransformMode::tmImpedance);
    EXPECT_EQ(s.Representation, TRepresentation::repImpedance);
    EXPECT_EQ(s.GraphMode, TGraphMode::gmComplex);
    EXPECT_FALSE(s.KKDone);
    // Both paths stay empty here; it is InitSharedState that fills them in.
    EXPECT_TRUE(s.StartDir.empty());
    EXPECT_TRUE(s.SettingsFile.empty());
}

// Neither place has a settings file, so start-up falls back to the first-run values, writes them
// to the user's file and leaves the working folder as it was.
TEST_F(SystemFileTest, FirstRunWarnsAndWritesTheNineLinesIntoANewUserFolder)
{
    start();
    // The note names the file it wrote.
    EXPECT_EQ(m_messages.warnings, std::vector<std::string>{msg::SystemCreated(userFile().string())});
    EXPECT_EQ(m_state->StartDir, m_folder.string());
    EXPECT_EQ(m_state->SettingsFile, userFile().string());
    EXPECT_EQ(m_state->SystemSettings.DataDir, "/home/tester/");
    EXPECT_EQ(m_state->SystemSettings.SaveDir, "/home/tester/");
    // After the two folders come 6 header lines, a point count (1), no column heading (0), format
    // 0, weight mode 0, blanks as delimiter (1), and the capacitance with a blank in front.
    EXPECT_EQ(contentsOf(userFile().string()),
              "/home/tester/\r\n/home/tester/\r\n6\r\n1\r\n0\r\n0\r\n0\r\n1\r\n 6.28319E-11\r\n");
    EXPECT_FALSE(fs::exists(m_folder / "KKsystem.dat"));
#ifndef _WIN32
    // Both missing folders were made, for the user alone.
    for (const fs::path& folder : {m_folder / "config", m_folder / "config" / "norvane"}) {
        // The keyword struct is needed because the function stat hides the type of the same name.
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        // The mask drops the file type bits and leaves the permissions: 0700 is full access for
        // the owner and none for others.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
#endif
}

// Both files exist here. The choice made at start also decides where StoreSettings writes, so a
// later save must not reach the user's file.
TEST_F(SystemFileTest, TheWorkingFolderFileWinsAndTheUserFileIsLeftAlone)
{
    write("KKsystem.dat", kWorkingSettings);
    fs::create_directories(userFile().parent_path());
    std::ofstream(userFile(), std::ios::binary) << kUserSettings;
    start();
    EXPECT_TRUE(m_messages.warnings.empty());
    EXPECT_EQ(m_state->SettingsFile, pathOf("KKsystem.dat"));
    EXPECT_EQ(m_state->SystemSettings.HeaderLines, 3);
    m_state->SystemSettings.DataDir = "/new/";
    StoreSettings(*m_state, m_messages);
    // "/new/" and its CR LF make 7 characters, which is the whole first line.
    EXPECT_EQ(contentsOf(pathOf("KKsystem.dat")).substr(0, 7), "/new/\r\n");
    EXPECT_EQ(contentsOf(userFile().string()), kUserSettings);
}

// The same choice the other way round: with only the user's file present, reading and saving both
// go there and no file appears in the working folder.
TEST_F(SystemFileTest, WithoutAWorkingFolderFileTheUserFileIsReadAndWritten)
{
    fs::create_directories(userFile().parent_path());
    std::ofstream(userFile(), std::ios::binary) << kUserSettings;
    start();
    EXPECT_TRUE(m_messages.warnings.empty());
    EXPECT_EQ(m_state->SettingsFile, userFile().string());
    EXPECT_EQ(m_state->SystemSettings.DataDir, "/u/");
    EXPECT_EQ(m_state->SystemSettings.HeaderLines, 9);
    EXPECT_EQ(m_state->SystemSettings.FileFormat, TRepresentation::repDielectric);
    m_state->SystemSettings.SaveDir = "/saved/";
    StoreSettings(*m_state, m_messages);
    EXPECT_TRUE(m_messages.warnings.empty());
    // 14 characters cover both folder lines: 5 for "/u/" and 9 for "/saved/", each with CR LF. The
    // first one shows that the unchanged folder was written back.
    EXPECT_EQ(contentsOf(userFile().string()).substr(0, 14), "/u/\r\n/saved/\r\n");
    EXPECT_FALSE(fs::exists(m_folder / "KKsystem.dat"));
}

// Where the user's settings file is for each XDG_CONFIG_HOME and home folder.
struct UserFileCase {
    const char* name;
    // nullopt stands for an unset variable and "" for one set to nothing. Both lead to .config in
    // the home folder.
    std::optional<std::string> configHome;
    std::string home;
    std::string file;
};

void PrintTo(const UserFileCase& c, std::ostream* out)
{
    *out << c.name;
}

// A path that is not absolute is ignored for either variable. If no usable folder remains, the
// result is an empty string, not a path relative to the working folder.
const UserFileCase kUserFiles[] = {
    {"ConfigHome", "/cfg", "/home/u", "/cfg/norvane/KKsystem.dat"},
    {"ConfigHomeWithSeparator", "/cfg/", "/home/u", "/cfg/norvane/KKsystem.dat"},
    {"ConfigHomeUnset", std::nullopt, "/home/u", "/home/u/.config/norvane/KKsystem.dat"},
    {"ConfigHomeEmpty", "", "/home/u/", "/home/u/.config/norvane/KKsystem.dat"},
    {"ConfigHomeRelativeIsIgnored", "cfg", "/home/u", "/home/u/.config/norvane/KKsystem.dat"},
    {"ConfigHomeWithoutHome", "/cfg", "", "/cfg/norvane/KKsystem.dat"},
    {"NoHome", std::nullopt, "", ""},
    {"RelativeHome", "", "home/u", ""},
};

class UserFileTest : public ::testing::TestWithParam<UserFileCase> {};

TEST_P(UserFileTest, FollowsTheConfigurationFolder)
{
    const UserFileCase& c = GetParam();
    EXPECT_EQ(UserSettingsFile({c.configHome, c.home}), c.file);
}

INSTANTIATE_TEST_SUITE_P(Environments, UserFileTest, ::testing::ValuesIn(kUserFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a configuration folder and a home there is no user file, so first-run settings are
// written to the working folder, with "/" as the data folder.
TEST_F(SystemFileTest, WithoutAHomeFolderTheWorkingFolderKeepsTheSettings)
{
    m_environment = {std::nullopt, ""};
    start();
    EXPECT_EQ(m_state->SettingsFile, pathOf("KKsystem.dat"));
    EXPECT_EQ(contentsOf(pathOf("KKsystem.dat")).substr(0, 3), "/\r\n");
    EXPECT_FALSE(fs::exists(m_folder / "config"));
}

// The inner blocks end the life of the ScopedEnv objects, so the first pair is undone before the
// second case sets its own.
TEST(SettingsEnvironmentTest, IsReadFromTheProcess)
{
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg/x");
        ScopedEnv home("HOME", "/home/tester");
        const SettingsEnvironment environment = ProcessSettingsEnvironment();
        EXPECT_EQ(environment.configHome, std::optional<std::string>("/cfg/x"));
        EXPECT_EQ(environment.home, "/home/tester");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(ProcessSettingsEnvironment().configHome, std::nullopt);
    }
}

TEST_F(SystemFileTest, AnExistingFileIsReadWithoutWarning)
{
    // Each number differs from its first-run value (3 for 6, 0 for 1 and so on), so a field that
    // was not read would show. The backslashes check that folder text is taken as it stands.
    write("KKsystem.dat", "D:\\meas\\\r\nE:\\out\\\r\n3\r\n0\r\n1\r\n2\r\n1\r\n0\r\n 1.23456E-10\r\n");
    start();
    EXPECT_TRUE(m_messages.warnings.empty());
    const TSystemSettings& t = m_state->SystemSettings;
    EXPECT_EQ(t.DataDir, "D:\\meas\\");
    EXPECT_EQ(t.SaveDir, "E:\\out\\");
    EXPECT_EQ(t.HeaderLines, 3);
    EXPECT_FALSE(t.HasPointCount);
    EXPECT_TRUE(t.HasColumnHeading);
    EXPECT_EQ(t.FileFormat, TRepresentation::repAdmittance);
    EXPECT_EQ(t.WeightMode, TWeightMode::wfSingle);
    EXPECT_FALSE(t.SpaceDelimited);
    EXPECT_EQ(t.GeomCap, 1.23456E-10);
}

// The call without folder and environment takes both from the process, so the test has to change
// the real working directory and XDG_CONFIG_HOME.
TEST_F(SystemFileTest, UsesTheWorkingDirectoryAndTheEnvironmentOfTheProcess)
{
    ScopedEnv config("XDG_CONFIG_HOME", (m_folder / "config").c_str());
    const fs::path previous = fs::current_path();
    fs::current_path(m_folder);
    InitSharedState(*m_state, m_messages);
    EXPECT_EQ(m_messages.warnings.size(), 1u);
    // The process reports its working directory with links resolved, and the temporary folder may
    // be reached through one, so the expected path is resolved too.
    EXPECT_EQ(fs::path(m_state->StartDir), fs::canonical(m_folder));
    EXPECT_TRUE(fs::exists(userFile()));

    // A file in the working directory is the one in force from then on.
    write("KKsystem.dat", kWorkingSettings);
    InitSharedState(*m_state, m_messages);
    // The process must leave m_folder before TearDown deletes it, and later tests should not
    // inherit the change.
    fs::current_path(previous);
    // Still the one warning from the first start: the second found a file and added none.
    EXPECT_EQ(m_messages.warnings.size(), 1u);
    EXPECT_EQ(m_state->SystemSettings.HeaderLines, 3);
}

TEST_F(SystemFileTest, RoundTripKeepsEveryField)
{
    TSystemSettings written;
    written.DataDir = "/data/with blanks/";
    // An empty folder is stored as an empty line. It must come back as empty, because folder lines
    // are read whole and not skipped the way blank lines are before a number.
    written.SaveDir = "";
    written.HeaderLines = 10;
    written.HasPointCount = false;
    written.HasColumnHeading = true;
    written.FileFormat = TRepresentation::repModulus;
    written.WeightMode = TWeightMode::wfRealImag;
    written.SpaceDelimited = false;
    // Has no more digits than the file keeps; a longer value would not compare equal after the
    // round trip.
    written.GeomCap = 8.85419E-12;
    const std::string path = pathOf("round.dat");
    ASSERT_TRUE(WriteSystemFile(path, written));
    TSystemSettings read;
    ASSERT_TRUE(ReadSystemFile(path, read));
    EXPECT_EQ(read, written);
    EXPECT_EQ(contentsOf(path), "/data/with blanks/\r\n\r\n10\r\n0\r\n1\r\n5\r\n2\r\n0\r\n 8.85419E-12\r\n");
}

// The file holds five digits after the point, so 1.234567891e-11 is stored as 1.23457E-11 and the
// further digits are lost.
TEST_F(SystemFileTest, GeomCapComesBackRoundedToTheStoredDigits)
{
    TSystemSettings settings;
    settings.GeomCap = 1.234567891e-11;
    const std::string path = pathOf("rounded.dat");
    ASSERT_TRUE(WriteSystemFile(path, settings));
    TSystemSettings read;
    ASSERT_TRUE(ReadSystemFile(path, read));
    EXPECT_EQ(read.GeomCap, 1.23457e-11);
}

// Which line is bad, and how many of the nine fields got their new values before it.
struct BadLineCase {
    int line;
    const char* text;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const BadLineCase& c, std::ostream* os)
{
    *os << "{" << static_cast<long long>(c.line) << ", " << ::testing::PrintToString(std::string(c.text ? c.text : ""))
        << "}";
}

const BadLineCase kBadLines[] = {
    {3, "six"},
    {3, "6.0"},
    {3, "99999999999"},
    {4, "yes"},
    {5, "1,"},
    {6, "x2"},
    {7, "--1"},
    {8, "1e0"},
    {9, "6,28E-11"},
    {9, "abc"},
    {9, "123456789012345678901234567890123456789012345678901234567890123456789"},
};

class BadLineTest : public SystemFileTest, public ::testing::WithParamInterface<BadLineCase> {};

TEST_P(BadLineTest, StopsTheReadAtThatLine)
{
    const BadLineCase& c = GetParam();
    std::vector<std::string> lines = {"/new/data/", "/new/save/", "3", "0", "1", "2", "1", "0", "1.5E-10"};
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    std::string contents;
    for (const auto& line : lines) contents += line + "\r\n";
    // Each start value differs from the one in the file, so every field shows whether the read
    // reached it.
    TSystemSettings before;
    before.DataDir = "old";
    before.SaveDir = "old";
    before.HeaderLines = 6;
    before.HasPointCount = true;
    before.HasColumnHeading = false;
    before.FileFormat = TRepresentation::repImpedance;
    before.WeightMode = TWeightMode::wfInternal;
    before.SpaceDelimited = true;
    before.GeomCap = 7.0;
    TSystemSettings s = before;
    EXPECT_FALSE(ReadSystemFile(write("bad.dat", contents), s));
    // Fields on lines before the bad one hold the new values; the others are untouched.
    EXPECT_EQ(s.DataDir, "/new/data/");
    EXPECT_EQ(s.SaveDir, "/new/save/");
    EXPECT_EQ(s.HeaderLines, c.line > 3 ? 3 : before.HeaderLines);
    EXPECT_EQ(s.HasPointCount, c.line > 4 ? false : before.HasPointCount);
    EXPECT_EQ(s.HasColumnHeading, c.line > 5 ? true : before.HasColumnHeading);
    EXPECT_EQ(s.FileFormat, c.line > 6 ? TRepresentation::repAdmittance : before.FileFormat);
    EXPECT_EQ(s.WeightMode, c.line > 7 ? TWeightMode::wfSingle : before.WeightMode);
    EXPECT_EQ(s.SpaceDelimited, c.line > 8 ? false : before.SpaceDelimited);
    // GeomCap is on the last line, so a bad line anywhere leaves it at 7.0.
    EXPECT_EQ(s.GeomCap, before.GeomCap);
}

INSTANTIATE_TEST_SUITE_P(Lines, BadLineTest, ::testing::ValuesIn(kBadLines));

TEST_F(SystemFileTest, ReadsWordsAcrossBlankLinesAndToleratesShortFiles)
{
    // LF ends, blanks and tabs in front, trailing words, an empty line, and the file ending early.
    TSystemSettings s;
    // Set to something other than 0 so that the last check can tell a value set to 0 at the end of
    // the file from one left alone.
    s.GeomCap = 7.0;
    // "  4 lines" gives 4 and the rest of that line is dropped, the tabbed 1 is the point count,
    // the empty line is passed over, then 0 and 3 are heading and format. The three remaining
    // fields find no text and become 0.
    ASSERT_TRUE(ReadSystemFile(write("loose.dat", "/a/\n/b/\n  4 lines\n\t1\n\n0\n3\n"), s));
    EXPECT_EQ(s.DataDir, "/a/");
    EXPECT_EQ(s.SaveDir, "/b/");
    EXPECT_EQ(s.HeaderLines, 4);
    EXPECT_TRUE(s.HasPointCount);
    EXPECT_FALSE(s.HasColumnHeading);  // the empty line: the value comes from the next line
    EXPECT_EQ(s.FileFormat, TRepresentation::repCapacitance);
    EXPECT_EQ(s.WeightMode, TWeightMode::wfInternal);  // end of file: 0
    EXPECT_FALSE(s.SpaceDelimited);
    EXPECT_EQ(s.GeomCap, 0.0);
}

TEST_F(SystemFileTest, AFolderLineEndsAtItsFirstCarriageReturn)
{
    // Saved by an editor with CR CR LF ends, and a lone CR inside the second line.
    SetInitialValues(*m_state);
    m_state->SettingsFile =
        write("KKsystem.dat", "/a/\r\r\n/b/\rjunk\r\n6\r\r\n1\r\r\n0\r\r\n0\r\r\n0\r\r\n1\r\r\n1E-11\r\r\n");
    // The folder lines are cut at the first CR, so "/b/\rjunk" gives "/b/". On the number lines
    // the extra CR does no harm.
    ASSERT_TRUE(ReadSystemFile(m_state->SettingsFile, m_state->SystemSettings));
    EXPECT_EQ(m_state->SystemSettings.DataDir, "/a/");
    EXPECT_EQ(m_state->SystemSettings.SaveDir, "/b/");
    EXPECT_EQ(m_state->SystemSettings.GeomCap, 1e-11);
    // The folders read can be stored again.
    StoreSettings(*m_state, m_messages);
    EXPECT_TRUE(m_messages.warnings.empty());
    EXPECT_EQ(contentsOf(m_state->SettingsFile).substr(0, 10), "/a/\r\n/b/\r\n");
}

// Any flag other than 0 counts as true, as 2 and -1 show. A format or weight mode outside its
// range, above or below, becomes the default, and the read still succeeds, unlike with a word that
// is no number.
TEST_F(SystemFileTest, OutOfRangeFlagsAndEnumerations)
{
    TSystemSettings s;
    ASSERT_TRUE(ReadSystemFile(write("range.dat", "/a/\r\n/b/\r\n6\r\n2\r\n-1\r\n6\r\n3\r\n0\r\n1E-11\r\n"), s));
    EXPECT_TRUE(s.HasPointCount);
    EXPECT_TRUE(s.HasColumnHeading);
    EXPECT_EQ(s.FileFormat, DefFileFormat);
    EXPECT_EQ(s.WeightMode, DefWeightMode);
    EXPECT_FALSE(s.SpaceDelimited);
    ASSERT_TRUE(ReadSystemFile(write("range2.dat", "/a/\r\n/b/\r\n6\r\n1\r\n0\r\n-3\r\n-1\r\n1\r\n1E-11\r\n"), s));
    EXPECT_EQ(s.FileFormat, DefFileFormat);
    EXPECT_EQ(s.WeightMode, DefWeightMode);
}

TEST_F(SystemFileTest, MissingFileOrFolderFailsTheRead)
{
    TSystemSettings s;
    EXPECT_FALSE(ReadSystemFile(pathOf("absent.dat"), s));
    // Opening a folder for reading can succeed on some systems, so it has to be refused as well as
    // a missing file.
    EXPECT_FALSE(ReadSystemFile(m_folder.string(), s));
}

#ifndef _WIN32
TEST_F(SystemFileTest, OnlyARegularFileOfBoundedSizeIsRead)
{
    // A pipe without a writer would block the open, a device would never end, and a huge file
    // would be held in memory whole: none of them is read.
    ASSERT_EQ(::mkfifo(pathOf("fifo").c_str(), 0600), 0);
    std::string huge = "/x/\r\n/y/\r\n3\r\n0\r\n1\r\n2\r\n1\r\n0\r\n";
    // The padding alone is as long as the limit, so the file exceeds it. Its lines are otherwise
    // well formed, so only the size can be the reason for refusing it.
    huge += std::string(MaxSettingsFileBytes, ' ') + "1E-11\r\n";
    const std::string paths[] = {pathOf("fifo"), "/dev/zero", write("huge.dat", huge)};
    for (const std::string& path : paths) {
        TSystemSettings s;
        EXPECT_FALSE(ReadSystemFile(path, s)) << path;
        // Nothing may be taken over before the refusal: the huge file has 3 on its third line, and
        // a fresh object's value must still be there.
        EXPECT_EQ(s.HeaderLines, TSystemSettings{}.HeaderLines) << path;
    }
}

TEST_F(SystemFileTest, APipeInThePlaceOfTheSettingsFileIsNeitherOpenedNorReplaced)
{
    // In the working folder it counts as absent: the user's file takes the settings.
    const std::string local = pathOf("KKsystem.dat");
    ASSERT_EQ(::mkfifo(local.c_str(), 0600), 0);
    fs::create_directories(userFile().parent_path());
    const std::string user = userFile().string();
    ASSERT_EQ(::mkfifo(user.c_str(), 0600), 0);
    start();
    // With a pipe in both places there is nothing to read and nowhere to write: one warning for
    // the settings not found, one naming the user's file that could not be saved.
    EXPECT_EQ(m_messages.warnings,
              (std::vector<std::string>{std::string(msg::SystemNotFound), std::string(msg::SettingsNotSaved) + user}));
    EXPECT_TRUE(fs::is_fifo(local));
    EXPECT_TRUE(fs::is_fifo(user));
    EXPECT_EQ(m_state->SystemSettings.HeaderLines, DefHeaderLines);

    // With the user's pipe gone the same start succeeds and creates a regular file there, while
    // the pipe in the working folder is still passed over.
    fs::remove(user);
    m_messages.warnings.clear();
    start();
    EXPECT_EQ(m_messages.warnings, std::vector<std::string>{msg::SystemCreated(user)});
    EXPECT_TRUE(fs::is_fifo(local));
    EXPECT_TRUE(fs::is_regular_file(user));
}
#endif

TEST_F(SystemFileTest, ABadFileAtStartIsReportedAndStartUpGoesOn)
{
    write("KKsystem.dat", "/x/\r\n/y/\r\nsix\r\n0\r\n1\r\n2\r\n1\r\n0\r\n1E-11\r\n");
    start();
    const std::string file = (m_folder / "KKsystem.dat").string();
    EXPECT_EQ(m_messages.warnings, std::vector<std::string>{std::string(msg::SettingsNotRead) + file});
    EXPECT_EQ(m_state->SystemSettings.DataDir, "/x/");
    EXPECT_EQ(m_state->SystemSettings.HeaderLines, DefHeaderLines);
    EXPECT_EQ(m_state->SystemSettings.GeomCap, DefGeomCap);
    // The file is left for the user to inspect.
    EXPECT_EQ(contentsOf(file).substr(0, 4), "/x/\r");
}

TEST_F(SystemFileTest, AFolderThatCannotBeMadeIsReportedWithTheFileName)
{
    // The configuration folder's place is taken by a file; then no home folder, and a working
    // folder that is gone.
    write("plain", "not a folder");
    // A regular file stands where the folder should be, so norvane cannot be made below it.
    m_environment.configHome = pathOf("plain");
    start();
    const std::string user = pathOf("plain") + "/norvane/KKsystem.dat";
    EXPECT_EQ(m_messages.warnings,
              (std::vector<std::string>{std::string(msg::SystemNotFound), std::string(msg::SettingsNotSaved) + user}));
    EXPECT_EQ(m_state->SystemSettings.HeaderLines, DefHeaderLines);

    m_messages.warnings.clear();
    const std::string missing = (m_folder / "gone").string();
    // With no home the settings belong in the working folder. That folder is not created when it
    // is missing, so the save fails and the warning names the file.
    InitSharedState(*m_state, m_messages, missing, {std::nullopt, ""});
    const std::string file = missing + "/KKsystem.dat";
    EXPECT_EQ(m_messages.warnings,
              (std::vector<std::string>{std::string(msg::SystemNotFound), std::string(msg::SettingsNotSaved) + file}));
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SystemFileTest, StoreSettingsWritesTheStateOrWarns)
{
    SetInitialValues(*m_state);
    m_state->SystemSettings.DataDir = "/d/";
    m_state->SystemSettings.SaveDir = "/s/";
    m_state->SettingsFile = pathOf("KKsystem.dat");
    StoreSettings(*m_state, m_messages);
    EXPECT_TRUE(m_messages.warnings.empty());
    EXPECT_EQ(contentsOf(m_state->SettingsFile), "/d/\r\n/s/\r\n6\r\n1\r\n0\r\n0\r\n0\r\n1\r\n 6.28319E-11\r\n");

    // A folder name holding a line end cannot be stored without shifting the later lines.
    m_state->SystemSettings.DataDir = "/odd\nname/";
    StoreSettings(*m_state, m_messages);
    EXPECT_EQ(m_messages.warnings,
              std::vector<std::string>{std::string(msg::SettingsNotSaved) + m_state->SettingsFile});
    EXPECT_EQ(contentsOf(m_state->SettingsFile).substr(0, 5), "/d/\r\n");
}

#ifndef _WIN32
// Saving must go through the link. Putting a new file in its place would cut the working folder
// off from the shared settings and leave the shared file with old values.
TEST_F(SystemFileTest, ALinkedSettingsFileStaysALinkAndItsTargetIsRewritten)
{
    // A settings file kept elsewhere and linked into the working folder.
    fs::create_directories(m_folder / "shared");
    write("shared/KKsystem.dat", "/x/\r\n/y/\r\n3\r\n0\r\n1\r\n2\r\n1\r\n0\r\n1E-11\r\n");
    // The target is relative to the folder that holds the link, not to the process's working
    // directory.
    fs::create_symlink("shared/KKsystem.dat", m_folder / "KKsystem.dat");
    start();
    ASSERT_EQ(m_state->SystemSettings.HeaderLines, 3);
    m_state->SystemSettings.DataDir = "/new/";
    StoreSettings(*m_state, m_messages);
    EXPECT_TRUE(m_messages.warnings.empty());
    EXPECT_TRUE(fs::is_symlink(m_folder / "KKsystem.dat"));
    EXPECT_EQ(contentsOf(pathOf("shared/KKsystem.dat")).substr(0, 7), "/new/\r\n");
}
#endif

// The separator is added only when it is missing, so both spellings of HOME give the same folder.
TEST(FirstRunFolderTest, IsTheHomeFolderWithItsClosingSeparator)
{
    {
        ScopedEnv home("HOME", "/home/tester");
        EXPECT_EQ(FirstRunFolder(), "/home/tester/");
    }
    {
        ScopedEnv home("HOME", "/home/tester/");
        EXPECT_EQ(FirstRunFolder(), "/home/tester/");
    }
    {
        ScopedEnv home("HOME", nullptr);
        const std::string folder = FirstRunFolder();
        // back() on an empty string is undefined, so this check has to end the test first. Without
        // HOME the folder depends on the system, hence only its form is checked.
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '/');
    }
}

}  // namespace
}  // namespace norvane
