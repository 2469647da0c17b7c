// Tests of the column headings the delimited readers understand: names, units, signs and prefixes.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>

#include "datafiles/ColumnNames.h"

namespace norvane {
namespace {

// A row that gives no scale expects exactly 1.0, so "freq/Hz" also checks that a plain unit leaves
// the values unscaled.
struct HeadingCase {
    const char* heading;
    ColumnRole role;
    double scale = 1.0;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const HeadingCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.heading ? c.heading : "")) << ", " << c.scale << "}";
}

class ColumnNameTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(ColumnNameTest, NamesItsQuantity)
{
    // The heading goes in as raw bytes, quotes, signs and brackets included, so the classifier
    // must do all the trimming itself.
    const ColumnName c = ClassifyColumn(GetParam().heading);
    EXPECT_EQ(static_cast<int>(c.role), static_cast<int>(GetParam().role)) << GetParam().heading;
    // Compared exactly, not within a tolerance: "Freq. [kHz]" must give the very double 1e3, and a
    // factor built up with rounding steps would fail.
    EXPECT_EQ(c.scale, GetParam().scale) << GetParam().heading;
}

// Near misses stand beside the spellings they resemble: "Freq(Hz)" is a frequency but "Freq_Hz" is
// nothing, and "Z_E" is a magnitude but "Z_ce" is nothing. A hex escape takes in every hex digit
// after it, so a new row with a letter from a to f right behind an escape must split the literal
// there.
const HeadingCase kHeadings[] = {
    {"freq/Hz", ColumnRole::frequency},
    {"Frequency (Hz)", ColumnRole::frequency},
    {"f", ColumnRole::frequency},
    {"Freq. [kHz]", ColumnRole::frequency, 1e3},
    {"\"Frequency\"", ColumnRole::frequency},
    {"Re(Z)/Ohm", ColumnRole::real},
    {"Z' (Ohm)", ColumnRole::real},
    {"Zre (ohms)", ColumnRole::real},
    {"Z Real", ColumnRole::real},
    {"Z_re", ColumnRole::real},
    {"Data Real", ColumnRole::real},
    {"Zreal [kOhm]", ColumnRole::real, 1e3},
    {"Z\xE2\x80\xB2 / m\xCE\xA9", ColumnRole::real, 1e-3},
    {"Im(Z)/Ohm", ColumnRole::imag},
    {"Z''", ColumnRole::imag},
    {"Z\"/ohm", ColumnRole::imag},
    {"Zimg", ColumnRole::imag},
    {"Z Imag", ColumnRole::imag},
    {"Imagin\xE4rteil", ColumnRole::imag},
    {"-Im(Z)/Ohm", ColumnRole::negImag},
    {"-Z'' (Ohm)", ColumnRole::negImag},
    {"\xE2\x88\x92Z\xE2\x80\xB3", ColumnRole::negImag},
    {"-Zim", ColumnRole::negImag},
    // The spellings of other writers, units in any bracket.
    {"Zprime(Ohm)", ColumnRole::real},
    {"Zbis(Ohm)", ColumnRole::imag},
    {"R", ColumnRole::real},
    {"X {kOhm}", ColumnRole::imag, 1e3},
    {"Resistance <Ohm>", ColumnRole::real},
    {"Reactance", ColumnRole::imag},
    {"Z'(Ohm)", ColumnRole::real},
    {"-Z''(Ohm)", ColumnRole::negImag},
    {"Z_E", ColumnRole::magnitude},
    {"Phase_E", ColumnRole::phase},
    {"Freq_Hz", ColumnRole::none},
    {"Z_ce", ColumnRole::none},
    {"|Z|/Ohm", ColumnRole::magnitude},
    {"Zmod", ColumnRole::magnitude},
    {"Phase(Z)/deg", ColumnRole::phase},
    {"Zphz", ColumnRole::phase},
    {"-phase", ColumnRole::negPhase},
    {"Impedance/Ohm", ColumnRole::magnitude},
    {"-Phase (\xC2\xB0)", ColumnRole::negPhase},
    {"Z (\xCE\xA9)", ColumnRole::magnitude},
    {"Freq(Hz)", ColumnRole::frequency},
    {"Z'(a)", ColumnRole::real},
    {"cycle number", ColumnRole::cycle},
    // A sign before the real part negates it as it does the imaginary part, in any spelling.
    {"-Z'", ColumnRole::negReal},
    {"-Zre", ColumnRole::negReal},
    {"-Re(Z)/Ohm", ColumnRole::negReal},
    {"\xE2\x88\x92Z\xE2\x80\xB2", ColumnRole::negReal},
    {"-Z' (Ohm)", ColumnRole::negReal},
    {"\xE2\x88\x92Re(Z) / \xCE\xA9", ColumnRole::negReal},
    {"Re(-Z)", ColumnRole::negReal},
    // The sweep numbers of every common name, case and blanks ignored.
    {"cycle", ColumnRole::cycle},
    {"Cycle", ColumnRole::cycle},
    {"loop", ColumnRole::cycle},
    {"loop_index", ColumnRole::cycle},
    {"Loop", ColumnRole::cycle},
    {"Segment #", ColumnRole::cycle},
    {"scan", ColumnRole::cycle},
    {"Sweep", ColumnRole::cycle},
    {"Scan Number", ColumnRole::cycle},
    {"ActionId", ColumnRole::cycle},
    {"Scan rate", ColumnRole::none},
    // Other quantities of the same files are no part of the spectrum.
    {"Re(Zce)/Ohm", ColumnRole::none},
    {"Z2 Real", ColumnRole::none},
    {"Re(Y)/Ohm-1", ColumnRole::none},
    {"time/s", ColumnRole::none},
    {"E Real", ColumnRole::none},
    {"", ColumnRole::none},
};
INSTANTIATE_TEST_SUITE_P(Headings, ColumnNameTest, ::testing::ValuesIn(kHeadings), [](const auto& info) {
    // Test names must be unique and hold only letters, digits and underscores. Stripped of their
    // signs, "Z'" and "-Z'" would both become "Z", so the index comes first; "freq/Hz" in row 0
    // becomes "H0_freqHz", and the empty heading still gets a name.
    std::string name(1, 'H');
    name += std::to_string(info.index);
    name += '_';
    // Stops at the terminating zero, so a row's heading must not be null. The cast below keeps
    // bytes above 0x7F from reaching isalnum as negative values, which is undefined where char is
    // signed.
    for (const char* c = info.param.heading; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

// A plain imaginary name does not say whether the column holds Z'' or its negative; signOpen
// reports that doubt.
TEST(ColumnNameTest, SaysWhereANameLeavesTheSignOfZbisOpen)
{
    for (const char* open : {"Zim", "Z_img", "Zimag (ohm)", "X", "Imag"})
        EXPECT_TRUE(ClassifyColumn(open).signOpen) << open;
    // A prime notation, Im(Z) or Zbis settles the sign, and so does a leading minus: "Zim" is
    // open, "-Zim" is not.
    for (const char* said : {"Z''", "Im(Z)/Ohm", "Zbis", "-Zim", "-Im(Z)/Ohm"})
        EXPECT_FALSE(ClassifyColumn(said).signOpen) << said;
}

TEST(ColumnNameTest, TellsUnitsOfOtherQuantities)
{
    for (const char* other : {"DCcurr(A)", "DCpot(V)", "Ewe/V", "Time (s)", "<I>/mA"})
        EXPECT_TRUE(HasOtherQuantityUnit(other)) << other;
    // False does not mean an impedance: a capital S is not taken for seconds, and a heading
    // without a unit, such as "Value", is false as well.
    for (const char* value : {"Zfoo(Ohm)", "Y' (S)", "C/F", "Value"})
        EXPECT_FALSE(HasOtherQuantityUnit(value)) << value;
}

TEST(ColumnMapTest, TakesTheFirstColumnOfEachKindAndNeedsAFrequencyAndTwoValues)
{
    // Indices count from 0 and include columns without a role, so "Pt" moves "Freq" to 1. The
    // second "Zreal", at 6, must not replace the one at 2.
    const std::optional<ColumnMap> m = MapColumns({"Pt", "Freq", "Zreal", "Zimag", "Zmod", "Zphz", "Zreal"});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->freq, 1);
    EXPECT_EQ(m->re, 2);
    EXPECT_EQ(m->im, 3);
    // With both pairs present, Z' and Z'' win over |Z| and phase.
    EXPECT_TRUE(m->cartesian());
    const std::optional<ColumnMap> polar = MapColumns({"frequency", "|Z|", "-phase"});
    ASSERT_TRUE(polar);
    EXPECT_FALSE(polar->cartesian());
    EXPECT_TRUE(polar->negPhase);
    EXPECT_FALSE(MapColumns({"Zreal", "Zimag"}));
    // One column from each pair makes no pair, although there are two values beside the frequency.
    EXPECT_FALSE(MapColumns({"freq", "Zreal", "Zmod"}));
}

}  // namespace
}  // namespace norvane
