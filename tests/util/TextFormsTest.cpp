// The fixed-width text forms of numbers: exact characters, widths, rounding and carries.
#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <limits>
#include <locale>
#include <string>

#include "util/NumberSyntax.h"
#include "util/TextForms.h"

namespace norvane {
namespace {

// Checks the exact characters that ExpText, FixText, IntText and ReadableText write for a number.
// Table rows go to parameterized tests, which format one value and compare the whole string,
// padding included. Plain tests beside them cover what does not fit a table: reading a text back,
// values outside the range, and a global locale with a decimal comma. GoogleTest finds the PrintTo
// overloads by the row type and uses them only to describe a row.
struct ExpTextCase {
    int width;
    double value;
    const char* text;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ExpTextCase& c, std::ostream* os)
{
    *os << "{" << static_cast<long long>(c.width) << ", " << c.value << ", "
        << ::testing::PrintToString(std::string(c.text ? c.text : "")) << "}";
}

// Seven columns go to sign, leading digit, point and exponent, so the decimals are width - 7: one
// at width 8, five at width 12. Values too small for a two-digit exponent become zero without a
// sign, as -2.5e-150 shows. Rounding may carry: 9.96 with one decimal becomes 10.0, which is
// written 1.0E+01.
const ExpTextCase kExpText[] = {
    {8, 0.0, " 0.0E+00"},
    {8, -0.0, " 0.0E+00"},
    {8, 1e-120, " 0.0E+00"},
    {8, -1e-120, " 0.0E+00"},
    {8, 1234.5, " 1.2E+03"},
    {8, 9.96, " 1.0E+01"},
    {8, -9.96, "-1.0E+01"},
    {8, 9.94, " 9.9E+00"},
    {8, 0.0999, " 1.0E-01"},
    {8, 1.0, " 1.0E+00"},
    {8, 9.9e99, " 9.9E+99"},
    {8, 1.5e123, " 1.5E+23"},
    {8, -2.5e-150, " 0.0E+00"},
    {9, 1e-99, " 1.00E-99"},
    {9, -0.5, "-5.00E-01"},
    {9, 999.5, " 1.00E+03"},
    {12, -2.5e-7, "-2.50000E-07"},
    {12, 6.283185307179586e-11, " 6.28319E-11"},
    {12, 1e-30, " 1.00000E-30"},
    {12, 1e10, " 1.00000E+10"},
    {12, 9.999995e5, " 1.00000E+06"},
    {14, 123456.789, " 1.2345679E+05"},
    {14, -1.0e-5, "-1.0000000E-05"},
};

class ExpTextTest : public ::testing::TestWithParam<ExpTextCase> {};

TEST_P(ExpTextTest, WritesFixedWidthScientific)
{
    const ExpTextCase& c = GetParam();
    const std::string text = ExpText(c.width, c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.size(), static_cast<std::size_t>(c.width));
}

// Without a name generator the rows are numbered in table order, so a row inserted in the middle
// renames the tests after it.
INSTANTIATE_TEST_SUITE_P(Numbers, ExpTextTest, ::testing::ValuesIn(kExpText));

// TEST uses ExpTextTest as a plain suite name, not as the fixture class above. The parameterized
// tests are registered under Numbers/ExpTextTest, so the two do not clash.
TEST(ExpTextTest, ReadsBackRoundedToItsDigits)
{
    // The settings file keeps GeomCap in the 12-character form; reading it gives the rounded value.
    const auto back = ParseReal(ExpText(12, 1.23456789e-11));
    // ASSERT leaves the test on an empty result, before the dereference below, which would be
    // undefined.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, 1.23457e-11);
}

TEST(ExpTextTest, KeepsItsWidthForValuesOutsideItsRange)
{
    // Only the width is checked here, not the characters. Infinity and NaN have no digits to
    // write, and the largest and smallest doubles need a three-digit exponent.
    for (const double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min()}) {
        EXPECT_EQ(ExpText(8, x).size(), 8u) << x;
        EXPECT_EQ(ExpText(12, x).size(), 12u) << x;
    }
}

struct FixTextCase {
    int width;
    int decimals;
    double value;
    const char* text;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const FixTextCase& c, std::ostream* os)
{
    *os << "{" << static_cast<long long>(c.width) << ", " << static_cast<long long>(c.decimals) << ", " << c.value
        << ", " << ::testing::PrintToString(std::string(c.text ? c.text : "")) << "}";
}

// The width is a minimum: 12345 in width 4 keeps its five digits, and width 0 adds no padding.
// 1.005 gives 1.00 because the nearest double lies just below it. Negative zero loses its sign.
const FixTextCase kFixText[] = {
    {6, 2, 0.5, "  0.50"},   {6, 2, -123.456, "-123.46"}, {6, 2, 0.0, "  0.00"},    {6, 2, -0.0, "  0.00"},
    {6, 2, 1.005, "  1.00"}, {6, 2, 12.345678, " 12.35"}, {4, 0, 25.0, "  25"},     {4, 0, -12.6, " -13"},
    {4, 0, 100.0, " 100"},   {4, 0, 12345.0, "12345"},    {0, 3, 3.14159, "3.142"},
};

class FixTextTest : public ::testing::TestWithParam<FixTextCase> {};

TEST_P(FixTextTest, RoundsAndAlignsRight)
{
    const FixTextCase& c = GetParam();
    EXPECT_EQ(FixText(c.width, c.decimals, c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FixTextTest, ::testing::ValuesIn(kFixText));

struct IntTextCase {
    long long value;
    int width;
    const char* text;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const IntTextCase& c, std::ostream* os)
{
    *os << "{" << static_cast<long long>(c.width) << ", " << ::testing::PrintToString(std::string(c.text ? c.text : ""))
        << "}";
}

// The minus sign counts towards the width, so -7 in width 3 gets one space.
const IntTextCase kIntText[] = {
    {640, 3, "640"}, {5, 3, "  5"}, {1024, 3, "1024"}, {-7, 3, " -7"}, {0, 1, "0"}, {-1234, 3, "-1234"},
};

class IntTextTest : public ::testing::TestWithParam<IntTextCase> {};

TEST_P(IntTextTest, AlignsRightWithoutCutting)
{
    const IntTextCase& c = GetParam();
    EXPECT_EQ(IntText(c.value, c.width), c.text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, IntTextTest, ::testing::ValuesIn(kIntText));

struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(TextFormsLocaleTest, WriteAPointUnderADecimalCommaLocale)
{
    // The new locale owns the facet, so nothing here deletes it. The call returns the former
    // global locale, which is kept for the restore.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string exp = ExpText(12, -2.5e-7);
    const std::string fix = FixText(6, 2, 1234.5);
    const std::string integer = IntText(1234567, 3);
    // Restored before the expectations, so that neither their messages nor later tests run under
    // the comma locale.
    std::locale::global(previous);
    EXPECT_EQ(exp, "-2.50000E-07");
    EXPECT_EQ(fix, "1234.50");
    EXPECT_EQ(integer, "1234567");
}

struct ReadableCase {
    const char* name;
    double x;
    int decimals;
    const char* text;
};
void PrintTo(const ReadableCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadableTextTest : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableTextTest, EnoughDigitsToBeRead)
{
    EXPECT_EQ(ReadableText(GetParam().x, GetParam().decimals), GetParam().text);
}

// The decimals are a minimum: small values get more places until two significant digits show, so
// 0.00123 gives 0.0012. 0.000996 rounds up to 0.0010; places counted from the unrounded value
// would give 0.00100.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadableTextTest,
    ::testing::Values(ReadableCase{"AsFixedWithTwo", 0.1, 2, "0.10"}, ReadableCase{"Large", 12.345, 2, "12.35"},
                      // A noise of a thousandth of a percent is not written 0.00.
                      ReadableCase{"Thousandth", 0.001, 2, "0.0010"},
                      ReadableCase{"TwoSignificant", 0.00123, 2, "0.0012"},
                      ReadableCase{"ThreeDecimalsAtLeast", 0.93, 3, "0.930"},
                      ReadableCase{"SmallWithThreeDecimals", 0.00123, 3, "0.0012"},
                      ReadableCase{"Negative", -0.00456, 2, "-0.0046"}, ReadableCase{"Zero", 0.0, 2, "0.00"},
                      ReadableCase{"CarryIntoTheLeadingDigit", 0.000996, 2, "0.0010"},
                      ReadableCase{"TinyAsExponent", 1.5e-15, 2, "1.50E-15"},
                      ReadableCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 2, "NAN"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
