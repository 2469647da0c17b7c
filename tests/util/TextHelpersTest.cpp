// Entry fields, delimited data lines, paths and the file test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RecordingPlatform.h"
#include "core/Messages.h"
#include "util/TextEncoding.h"
#include "util/TextHelpers.h"

namespace norvane {
namespace {

using testing::RecordingMessages;

struct EntryCase {
    const char* text;
    double result;
    bool warned;
};

const EntryCase kEntryCases[] = {
    {"   2.5e-11", 2.5e-11, false},
    {"2.5e-11 ", 7.0, true},
    {"2,5e-11", 7.0, true},
    {"", 7.0, true},
    {"abc", 7.0, true},
    {"5e12", 1e10, false},
    {"-1", 1e-30, false},
    {"1E-40", 1e-30, false},
    {"1e10", 1e10, false},
};

class EntryToRealTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryToRealTest, ConvertsAndLimitsOrKeepsTheOldValue)
{
    const EntryCase& c = GetParam();
    RecordingMessages messages;
    EXPECT_EQ(EntryToReal(c.text, 7.0, 1e-30, 1e10, messages), c.result);
    if (c.warned) {
        EXPECT_EQ(messages.warnings, std::vector<std::string>{std::string(msg::InvalidEntry)});
    } else {
        EXPECT_TRUE(messages.warnings.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryToRealTest, ::testing::ValuesIn(kEntryCases));

WantedFields wantedOf(std::initializer_list<int> fields)
{
    WantedFields wanted{};
    std::size_t i = 0;
    for (int f : fields)
        wanted[i++] = f;
    return wanted;
}

struct FieldsCase {
    const char* name;
    const char* line;
    std::initializer_list<int> wanted;
    bool ok;
    std::vector<double> values;  // values[1..] after the call; untouched ones hold the sentinel
};

constexpr double kUntouched = -999.0;

const FieldsCase kFieldsCases[] = {
    {"Tabs", "10\t0.5\t-0.2", {1, 2, 3}, true, {10, 0.5, -0.2, kUntouched}},
    {"CommaAndBlank", "10, 0.5, -0.2", {1, 2, 3}, true, {10, 0.5, -0.2, kUntouched}},
    {"BlankBeforeComma", "10 ,0.5,-0.2", {1, 2, 3}, false, {0, kUntouched, kUntouched}},
    {"BlanksOnly", "10 0.5 -0.2", {1, 2, 3}, false, {0, kUntouched, kUntouched}},
    {"SkipsUnwanted", "1000;x;y;z;12.5;-3.25", {1, 5, 6}, true, {1000, 12.5, -3.25}},
    {"EmptyFieldsThenEnd", "1000,,,,12.5", {1, 5, 6}, false, {1000, 12.5, 0}},
    {"BeyondEndOfLine", "1;2;3", {1, 2, 3, 4, 5}, false, {1, 2, 3, 0, kUntouched}},
    {"EmptyLine", "", {1}, false, {0}},
    {"EmptyMiddleField", "1;;3", {1, 2, 3}, false, {1, 0, kUntouched}},
    {"TrailingDelimiter", "1;2;", {1, 2, 3}, false, {1, 2, 0}},
    {"WantedAboveTen", "1;2;3;4;5;6;7;8;9;10;11;12", {1, 12}, true, {1, kUntouched}},
    {"OutOfOrder", "1;2;3", {3, 1}, true, {3, kUntouched}},
    {"AllTen", "1;2;3;4;5;6;7;8;9;10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"MixedDelimiters", "1\t2,3;4", {2, 4}, true, {2, 4}},
};

class ParseFieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(ParseFieldsTest, ConvertsTheWantedFields)
{
    const FieldsCase& c = GetParam();
    FieldValues values;
    values.fill(kUntouched);
    RecordingMessages messages;
    EXPECT_EQ(ParseFields(c.line, wantedOf(c.wanted), values, messages), c.ok);
    for (std::size_t k = 1; k <= c.values.size(); ++k)
        EXPECT_EQ(values[k], c.values[k - 1]) << "values[" << k << "]";
    if (c.ok) {
        EXPECT_TRUE(messages.warnings.empty());
    } else {
        EXPECT_EQ(messages.warnings, std::vector<std::string>{std::string(msg::ValueSetToZero)});
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseFieldsTest, ::testing::ValuesIn(kFieldsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PathCase {
    PathStyle style;
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
};

const PathCase kPathCases[] = {
    {PathStyle::Windows, "C:\\data\\run1.dat", "C:\\data\\", "run1", "dat"},
    {PathStyle::Windows, "C:run1.dat", "C:", "run1", "dat"},
    {PathStyle::Windows, "run1.dat", "", "run1", "dat"},
    {PathStyle::Windows, "C:\\data\\run1.P01", "C:\\data\\", "run1", "P01"},
    {PathStyle::Windows, "C:\\data\\a.b.dat", "C:\\data\\", "a.b", "dat"},
    {PathStyle::Windows, "C:\\data\\run1", "C:\\data\\", "run1", ""},
    {PathStyle::Windows, "C:\\data.d\\run1", "C:\\data.d\\", "run1", ""},
    {PathStyle::Windows, "C:\\data\\.dat", "C:\\data\\", "", "dat"},
    {PathStyle::Windows, "C:\\", "C:\\", "", ""},
    {PathStyle::Windows, "D:/meas/x.dat", "D:", "/meas/x", "dat"},
    {PathStyle::Posix, "/data/run1.dat", "/data/", "run1", "dat"},
    {PathStyle::Posix, "run1.dat", "", "run1", "dat"},
    {PathStyle::Posix, "/data/run1.P01", "/data/", "run1", "P01"},
    {PathStyle::Posix, "/data/a.b.dat", "/data/", "a.b", "dat"},
    {PathStyle::Posix, "/data/run1", "/data/", "run1", ""},
    {PathStyle::Posix, "/data.d/run1", "/data.d/", "run1", ""},
    {PathStyle::Posix, "/data/.dat", "/data/", "", "dat"},
    {PathStyle::Posix, "/", "/", "", ""},
    {PathStyle::Posix, "/home/me/C:run\\1.dat", "/home/me/", "C:run\\1", "dat"},
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, SplitsFolderNameAndExtension)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(PathDir(c.path, c.style), c.dir);
    const NameExt parts = PathNameExt(c.path, c.style);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.ext, c.ext);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathTest, ::testing::ValuesIn(kPathCases));

TEST(PathTest, DefaultsToThePlatformSeparators)
{
#ifdef _WIN32
    EXPECT_EQ(PathDir("C:\\a\\b.dat"), "C:\\a\\");
#else
    EXPECT_EQ(PathDir("/a/b.dat"), "/a/");
    EXPECT_EQ(PathDir("C:\\a\\b.dat"), "");
#endif
}

TEST(ShortenPathTest, KeepsHeadAndLastComponent)
{
    const std::string windows = "C:\\Measurements\\Impedance\\Cell-A\\run-0001.dat";
    ASSERT_EQ(windows.size(), 45u);
    EXPECT_EQ(ShortenPath(windows, 40, PathStyle::Windows), "C:\\Measurements\\Impedance..\\run-0001.dat");
    const std::string posix = "/c/Measurements/Impedance/Cell-A/run-0001.dat";
    ASSERT_EQ(posix.size(), 45u);
    EXPECT_EQ(ShortenPath(posix, 40, PathStyle::Posix), "/c/Measurements/Impedance../run-0001.dat");
}

TEST(ShortenPathTest, CutsAtTheMiddleWhenNoSeparatorFollowsIt)
{
    // 75 characters whose last separator lies before position 22.
    const std::string tail(54, 'x');
    for (const auto& [style, sep] : {std::pair{PathStyle::Windows, '\\'}, std::pair{PathStyle::Posix, '/'}}) {
        const std::string path = std::string("C:") + sep + "abc" + sep + std::string(14, 'y') + tail;
        ASSERT_EQ(path.size(), 75u);
        const std::string shortened = ShortenPath(path, 40, style);
        EXPECT_EQ(shortened, ".." + path.substr(21));
        EXPECT_EQ(shortened.size(), 56u);
    }
}

TEST(ShortenPathTest, StaysInsideAnEmptyPath)
{
    EXPECT_EQ(ShortenPath("", 40, PathStyle::Posix), "..");
}

struct FitPathCase {
    const char* name;
    const char* path;
    PathStyle style;
    const char* fitted;
};

void PrintTo(const FitPathCase& c, std::ostream* os) { *os << c.name; }

class FitPathTest : public ::testing::TestWithParam<FitPathCase> {};

TEST_P(FitPathTest, StaysWithinTheWidthAndKeepsTheExtension)
{
    const FitPathCase& c = GetParam();
    const std::string fitted = FitPath(c.path, 40, c.style);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_LE(CharacterCount(fitted), 40u);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FitPathTest,
    ::testing::Values(
        FitPathCase{"ShortAsItIs", "/data/run-0001.dat", PathStyle::Posix, "/data/run-0001.dat"},
        // Where the last component fits, the shortened path of before.
        FitPathCase{"LongFolders", "/c/Measurements/Impedance/2024/March/run-0001.dat", PathStyle::Posix,
                    "/c/Measurements/Impedance../run-0001.dat"},
        FitPathCase{"LongNamePosix", "/home/lab/cell-seven-after-cycling-at-forty-degrees-celsius.mpt",
                    PathStyle::Posix, "..cell-seven-after-c..egrees-celsius.mpt"},
        FitPathCase{"LongNameWindows", "C:\\Data\\cell-seven-after-cycling-at-forty-degrees-celsius.txt",
                    PathStyle::Windows, "..cell-seven-after-c..egrees-celsius.txt"},
        // Positions count characters: a two-byte character is never cut in half.
        FitPathCase{"UnicodeNotCutInACharacter", "/d/""µµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµ.dat", PathStyle::Posix,
                    "..µµµµµµµµµµµµµµµµµµ..µµµµµµµµµµµµµµ.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntAtTest, ReadsTheIntegerAtAPosition)
{
    const struct { const char* text; int pos; int value; } cases[] = {
        {"Points:   57   ", 8, 57}, {"Points:   57   ", 100, 0}, {"x -12y", 2, -12}, {"+8", 1, 8},
        {"abc", 1, 0},             {"", 1, 0},                   {"  -", 1, 0},      {"42", 0, 42},
        {"99999999999999999999", 1, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntAt(c.text, c.pos), c.value) << '"' << c.text << "\" at " << c.pos;
}

TEST(TextFileExistsTest, OnlyReadableFilesCount)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "norvane-exists";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "present.dat";
    std::ofstream(file) << "x";
    EXPECT_TRUE(TextFileExists(file.string()));
    EXPECT_FALSE(TextFileExists((folder / "absent.dat").string()));
    EXPECT_FALSE(TextFileExists(folder.string()));
    EXPECT_FALSE(TextFileExists(""));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace norvane
