// Paths, positions in a line and the file test.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <string>

#include "util/TextEncoding.h"
#include "util/TextHelpers.h"

namespace norvane {
namespace {

// Checks the path helpers, the reading of an integer at a position in a line, and the test for a
// readable file. Rows and calls for paths mostly name their PathStyle, so Windows and POSIX rules
// are both tested on either platform; one test relies on the default style and picks its
// expectations by _WIN32. The path and integer tests work on strings alone. The last test touches
// the disk, in a folder of its own that it removes at the end.
struct PathCase {
    PathStyle style;
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.path ? c.path : "")) << ", "
        << ::testing::PrintToString(std::string(c.dir ? c.dir : "")) << ", "
        << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.ext ? c.ext : "")) << "}";
}

// The folder keeps its final separator, and the extension is what follows the last dot of the last
// component, without the dot; the dot in data.d therefore starts no extension. The Windows rows
// split at backslash and colon but not at a slash, so D:/meas/x.dat gives the folder D: and the
// name /meas/x. The POSIX rows split at the slash alone, which leaves C:run\1 whole as a name.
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
    // Colon and backslash are ordinary name characters here, so the whole text is the name and the
    // folder is empty.
    EXPECT_EQ(PathDir("C:\\a\\b.dat"), "");
#endif
}

TEST(ShortenPathTest, KeepsHeadAndLastComponent)
{
    const std::string windows = "C:\\Measurements\\Impedance\\Cell-A\\run-0001.dat";
    ASSERT_EQ(windows.size(), 45u);
    // The last component with its separator takes 13 characters and the dots take 2, which leaves
    // 40 - 15 = 25 for the head. That ends the head right after Impedance, and the result is
    // exactly 40 long.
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
        // The part before the tail has 2 + 1 + 3 + 1 + 14 = 21 characters, so just the 54 x
        // remain. With the dots that makes 56, more than the 40 asked for: the width is no hard
        // limit of ShortenPath, and a caller that needs one has FitPath.
        EXPECT_EQ(shortened, ".." + path.substr(21));
        EXPECT_EQ(shortened.size(), 56u);
    }
}

TEST(ShortenPathTest, StaysInsideAnEmptyPath)
{
    // The dots appear even with nothing to cut, so an empty path does not give an empty result.
    // FitPath, in contrast, returns a path that fits as it is.
    EXPECT_EQ(ShortenPath("", 40, PathStyle::Posix), "..");
}

struct FitPathCase {
    const char* name;
    const char* path;
    PathStyle style;
    const char* fitted;
};

void PrintTo(const FitPathCase& c, std::ostream* os)
{
    *os << c.name;
}

class FitPathTest : public ::testing::TestWithParam<FitPathCase> {};

TEST_P(FitPathTest, StaysWithinTheWidthAndKeepsTheExtension)
{
    const FitPathCase& c = GetParam();
    const std::string fitted = FitPath(c.path, 40, c.style);
    EXPECT_EQ(fitted, c.fitted);
    // Counted in characters and not with size(), because the two-byte letters make the Unicode
    // result longer than 40 bytes.
    EXPECT_LE(CharacterCount(fitted), 40u);
}

// A last component too long for the width loses its middle as well as its folders. In the LongName
// rows 2 dots, the first 18 characters of the name, 2 dots and the last 18 with the extension add
// up to 40.
INSTANTIATE_TEST_SUITE_P(
    Paths, FitPathTest,
    ::testing::Values(FitPathCase{"ShortAsItIs", "/data/run-0001.dat", PathStyle::Posix, "/data/run-0001.dat"},
                      // Where the last component fits, the shortened path of before.
                      FitPathCase{"LongFolders", "/c/Measurements/Impedance/2024/March/run-0001.dat", PathStyle::Posix,
                                  "/c/Measurements/Impedance../run-0001.dat"},
                      FitPathCase{"LongNamePosix", "/home/lab/cell-seven-after-cycling-at-forty-degrees-celsius.mpt",
                                  PathStyle::Posix, "..cell-seven-after-c..egrees-celsius.mpt"},
                      FitPathCase{"LongNameWindows", "C:\\Data\\cell-seven-after-cycling-at-forty-degrees-celsius.txt",
                                  PathStyle::Windows, "..cell-seven-after-c..egrees-celsius.txt"},
                      // Positions count characters: a two-byte character is never cut in half.
                      FitPathCase{
                          "UnicodeNotCutInACharacter",
                          "/d/"
                          "µµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµµ.dat",
                          PathStyle::Posix, "..µµµµµµµµµµµµµµµµµµ..µµµµµµµµµµµµµµ.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntAtTest, ReadsTheIntegerAtAPosition)
{
    // Blanks before the number are skipped and reading stops at the first character that is no
    // digit, so "x -12y" gives -12. No digits, a lone minus or a position past the end all give 0,
    // which a caller cannot tell from a zero in the text. Twenty nines saturate at the largest int
    // instead of overflowing.
    const struct {
        const char* text;
        int pos;
        int value;
    } cases[] = {
        {"Points:   57   ", 8, 57},
        {"Points:   57   ", 100, 0},
        {"x -12y", 2, -12},
        {"+8", 1, 8},
        {"abc", 1, 0},
        {"", 1, 0},
        {"  -", 1, 0},
        {"42", 0, 42},
        {"99999999999999999999", 1, 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(IntAt(c.text, c.pos), c.value) << '"' << c.text << "\" at " << c.pos;
}

TEST(TextFileExistsTest, OnlyReadableFilesCount)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "norvane-exists";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "present.dat";
    // The stream is a temporary object, so the file is written and closed at the end of this
    // statement, before it is tested.
    std::ofstream(file) << "x";
    EXPECT_TRUE(TextFileExists(file.string()));
    EXPECT_FALSE(TextFileExists((folder / "absent.dat").string()));
    // A folder exists, and some platforms even let it be opened for reading, yet it must not count
    // as a text file.
    EXPECT_FALSE(TextFileExists(folder.string()));
    EXPECT_FALSE(TextFileExists(""));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace norvane
