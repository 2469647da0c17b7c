// A bad cell or frequency in row 11 of 50, and 0 Hz on the first, middle or last row, in every
// reader that reads such rows: each is refused (naming the line and field where the file has
// lines) and never ends the spectrum early, splits it, or is dropped without a word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>

#include "DataFileTestSupport.h"
#include "core/Messages.h"

namespace norvane {
namespace {

using testing::NotRecognized;
using testing::ReadTest;

constexpr int Rows = 50;

std::string num(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", x);
    return text;
}

/// Row k of a spectrum of one RC arc, 100 kHz down to 0.1 Hz.
double rowF(int k)
{
    return 1e5 * std::pow(1e-6, k / double(Rows - 1));
}
double rowRe(int k)
{
    const double wrc = 2 * std::acos(-1.0) * rowF(k) * 1e-3;
    return 10 + 100 / (1 + wrc * wrc);
}
double rowIm(int k)
{
    const double wrc = 2 * std::acos(-1.0) * rowF(k) * 1e-3;
    return -100 * wrc / (1 + wrc * wrc);
}

/// A reader's layout: the lines before the rows, a row from its frequency cell, the lines after,
/// and where row k stands (1-based line) and which field holds the frequency.
struct Layout {
    const char* name;
    std::string head;
    std::function<std::string(const std::string& f, int k)> row;
    std::string tail;
    int firstRowLine;
    int freqField;
};

std::string tab(const std::string& f, int k, double imSign = 1)
{
    return f + "\t" + num(rowRe(k)) + "\t" + num(imSign * rowIm(k));
}

const Layout kLayouts[] = {
    {"Delimited", "Frequency,Zre,Zim\n",
     [](const std::string& f, int k) { return f + "," + num(rowRe(k)) + "," + num(rowIm(k)); }, "", 2, 1},
    {"HeaderlessColumns", "", [](const std::string& f, int k) { return f + " " + num(rowRe(k)) + " " + num(rowIm(k)); },
     "", 1, 1},
    {"EcLabText", "EC-Lab ASCII FILE\nNb header lines : 4\n\nfreq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\n",
     [](const std::string& f, int k) { return tab(f, k, -1); }, "", 5, 1},
    {"Gamry", "EXPLAIN\nTAG\tEISPOT\nZCURVE\tTABLE\n\tPt\tFreq\tZreal\tZimag\n\t#\tHz\tohm\tohm\n",
     [](const std::string& f, int k) { return "\t" + std::to_string(k) + "\t" + tab(f, k); }, "", 6, 3},
    {"VersaStudio",
     "<Application>\nName=VersaStudio\n</Application>\n<Segment1>\nDefinition=Segment #, Point #, Frequency(Hz), Z "
     "Real, Z Imag\n",
     [](const std::string& f, int k) {
         return "1," + std::to_string(k) + "," + f + "," + num(rowRe(k)) + "," + num(rowIm(k));
     },
     "</Segment1>\n", 6, 3},
    {"Ivium", "Title=run\nprimary_data\n3\n50\n",
     [](const std::string& f, int k) { return num(rowRe(k)) + " " + num(rowIm(k)) + " " + f; }, "", 5, 3},
    {"ZViewQuoted",
     "\"ZView Calculated Data File: Version "
     "2.6\"\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\n50\nFreq(Hz),Ampl,Bias,Time(Sec),Z'(a),Z''("
     "b),GD\n",
     [](const std::string& f, int k) { return f + ",0,0,0," + num(rowRe(k)) + "," + num(rowIm(k)) + ",0"; }, "", 12, 1},
    {"ZViewWithoutQuote",
     "ZView Calculated Data File: Version 1.1\nl2\nl3\nl4\nl5\nl6\nl7\nFreq(Hz),Zprime(Ohm),Zbis(Ohm),DCpot(V)\n",
     [](const std::string& f, int k) { return f + "," + num(rowRe(k)) + "," + num(rowIm(k)) + ",0.1"; }, "", 9, 1},
};

/// A cell put in place of a frequency, on the row it replaces, and what the read must say.
struct BadCell {
    const char* name;
    const char* cell;
    int row;            // 0-based
    std::string error;  // after "line L, field F"; empty for the zero-frequency refusal
};

const BadCell kBadCells[] = {
    {"NaN", "NaN", 10, std::string(msg::NotANumber)},
    {"LowerCaseNan", "nan", 10, std::string(msg::NotANumber)},
    {"Infinity", "inf", 10, std::string(msg::NotANumber)},
    {"Overflow", "1e309", 10, std::string(msg::NotANumber)},
    {"Text", "oops", 10, std::string(msg::NotANumber)},
    {"Formula", "=1+1", 10, std::string(msg::NotANumber)},
    {"Hexadecimal", "0x1A", 10, std::string(msg::NotANumber)},
    {"FrequencyNoInstrumentMeasures", "1e308", 10, msg::FrequencyOutsideRange(1e308)},
    {"BelowAMicrohertz", "1e-7", 10, msg::FrequencyOutsideRange(1e-7)},
    {"ZeroOnFirstRow", "0", 0, {}},
    {"ZeroInTheMiddle", "0", 25, {}},
    {"ZeroOnLastRow", "0", Rows - 1, {}},
};

void PrintTo(const Layout& l, std::ostream* os)
{
    *os << l.name;
}
void PrintTo(const BadCell& c, std::ostream* os)
{
    *os << c.name;
}

std::string fileText(const Layout& layout, const BadCell& bad)
{
    std::string text = layout.head;
    for (int k = 0; k < Rows; ++k) text += layout.row(k == bad.row ? bad.cell : num(rowF(k)), k) + "\n";
    return text + layout.tail;
}

class BadCellTest : public ReadTest, public ::testing::WithParamInterface<std::tuple<Layout, BadCell>> {};

TEST_P(BadCellTest, IsRefusedWhereItStands)
{
    const auto& [layout, bad] = GetParam();
    const ReadOutcome out = read(fileText(layout, bad));
    EXPECT_FALSE(out.ok);
    const int line = layout.firstRowLine + bad.row;
    const std::string expected = bad.error.empty() ? std::string(msg::ZeroFreq)
                                                   : NotRecognized("line " + std::to_string(line) + ", field " +
                                                                   std::to_string(layout.freqField) + " " + bad.error);
    EXPECT_EQ(out.error, expected);
    EXPECT_EQ(out.spectrumCount, 1);
}

TEST_P(BadCellTest, TheSameFileWithItsOwnFrequencyReadsWhole)
{
    const Layout& layout = std::get<0>(GetParam());
    const ReadOutcome out = read(fileText(layout, {"None", "", -1, {}}));
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(s.NumPoints, Rows);
    EXPECT_NEAR(s.ZImData[1], rowIm(Rows - 1), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Readers, BadCellTest,
                         ::testing::Combine(::testing::ValuesIn(kLayouts), ::testing::ValuesIn(kBadCells)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(ReadTest, ANegativeFrequencyInATableIsRefusedAtItsLine)
{
    std::string text = "Frequency,Zre,Zim\n";
    for (int k = 0; k < Rows; ++k)
        text += num(k == 10 ? -rowF(k) : rowF(k)) + "," + num(rowRe(k)) + "," + num(rowIm(k)) + "\n";
    EXPECT_EQ(read(text).error, NotRecognized("line 12, field 1 " + msg::NegativeFrequencyCell(-rowF(10))));
}

TEST_F(ReadTest, ATextRowAfterTheTableStillEndsIt)
{
    std::string text = "Frequency,Zre,Zim\n";
    for (int k = 0; k < Rows; ++k) text += num(rowF(k)) + "," + num(rowRe(k)) + "," + num(rowIm(k)) + "\n";
    const ReadOutcome out = read(text + "End of data,,\nOperator,someone,\n");
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(s.NumPoints, Rows);
}

}  // namespace
}  // namespace norvane
