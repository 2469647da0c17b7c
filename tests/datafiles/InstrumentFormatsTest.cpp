// Tests of the instrument readers and the re-saved reader on one small fixture per layout, and of
// their failure paths.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cmath>
#include <string>

#include "DataFileTestSupport.h"
#include "core/Messages.h"

namespace norvane {
namespace {

using testing::CrLfLines;
using testing::NotRecognized;
using testing::ReadTest;

// Every fixture holds the same six points, written from 100 kHz down to 1 Hz; files that hold
// -Z'' write the imaginary parts with the opposite sign.
constexpr std::array<std::array<double, 3>, 6> kPointsAscending = {{
    {1e0, 520.3, -10.6},
    {1e1, 480.1, -60.2},
    {1e2, 300.7, -120.3},
    {1e3, 150.2, -80.4},
    {1e4, 104.0, -20.1},
    {1e5, 100.5, -2.5},
}};
constexpr const char* kUntouched = "(from the file read before)";
/// A line the format does not write: emptied, never the previous file's.
constexpr const char* kCleared = "";

struct FormatCase {
    const char* fixture;
    DataFormat format;
    std::array<const char*, 5> fileInfo;  // kCleared where the format writes no line
    TWeightMode weightMode;               // wfSingle is what the test sets before: kept
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.fixture ? c.fixture : "")) << ", "
        << static_cast<int>(c.weightMode) << "}";
}

class FixtureFormatTest : public ReadTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FixtureFormatTest, StoresImpedanceAscendingWithItsInfoLines)
{
    const FormatCase& c = GetParam();
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r] = kUntouched;
    s.SystemSettings.WeightMode = TWeightMode::wfSingle;
    for (int i = 1; i <= 6; ++i) s.WeightRe[i] = 2.0;

    const ReadOutcome out = readFixture(c.fixture);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.format, c.format);
    EXPECT_TRUE(tp.messages.warnings.empty());
    ASSERT_EQ(s.NumPoints, 6);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_DOUBLE_EQ(s.FreqData[i], kPointsAscending[i - 1][0]) << i;
        EXPECT_DOUBLE_EQ(s.ZReData[i], kPointsAscending[i - 1][1]) << i;
        EXPECT_DOUBLE_EQ(s.ZImData[i], kPointsAscending[i - 1][2]) << i;
    }
    for (std::size_t r = 1; r <= 5; ++r) EXPECT_EQ(s.FileInfo[r], c.fileInfo[r - 1]) << r;
    EXPECT_EQ(s.FileInfo[0], "KRA-KRO-ZZ");
    EXPECT_EQ(s.SystemSettings.WeightMode, c.weightMode);
    // None of these formats carries weights: every one gets the internal weights, never the
    // weights the arrays held before.
    for (int i = 1; i <= 6; ++i) {
        const double re = kPointsAscending[i - 1][1];
        const double im = kPointsAscending[i - 1][2];
        EXPECT_DOUBLE_EQ(s.WeightRe[i], 1.0 / (re * re + im * im)) << i;
        EXPECT_EQ(s.WeightIm[i], s.WeightRe[i]) << i;
    }
}

const FormatCase kFixtures[] = {
    {"zplotw.z",
     DataFormat::zplotw,
     {"Info line 4", "Info line 5", "Info line 7", "Info line 9", "Zplot file"},
     TWeightMode::wfInternal},
    {"zplot2.z",
     DataFormat::zplot2,
     {"Info line 4", "Info line 5", kCleared, kCleared, "Zplot file"},
     TWeightMode::wfInternal},
    {"autolab.P01",
     DataFormat::autolab,
     {"Line 2 is longer than forty characters a", "Info line 3", "Info line 4", " f/Hz \t Z'/Ohm \t -Z''/Ohm \t time/s",
      "Autolab file"},
     TWeightMode::wfInternal},
    {"ninecolumn.dat",
     DataFormat::ninecolumn,
     {"Info line 4", "Info line 5", "Info line 6", "Info line 7", "Info line 8"},
     TWeightMode::wfInternal},
    {"version6.dfr", DataFormat::version6, {kCleared, kCleared, kCleared, kCleared, kCleared}, TWeightMode::wfSingle},
    {"version8.dfr", DataFormat::version8, {kCleared, kCleared, kCleared, kCleared, kCleared}, TWeightMode::wfSingle},
    {"numbered.txt",
     DataFormat::numbered,
     {"File.. made up for the Norvane reader tests, not from an instrument", "Info line 3", "Info line 4",
      "Info line 5", "Info line 6"},
     TWeightMode::wfSingle},
    {"acm.txt", DataFormat::acm, {kCleared, kCleared, kCleared, kCleared, kCleared}, TWeightMode::wfSingle},
    {"resaved.dat",
     DataFormat::resaved,
     {"made up for the Norvane reader tests, not from an instrument", "Info line 2", "Info line 3", "Info line 4",
      "Info line 5"},
     TWeightMode::wfInternal},
};
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureFormatTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(FormatName(info.param.format)); });

TEST_F(ReadTest, ResavedFileWithWeightsKeepsBothWeightColumns)
{
    ASSERT_TRUE(readFixture("resaved-weights.dat").ok);
    EXPECT_EQ(s.SystemSettings.WeightMode, TWeightMode::wfRealImag);
    // Written from the highest frequency down, so the sorted point 1 is the file's sixth.
    EXPECT_DOUBLE_EQ(s.WeightRe[1], 3.0);
    EXPECT_DOUBLE_EQ(s.WeightIm[1], 1.5);
    EXPECT_DOUBLE_EQ(s.WeightRe[6], 0.5);
    EXPECT_DOUBLE_EQ(s.WeightIm[6], 0.25);
}

TEST_F(ReadTest, ZviewFileIsReadLikeZplotw)
{
    std::string text = testing::FileBytes(testing::FixturePath("zplotw.z"));
    text.replace(0, text.find('\r'), "\"ZView Calculated Data File: Version 3.1");
    const ReadOutcome out = read(text);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.format, DataFormat::zplotw);
    EXPECT_DOUBLE_EQ(s.ZImData[1], -10.6);
}

TEST_F(ReadTest, ZplotFieldThatFailsRefusesTheFileNamingItsLine)
{
    // Seven comma-separated columns; the third point's Z' is no number. It is not stored as a
    // made-up 0: the file is refused at that line and field, after the field's own warning.
    const std::string text =
        CrLfLines({"\"ZPlotW Data File", "", "", "", "", "", "", "", "", "6", "heading", "1,a,b,c,10,-1,x",
                   "2,a,b,c,20,-2,x", "3,a,b,c,bad,-3,x", "4,a,b,c,40,-4,x", "5,a,b,c,50,-5,x", "6,a,b,c,60,-6,x"});
    const ReadOutcome out = read(text);
    EXPECT_EQ(out.error, testing::NotRecognized("line 14, field 5 is not a number"));
    EXPECT_EQ(tp.messages.warnings.front(), msg::ValueSetToZero);
}

TEST_F(ReadTest, Zplot2CountStartsAtCharacter30AfterBlanks)
{
    std::string line = "  Data Points:";
    line.resize(29, ' ');
    const std::string text = CrLfLines({"ZPLOT2 ASCII", "", "", "i4", "i5", "x", line + "   5   ", "", "",
                                        "1\t0\t0\t0\t1\t-1", "2\t0\t0\t0\t1\t-1", "3\t0\t0\t0\t1\t-1",
                                        "4\t0\t0\t0\t1\t-1", "5\t0\t0\t0\t1\t-1", "6\t0\t0\t0\t1\t-1"});
    ASSERT_TRUE(read(text).ok);
    EXPECT_EQ(s.NumPoints, 5);
}

TEST_F(ReadTest, Zplot2FileEndingBeforeItsCountReadsThePointsItHoldsAndSaysSoOnce)
{
    // States 40 points, holds 6: the six are read, and one note says so (not a box per missing line).
    std::string line = "  Data Points:";
    line.resize(29, ' ');
    const std::string text =
        CrLfLines({"ZPLOT2 ASCII", "", "", "i4", "i5", line + "40", "", "", "1\t0\t0\t0\t1\t-1", "2\t0\t0\t0\t1\t-1",
                   "3\t0\t0\t0\t1\t-1", "4\t0\t0\t0\t1\t-1", "5\t0\t0\t0\t1\t-1", "6\t0\t0\t0\t1\t-1"});
    const ReadOutcome outcome = read(text);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.format, DataFormat::zplot2);
    EXPECT_EQ(s.NumPoints, 6);
    EXPECT_EQ(s.FreqData[6], 6.0);
    EXPECT_EQ(s.ZImData[6], -1.0);
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{"File holds 6 of 40 points"});
}

// A numbered-point file: the signature, 18 more header lines, then the given text.
std::string numberedText(std::string_view points)
{
    std::string text = "File.. numbered\r\n";
    for (int line = 2; line <= 19; ++line) text += "header " + std::to_string(line) + "\r\n";
    return text.append(points);
}

TEST_F(ReadTest, NumberedFileStoresOnlyPointNumbersTheArraysHold)
{
    // A 0 leaves the line open, so 3 is read from the rest of it; 900 and -1 are passed over.
    const std::string points = "1 1 10 -1\r\n2 10 20 -2\r\n0 3 100 30 -3\r\n4 1000 40 -4\r\n900 5 5 5\r\n"
                               "-1 5 5 5\r\n5 10000 50 -5";
    for (const char* ending : {"", "\r\n", "\r\n\r\n  \r\n"}) {
        s.FreqData[6] = 7.0;
        ASSERT_TRUE(read(numberedText(points + ending)).ok) << '"' << ending << '"';
        // The count is the highest number stored, whatever follows the last data line.
        ASSERT_EQ(s.NumPoints, 5);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(s.FreqData[k], std::pow(10.0, k - 1)) << k;
            EXPECT_EQ(s.ZImData[k], -k) << k;
        }
        EXPECT_EQ(s.FreqData[6], 7.0);
    }
}

TEST_F(ReadTest, NumberedFileWithAGapIsRefusedInsteadOfReusingAnEarlierPoint)
{
    s.FreqData[3] = 55.0;  // left by the file read before
    const ReadOutcome out = read(numberedText("1 1 1 -1\r\n2 2 1 -1\r\n4 4 1 -1\r\n5 5 1 -1\r\n6 6 1 -1\r\n"));
    EXPECT_EQ(out.error, msg::ZeroFreq);
}

struct RefusedCase {
    const char* name;
    std::string text;
    std::string message;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.text)) << ", " << ::testing::PrintToString(std::string(c.message))
        << "}";
}

class RefusedFileTest : public ReadTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFileTest, RefusesWithItsMessage)
{
    const ReadOutcome out = read(GetParam().text);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, GetParam().message);
    ASSERT_FALSE(tp.messages.warnings.empty());
    EXPECT_EQ(tp.messages.warnings.back(), GetParam().message);
    EXPECT_LE(s.NumPoints, MaxPoints);
    EXPECT_FALSE(s.DataSetIntact);
}

std::string acmText(const char* count, int points)
{
    std::string text = "ACM Instruments\r\n" + std::string(count) + "\r\n";
    for (int k = 1; k <= points; ++k) text += std::to_string(k) + "\r\n1\r\n-1\r\n";
    return text;
}

const RefusedCase kRefused[] = {
    // Stated counts the arrays cannot hold are refused, not read past 800.
    {"AcmCountAbove800", acmText("801", 801), NotRecognized("the point count 801 is not 0 to 800")},
    {"AcmNegativeCount", acmText("-6", 6), NotRecognized("the point count -6 is not 0 to 800")},
    {"AutolabCountAbove800", CrLfLines({"Procedure", "", "", "", "", "1000", "1 1 1"}),
     NotRecognized("the point count 1000 is not 0 to 800")},
    {"ResavedCountAbove800", CrLfLines({"RESAVED-ZZ", "", "", "", "", "", "65536", "1 1 1"}),
     NotRecognized("the point count 65536 is not 0 to 800")},
    {"Version8CountNotANumber", CrLfLines({"VERSION8.0", "six", "1"}),
     NotRecognized("line 2, field 1 is not a number")},
    {"Zplot2CountAbove800", CrLfLines({"ZPLOT2 ASCII", "", "", "", "", "  Data Points:                999"}),
     NotRecognized("the point count 999 is not 0 to 800")},
    // Neither a count nor the end of the comments, after which the rows would stand.
    {"Zplot2WithoutDataPointsLine", CrLfLines({"ZPLOT2 ASCII", "", "", "", "", "1\t0\t0\t0\t1\t-1"}),
     NotRecognized("neither a \"Data Points\" nor an \"End Comments\" line")},
    {"AutolabFieldNotANumber", CrLfLines({"Procedure", "", "", "", "", "2", "1 1 1", "2 2 x"}),
     NotRecognized("line 8, field 3 is not a number")},
    {"FourPoints", acmText("4", 4), NotRecognized("only 4 points read, at least 5 are needed")},
    {"ValueOverflowsToInfinity",
     CrLfLines(
         {"ACM Instruments", "5", "1", "1", "-1", "2", "1e999", "-1", "3", "1", "-1", "4", "1", "-1", "5", "1", "-1"}),
     NotRecognized("line 7, field 1 is not a number")},
    // A file shorter than its count gives frequency 0 for the missing points.
    {"Version6EndsEarly", CrLfLines({"VERSION6.0", "5", "p", "1", "2", "3", "", ""}), std::string(msg::ZeroFreq)},
    // Z' = Z'' = 0 would make the internal weight infinite.
    {"ZeroImpedance", acmText("5", 4) + "5\r\n0\r\n0\r\n",
     msg::DivisionByZeroAt(5, 5, "5 Hz", msg::PointZeroImpedance)},
    // A weight is one over a variance: a negative one would give a negative chi-square.
    {"NegativeRealWeight",
     CrLfLines({"RESAVED-ZZFuncW", "", "", "", "", "", "5", "1 1 -1 1 1", "2 1 -1 1 1", "3 1 -1 -0.5 1", "4 1 -1 1 1",
                "5 1 -1 1 1"}),
     std::string(msg::NegativeWeights)},
    {"NegativeImaginaryWeight",
     CrLfLines({"RESAVED-ZZFuncW", "", "", "", "", "", "5", "1 1 -1 1 1", "2 1 -1 1 1", "3 1 -1 1 1", "4 1 -1 1 1",
                "5 1 -1 1 -2"}),
     std::string(msg::NegativeWeights)},
};
INSTANTIATE_TEST_SUITE_P(Files, RefusedFileTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTest, AcmFileOf800PointsIsRead)
{
    ASSERT_TRUE(read(acmText("800", 800)).ok);
    EXPECT_EQ(s.NumPoints, 800);
    EXPECT_EQ(s.FreqData[800], 800.0);
}

TEST_F(ReadTest, FivePointsAreEnough)
{
    ASSERT_TRUE(read(acmText("5", 5)).ok);
    EXPECT_EQ(s.NumPoints, 5);
}

}  // namespace
}  // namespace norvane
