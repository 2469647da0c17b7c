// Tests of the reading operations: line ends, number words, the read error and the end of file.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <string>
#include <vector>

#include "DataFileTestSupport.h"
#include "datafiles/DataFileReader.h"

namespace norvane {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// Drives the reader over texts held in memory and, in the last two tests, over files on disk. Line
// splitting and malformed number words are tables run by parameterized tests; most of the others
// make a sequence of calls on one reader, where each read goes on from the place the previous one
// stopped. A bad word gives zero and sets the read error, while running out of text gives zero
// without an error, so value and error are checked together.
struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const LinesCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.text)) << "}";
}

class ReadLineTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLineTest, SplitsAtTheNextLineFeed)
{
    DataFileReader in(GetParam().text);
    // The limit of ten lines below ends the loop even if the reader stops advancing, so such a
    // fault shows as a wrong list and not as a hang.
    std::vector<std::string> lines;
    while (!in.atEnd() && lines.size() < 10) lines.push_back(in.readLine());
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_FALSE(in.error());
}

// A line end closes a line and does not open another: "a b", CR LF, "c", CR LF gives two lines,
// not a third empty one.
const LinesCase kLines[] = {
    {"CrLf", "a b\r\nc\r\n", {"a b", "c"}},
    {"LfOnly", "a\nb", {"a", "b"}},
    {"LoneCrDropsTheRestOfItsLine", "a\rhidden\nb\r\n", {"a", "b"}},
    {"EmptyLinesKept", "\r\n\r\nx\r\n", {"", "", "x"}},
    {"EndOfFileCharacterEndsTheFile", "x\r\ny\x1Az\r\nmore\r\n", {"x", "y"}},
    {"EmptyFile", "", {}},
};
INSTANTIATE_TEST_SUITE_P(Texts, ReadLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileReaderTest, NumbersMaySpanLinesAndEndAsZeroAtEndOfFile)
{
    DataFileReader in("  1.5\r\n\r\n\t-2e3 +7\r\n   ");
    EXPECT_EQ(in.readNumber(), 1.5);
    EXPECT_EQ(in.readNumber(), -2000.0);
    EXPECT_EQ(in.readNumber(), 7.0);
    // Only blanks are left here; they are used up, which is why atEnd is true afterwards.
    EXPECT_EQ(in.readNumber(), 0.0);
    EXPECT_TRUE(in.atEnd());
    EXPECT_FALSE(in.error());
}

TEST(DataFileReaderTest, EndLineDiscardsTheRestOfTheLine)
{
    DataFileReader in("1 2 3\r\n4\n5");
    EXPECT_EQ(in.readNumber(), 1.0);
    // Drops " 2 3" together with the line end, so the next number is the 4 of the second line.
    in.endLine();
    EXPECT_EQ(in.readNumber(), 4.0);
    in.endLine();
    EXPECT_EQ(in.readInteger(), 5);
    // The last line has no line feed; the end of the text ends it just as well.
    in.endLine();
    EXPECT_TRUE(in.atEnd());
}

struct BadWordCase {
    const char* text;
    // Chooses readInteger over readNumber: 2.5 is a bad word only for the former.
    bool integer;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const BadWordCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.text ? c.text : "")) << ", " << (c.integer ? "true" : "false")
        << "}";
}

class BadWordTest : public ::testing::TestWithParam<BadWordCase> {};

TEST_P(BadWordTest, SetsTheReadErrorAndGivesZero)
{
    DataFileReader in(GetParam().text);
    // Both branches give a double, so one comparison serves integers and reals.
    const double value = GetParam().integer ? in.readInteger() : in.readNumber();
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(in.error());
}

// A word that starts well is still refused as a whole: 1.5x gives 0, not 1.5. 1e999 lies beyond
// the range of a double.
const BadWordCase kBadWords[] = {
    {"1,5", false}, {"abc", false}, {"1.5x 2", false},     {"1e999", false}, {"-1e400", false},
    {"2.5", true},  {"12a", true},  {"99999999999", true}, {"+", true},
};
INSTANTIATE_TEST_SUITE_P(Words, BadWordTest, ::testing::ValuesIn(kBadWords));

TEST(DataFileReaderTest, ANumberWordIsAtMost64Characters)
{
    // 70 digits: the first 64 make one number, the other six the next.
    DataFileReader in(std::string(70, '1'));
    // The tolerance is a few units in the last place of a double of this size, where neighbours
    // lie about 1.8e47 apart.
    EXPECT_NEAR(in.readNumber(), 1.1111111111111111e63, 1e48);
    EXPECT_EQ(in.readNumber(), 111111.0);
    EXPECT_FALSE(in.error());
}

TEST(DataFileReaderTest, AnIntegerWordIsAtMost32Characters)
{
    // These are 33 characters: the first word takes the 31 zeros and the 4, and the 2 is left for
    // the next.
    DataFileReader in(std::string(31, '0') + "42");
    EXPECT_EQ(in.readInteger(), 4);
    EXPECT_EQ(in.readInteger(), 2);
    EXPECT_FALSE(in.error());
}

TEST(DataFileReaderTest, RewindKeepsTheReadError)
{
    DataFileReader in("x 1\r\n");
    (void)in.readNumber();
    // Goes back to the start of the text, so the line is read whole again, but the error of the
    // first pass remains set.
    in.rewind();
    EXPECT_TRUE(in.error());
    EXPECT_EQ(in.readLine(), "x 1");
}

TEST(DataFileReaderTest, OpensRegularFilesOnly)
{
    ScratchDir dir;
    WriteBytes(dir.path() / "small.dat", "12 34\r\n");
    std::optional<DataFileReader> in = DataFileReader::open(dir.file("small.dat"));
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->readLine(), "12 34");

    EXPECT_FALSE(DataFileReader::open(dir.file("missing.dat")).has_value());
    // A folder exists but is not a regular file, so it is refused like a missing one.
    EXPECT_FALSE(DataFileReader::open(dir.path().string()).has_value());
}

TEST(DataFileReaderTest, RefusesFilesAboveTheSizeLimit)
{
    ScratchDir dir;
    const std::string path = dir.file("huge.dat");
    WriteBytes(path, "1");
    std::filesystem::resize_file(path, MaxDataFileBytes + 1);  // sparse, costs no disk space
    EXPECT_FALSE(DataFileReader::open(path).has_value());
    // The limit itself is still accepted; one byte more, as above, is not.
    std::filesystem::resize_file(path, MaxDataFileBytes);
    EXPECT_TRUE(DataFileReader::open(path).has_value());
}

}  // namespace
}  // namespace norvane
