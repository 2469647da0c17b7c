// Tests of the character-set helpers: Windows code page bytes become UTF-8, UTF-8 stays, UTF-16
// decodes, and texts are shortened by characters.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "util/TextEncoding.h"
#include "util/TextHelpers.h"

namespace norvane {
namespace {

struct LineCase {
    const char* name;
    std::string in;
    std::string out;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.in)) << ", " << ::testing::PrintToString(std::string(c.out)) << "}";
}

class LineToUtf8Test : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineToUtf8Test, KeepsUtf8AndConvertsTheWindowsCodePage)
{
    EXPECT_EQ(LineToUtf8(GetParam().in), GetParam().out);
}

const LineCase kLines[] = {
    {"Ascii", "Electrode surface area : 1 cm2", "Electrode surface area : 1 cm2"},
    {"SquareAsOneByte", "0.000 cm\xB2", "0.000 cm\xC2\xB2"},
    {"MicroAsOneByte",
     "Cs/\xB5"
     "F",
     "Cs/\xC2\xB5"
     "F"},
    {"EuroAndQuotes", "\x80 \x93x\x94", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
    {"UndefinedByteIsReplaced", "a\x81z", "a\xEF\xBF\xBDz"},
    {"Utf8Stays",
     "\xCE\xBC"
     "A \xC2\xB0"
     "C \xE3\x82\xB3",
     "\xCE\xBC"
     "A \xC2\xB0"
     "C \xE3\x82\xB3"},
    {"OverlongFormIsNoUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
};
INSTANTIATE_TEST_SUITE_P(Lines, LineToUtf8Test, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextEncodingTest, Utf16BothWaysRound)
{
    EXPECT_EQ(Utf16ToUtf8(std::string("{\0\xB5\0\x2C\x20", 6), false), "{\xC2\xB5\xE2\x80\xAC");
    EXPECT_EQ(Utf16ToUtf8(std::string("\0{\0\xB5", 4), true), "{\xC2\xB5");
    // An odd byte at the end is one unknown character, not a failure.
    EXPECT_EQ(Utf16ToUtf8(std::string("a\0b", 3), false), "a\xEF\xBF\xBD");
}

TEST(TextEncodingTest, ShortensByCharactersNeverInsideOne)
{
    const std::string micro = "\xCE\xBC";
    EXPECT_EQ(FirstCharacters(micro + micro + micro, 2), micro + micro);
    EXPECT_EQ(CharacterCount(micro + "ab"), 3u);
    // 8-bit text counts one character per byte.
    EXPECT_EQ(FirstCharacters("ab\xB5\xB5", 3), "ab\xB5");
    // A path of multi-byte names is cut between characters, to the width in characters.
    std::string path = "/";
    for (int k = 0; k < 30; ++k) path += micro;
    path += "/cell.dat";
    const std::string shortened = ShortenPath(path, 20, PathStyle::Posix);
    EXPECT_TRUE(IsValidUtf8(shortened)) << shortened;
    EXPECT_EQ(CharacterCount(shortened), 20u);
    EXPECT_EQ(shortened.substr(shortened.size() - 9), "/cell.dat");
}

}  // namespace
}  // namespace norvane
