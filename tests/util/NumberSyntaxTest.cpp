// The number syntax: which texts convert, to what, and that the process locale changes nothing.
#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "util/NumberSyntax.h"

namespace norvane {
namespace {

// Runs tables of texts through ParseReal, ParseInteger and SpellsNumber, where each row becomes a
// test of its own. A row first settles whether the text converts at all, and the number is
// compared only for texts that do. Plain tests add what a table compares too loosely, such as
// exact rounding and the sign of zero. The locale tests change state of the whole process, so they
// parse, put the old locale back and only then check.
struct RealCase {
    const char* text;
    bool accepted;
    // Compared only when accepted is true; the 0 in refused rows is a filler.
    double value;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const RealCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.text ? c.text : "")) << ", " << (c.accepted ? "true" : "false")
        << ", " << c.value << "}";
}

// Spaces may lead but not trail, and a leading tab is refused. Range is one-sided: 1e-400 is too
// small for a double and gives 0, while 1e400 is too large and is refused. A zero mantissa stays 0
// whatever its exponent.
const RealCase kRealCases[] = {
    {"2.5e-11", true, 2.5e-11},
    {"   2.5e-11", true, 2.5e-11},
    {"+7", true, 7.0},
    {"-0.25", true, -0.25},
    {"1000", true, 1000.0},
    {"12.", true, 12.0},
    {".5", true, 0.5},
    {"1E+03", true, 1000.0},
    {"6.28319E-11", true, 6.28319e-11},
    {" 6.28319E-11", true, 6.28319e-11},
    {"-1.5e2", true, -150.0},
    {"1e-400", true, 0.0},
    {"0.000e999999", true, 0.0},
    {"2.5e-11 ", false, 0},
    {"2,5e-11", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {".", false, 0},
    {"-.", false, 0},
    {"1e", false, 0},
    {"1e+", false, 0},
    {"e5", false, 0},
    {"1.2.3", false, 0},
    {"\t5", false, 0},
    {"5\r", false, 0},
    {"inf", false, 0},
    {"nan", false, 0},
    {"0x10", false, 0},
    {"--5", false, 0},
    {"+-5", false, 0},
    {"1e400", false, 0},
    {"abc", false, 0},
};

class ParseRealTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(ParseRealTest, AcceptsOnlyTheWholeSyntax)
{
    const RealCase& c = GetParam();
    const auto value = ParseReal(c.text);
    // ASSERT leaves the test on a mismatch, so the dereference below is reached only when a value
    // is present.
    ASSERT_EQ(value.has_value(), c.accepted) << '"' << c.text << '"';
    if (c.accepted) {
        EXPECT_DOUBLE_EQ(*value, c.value) << '"' << c.text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseRealTest, ::testing::ValuesIn(kRealCases));

// The table rows are registered under the prefix Texts/, so this plain TEST can share the suite
// name without mixing two fixture classes in one suite.
TEST(ParseRealTest, ConvertsToTheNearestDouble)
{
    // EXPECT_EQ allows no rounding error, unlike the EXPECT_DOUBLE_EQ of the table, which passes
    // values up to 4 units in the last place apart.
    EXPECT_EQ(ParseReal("0.1"), 0.1);
    EXPECT_EQ(ParseReal("6.283185307179586E-11"), 6.283185307179586E-11);
    EXPECT_EQ(ParseReal("1.7976931348623157e308"), std::numeric_limits<double>::max());
    // -0.0 == 0.0 holds, so only the sign bit can show that the minus survived.
    EXPECT_TRUE(std::signbit(*ParseReal("-0")));
}

struct IntegerCase {
    const char* text;
    bool accepted;
    std::int32_t value;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.text ? c.text : "")) << ", " << (c.accepted ? "true" : "false")
        << ", " << static_cast<long long>(c.value) << "}";
}

// The limits are those of 32 bits: 2147483647 converts, and one more is refused rather than
// wrapped to a negative number. 6.0 and 1e3 are refused although their values are whole.
const IntegerCase kIntegerCases[] = {
    {"6", true, 6},
    {"  6", true, 6},
    {"+3", true, 3},
    {"-12", true, -12},
    {"007", true, 7},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
    {"2147483648", false, 0},
    {"99999999999999999999", false, 0},
    {"", false, 0},
    {"-", false, 0},
    {"6 ", false, 0},
    {"6.0", false, 0},
    {"1e3", false, 0},
    {"x", false, 0},
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, AcceptsSignAndDigitsOnly)
{
    const IntegerCase& c = GetParam();
    const auto value = ParseInteger(c.text);
    ASSERT_EQ(value.has_value(), c.accepted) << '"' << c.text << '"';
    if (c.accepted) {
        EXPECT_EQ(*value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseIntegerTest, ::testing::ValuesIn(kIntegerCases));

struct SpellingCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    const char* text;
    bool number;
};

void PrintTo(const SpellingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpellsNumberTest : public ::testing::TestWithParam<SpellingCase> {};

// What a cell that does not convert holds: a number of another spelling (a bad value) or text.
TEST_P(SpellsNumberTest, TellsABadNumberFromText)
{
    EXPECT_EQ(SpellsNumber(GetParam().text), GetParam().number) << GetParam().text;
}

// One comma between digits counts as a decimal comma, two make the text no number. 0x needs at
// least one digit after it, and the spreadsheet error #NUM! counts as a bad number, not as text.
const SpellingCase kSpellings[] = {
    {"NaN", "NaN", true},
    {"NegativeNan", "-nan", true},
    {"NanWithPayload", "nan(0x1)", true},
    {"Infinity", "Infinity", true},
    {"SignedInf", "+INF", true},
    {"Overflow", "1e309", true},
    {"Underflow", "-1e-400", true},
    {"Hexadecimal", "0x1A", true},
    {"HexadecimalFloat", "-0X1p3", true},
    {"DecimalComma", "1,5", true},
    {"SpreadsheetError", "#NUM!", true},
    {"Text", "oops", false},
    {"Formula", "=1+1", false},
    {"Empty", "", false},
    {"LoneSign", "-", false},
    {"HexPrefixOnly", "0x", false},
    {"Words", "End of data", false},
    {"TwoCommas", "1,5,6", false},
};
INSTANTIATE_TEST_SUITE_P(Texts, SpellsNumberTest, ::testing::ValuesIn(kSpellings),
                         [](const auto& info) { return std::string(info.param.name); });

// A decimal-comma number format as a stream would use it.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(NumberSyntaxLocaleTest, IgnoresADecimalCommaGlobalLocale)
{
    // The locale takes ownership of the facet and deletes it with the last locale that uses it, so
    // no delete belongs here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const auto point = ParseReal("2.5");
    const auto comma = ParseReal("2,5");
    std::locale::global(previous);
    // An empty optional is unequal to any number, so a refused text fails here without being
    // dereferenced.
    EXPECT_EQ(point, 2.5);
    EXPECT_FALSE(comma.has_value());
}

TEST(NumberSyntaxLocaleTest, IgnoresADecimalCommaCLocale)
{
    // Copied into a string because a later setlocale call may overwrite the buffer it returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    bool switched = false;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            switched = true;
            break;
        }
    }
    // A setlocale call that returns null changes nothing, so there is no locale to put back before
    // skipping.
    if (!switched) GTEST_SKIP() << "no decimal-comma locale installed";
    const auto point = ParseReal("2.5e-11");
    const auto comma = ParseReal("2,5e-11");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(point, 2.5e-11);
    EXPECT_FALSE(comma.has_value());
}

}  // namespace
}  // namespace norvane
