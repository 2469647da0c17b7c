// Numbers of data fields in the tables of today's formats: the program's number syntax, with a
// decimal comma where the table has them, quotes and blanks around a field passed over.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "datafiles/DataCells.h"
#include "datafiles/TextTable.h"
#include "util/NumberSyntax.h"

namespace norvane {
namespace {

struct DataNumberCase {
    const char* name;
    const char* field;
    bool decimalComma;
    // Empty means that the field must be refused.
    std::optional<double> value;
};

void PrintTo(const DataNumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class DataNumberTest : public ::testing::TestWithParam<DataNumberCase> {};

TEST_P(DataNumberTest, ReadsByTheNumberSyntax)
{
    const DataNumberCase& c = GetParam();
    const std::optional<double> v = ParseDataNumber(c.field, c.decimalComma);
    // Stops the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.field;
    if (!v) return;
    EXPECT_EQ(*v, *c.value) << c.field;
    // -0.0 equals 0.0 in the comparison above, so only the sign bit shows that "-0" kept its sign.
    EXPECT_EQ(std::signbit(*v), std::signbit(*c.value)) << c.field;
    // Wherever the syntax itself reads the field, the two agree to the bit.
    if (!c.decimalComma) {
        // Strips leading blanks and plus signs before the bare syntax is asked: "+2" becomes "2".
        // An empty field would make substr throw, but it has already returned above as a field
        // without a value.
        const std::string plain = std::string(c.field).substr(std::string(c.field).find_first_not_of(" +"));
        if (const std::optional<double> r = ParseReal(plain)) {
            EXPECT_EQ(*r, *v) << c.field;
        }
    }
}

// Underflow and overflow differ: 1e-400 reads as zero, while 1e400 is refused. The same "1,5" is a
// number or not depending on the decimal comma flag alone.
const DataNumberCase kDataNumbers[] = {
    {"Plain", "1.5", false, 1.5},
    {"Exponent", "-2.345E-05", false, -2.345e-05},
    {"LeadingPlus", "+2", false, 2.0},
    {"NegativeZero", "-0", false, -0.0},
    {"PointFirst", ".5", false, 0.5},
    {"PointLast", "5.", false, 5.0},
    {"Blanks", "  7 ", false, 7.0},
    {"Quoted", "\"3.25\"", false, 3.25},
    {"DecimalComma", "1,5", true, 1.5},
    {"CommaWithoutDecimalCommas", "1,5", false, std::nullopt},
    {"UnderflowReadsAsZero", "1e-400", false, 0.0},
    {"Overflow", "1e400", false, std::nullopt},
    {"Infinity", "inf", false, std::nullopt},
    {"NotANumber", "nan", false, std::nullopt},
    {"Hexadecimal", "0x10", false, std::nullopt},
    {"TwoPoints", "1.2.3", false, std::nullopt},
    {"ExponentWithoutDigits", "1e", false, std::nullopt},
    {"Empty", "", false, std::nullopt},
    {"Text", "abc", false, std::nullopt},
    {"TrailingText", "12abc", false, std::nullopt},
};
// The row names become test names, so each must be unique within its table and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Fields, DataNumberTest, ::testing::ValuesIn(kDataNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

struct CellCase {
    const char* name;
    const char* field;
    std::optional<double> value;
    const char* prefix;
    // Such a row expects a problem text, no value and an empty prefix, as for "1.2K".
    bool refused;            // a number with a letter that is refused, not text
    bool badNumber = false;  // no value, but a number of some spelling rather than text
};

void PrintTo(const CellCase& c, std::ostream* os)
{
    *os << c.name;
}

class DataCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(DataCellTest, ReadsEngineeringPrefixes)
{
    const CellCase& c = GetParam();
    // Every row passes the same flag, so "12.5" and "1,5k" must both read under it.
    const DataCell cell = ReadDataCell(c.field, true);
    ASSERT_EQ(cell.value.has_value(), c.value.has_value()) << c.field;
    if (c.value) {
        // Allows a few units in the last place, since applying a prefix can round: 735.948 scaled
        // by a thousandth need not be the double nearest 0.735948.
        EXPECT_DOUBLE_EQ(*cell.value, *c.value);
    }
    // The prefix is expected as the cell spells it: the three micro spellings all give 7e-6 but
    // keep their own bytes.
    EXPECT_EQ(cell.prefix, c.prefix);
    EXPECT_EQ(!cell.problem.empty(), c.refused) << cell.problem;
    // Wider than the check above: "nan" has no problem text yet counts as a bad number, while "1e"
    // and "ok" pass as text.
    EXPECT_EQ(SpellsBadNumber(c.field, cell), c.refused || c.badNumber);
}

const CellCase kCells[] = {
    {"Plain", "12.5", 12.5, "", false},
    {"Milli", "735.948m", 0.735948, "m", false},
    {"Kilo", "1.2k", 1200.0, "k", false},
    {"Mega", "-3M", -3e6, "M", false},
    {"Giga", "2G", 2e9, "G", false},
    {"Pico", "4p", 4e-12, "p", false},
    {"Nano", "5.5n", 5.5e-9, "n", false},
    {"MicroSign", "7\xC2\xB5", 7e-6, "\xC2\xB5", false},
    {"GreekMu", "7\xCE\xBC", 7e-6, "\xCE\xBC", false},
    {"MicroAsU", "7u", 7e-6, "u", false},
    {"DecimalCommaWithPrefix", "1,5k", 1500.0, "k", false},
    {"Quoted", "\"2k\"", 2000.0, "k", false},
    {"UpperCaseK", "1.2K", std::nullopt, "", true},
    {"PrefixAfterExponent", "2e2m", std::nullopt, "", true},
    {"ExponentWithoutDigits", "1e", std::nullopt, "", false},
    {"NotANumberWord", "nan", std::nullopt, "", false, true},
    {"Text", "ok", std::nullopt, "", false},
};
INSTANTIATE_TEST_SUITE_P(Cells, DataCellTest, ::testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
