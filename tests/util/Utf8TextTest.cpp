// Tests of the UTF-8 checks and the markup escaping used by the report page.
#include "util/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

#include <ostream>

namespace norvane {
namespace {

// Checks EscapeMarkup against one table: markup characters become entities, valid UTF-8 passes
// unchanged, and malformed bytes and most control characters become U+FFFD. Both texts of a row
// are std::string, so that they can hold a zero byte.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.text)) << ", " << ::testing::PrintToString(std::string(c.escaped))
        << "}";
}

// Malformed input is replaced byte by byte: the cut-off pair E2 82 gives two marks, the surrogate
// ED A0 80 three. The explicit length 5 keeps the zero byte, where a plain literal would end.
// Literals are split after a hex escape because a following F would be read as part of it.
const EscapeCase kEscapeCases[] = {
    {"PlainText", "cell 1.dat", "cell 1.dat"},
    {"MarkupCharacters", "<a href='x'>&\"</a>", "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;"},
    {"ValidUtf8Kept",
     "\xC2\xB5"
     "F/cm\xC2\xB2 \xE2\x82\xAC \xF0\x9F\x94\x8B",
     "\xC2\xB5"
     "F/cm\xC2\xB2 \xE2\x82\xAC \xF0\x9F\x94\x8B"},
    {"CodePageByteReplaced",
     "10 \xB5"
     "F",
     "10 \xEF\xBF\xBD"
     "F"},
    {"TruncatedSequenceReplaced", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"OverlongSlashReplaced", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"SurrogateReplaced", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"ControlCharactersReplaced", std::string("a\0b\x01\x1B", 5),
     "a\xEF\xBF\xBD"
     "b\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"TabAndLineEndsKept", "a\tb\r\nc", "a\tb\r\nc"},
};

class EscapeMarkupTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeMarkupTest, LeavesOnlySafeWellFormedText)
{
    EXPECT_EQ(EscapeMarkup(GetParam().text), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Texts, EscapeMarkupTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
