// Tests of the generic layout described by the settings and of the completion every read ends in:
// counts, dropped lines, zero frequencies, sorting, test range, time constants and weights.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "DataFileTestSupport.h"
#include "core/Messages.h"
#include "datafiles/SortByFrequency.h"

namespace norvane {
namespace {

using testing::CrLfLines;
using testing::NotRecognized;
using testing::ReadTest;

/// A generic file with the default layout: six header lines, the count, blank-separated points.
std::string genericText(const std::vector<std::string>& points, bool withCount = true)
{
    std::string text;
    for (int r = 1; r <= 6; ++r) text += "header line " + std::to_string(r) + " of a made-up generic file, long\r\n";
    // The count is taken from the vector, so it matches the rows written. Passing false goes
    // together with HasPointCount = false in the settings; otherwise the first point stands where
    // the count is expected.
    if (withCount) text += std::to_string(points.size()) + "\r\n";
    for (const std::string& p : points) text += p + "\r\n";
    return text;
}

// Builds rows of frequency, Z' and Z'' in ascending order, both end frequencies included. Seven
// points from 0.1 to 1e5 Hz span a ratio of 1e6, so each step is 1e6^(1/6) = 10. Z' is 100 + i and
// Z'' is -1 - i, so a stored value tells which row it came from.
std::vector<std::string> logSpacedPoints(int count, double fromHz, double toHz)
{
    std::vector<std::string> points;
    for (int i = 0; i < count; ++i) {
        // A single point would make the exponent 0/0, so it gets exponent 0 and lands on fromHz.
        const double f = fromHz * std::pow(toHz / fromHz, count > 1 ? double(i) / (count - 1) : 0.0);
        // std::to_string writes six decimals, which rounds away the error of pow: a computed
        // 0.99999999 becomes "1.000000". Tests that compare frequencies with exact bounds depend
        // on this. A frequency below about 5e-7 would be written as 0.
        points.push_back(std::to_string(f) + " " + std::to_string(100.0 + i) + " " + std::to_string(-1.0 - i));
    }
    return points;
}

TEST_F(ReadTest, GenericFileKeepsFiveHeaderLinesCutTo40Characters)
{
    const ReadOutcome out = read(genericText(logSpacedPoints(20, 1.0, 1e4)));
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.format, DataFormat::generic);
    EXPECT_EQ(s.NumPoints, 20);
    EXPECT_EQ(s.FileInfo[1], "header line 1 of a made-up generic file,");
    EXPECT_EQ(s.FileInfo[5], "header line 5 of a made-up generic file,");
    // Entry 0 is not a header line of the file, and the sixth header line is kept nowhere.
    EXPECT_EQ(s.FileInfo[0], "KRA-KRO-ZZ");
}

TEST_F(ReadTest, WithoutCountLineAtMost800PointsAreRead)
{
    s.SystemSettings.HasPointCount = false;
    // Without a stated count there is nothing to refuse: reading stops at point 800, the last 100
    // rows are ignored and the read still succeeds.
    ASSERT_TRUE(read(genericText(logSpacedPoints(900, 1.0, 1e5), false)).ok);
    EXPECT_EQ(s.NumPoints, 800);
}

TEST_F(ReadTest, CountAbove800IsRefused)
{
    const std::vector<std::string> points = logSpacedPoints(801, 1.0, 1e5);
    // The generic layout refuses the count; read as plain columns the rows are still too many.
    EXPECT_EQ(read(genericText(points)).error,
              NotRecognized("the spectrum holds more than 800 points, at most 800 can be read"));
    // Even a refused read must leave a count that the arrays can hold, because loops elsewhere run
    // up to NumPoints.
    EXPECT_LE(s.NumPoints, MaxPoints);
    // The same rows without the last one state a count of exactly 800, the highest accepted.
    ASSERT_TRUE(read(genericText({points.begin(), points.end() - 1})).ok);
    EXPECT_EQ(s.NumPoints, 800);
}

TEST_F(ReadTest, TrailingEmptyLinesGiveNoExtraPoint)
{
    s.SystemSettings.HasPointCount = false;
    // The tail is an empty line, a line of blanks and another empty line. Taken as points they
    // would have frequency 0 and the whole file would be refused.
    ASSERT_TRUE(read(genericText(logSpacedPoints(6, 1.0, 1e3), false) + "\r\n  \r\n\r\n").ok);
    EXPECT_EQ(s.NumPoints, 6);
}

TEST_F(ReadTest, CountLineReadAsDataWhenTheSettingsSayThereIsNone)
{
    s.SystemSettings.HasPointCount = false;
    // The count 6 becomes a frequency and the points shift: the layout must match the settings.
    ASSERT_TRUE(read(genericText(logSpacedPoints(6, 1.0, 1e3))).ok);
    EXPECT_EQ(s.NumPoints, 6);
    // Read with the right layout, the lowest frequency carries Z' = 100, so any other value shows
    // the shift. Seven lines follow the header, yet six points come out.
    EXPECT_NE(s.ZReData[1], 100.0);
}

TEST_F(ReadTest, CommasAreNoSeparatorForBlankSeparatedFilesButTheColumnReaderTakesThem)
{
    // The blank-separated layout cannot read them; the reader of headerless columns can.
    const ReadOutcome out = read(genericText({"1,2,-3", "2,2,-3", "3,2,-3", "4,2,-3", "5,2,-3"}));
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.format, DataFormat::columns);
    EXPECT_EQ(s.NumPoints, 5);
    EXPECT_EQ(s.ZImData[5], -3.0);
}

TEST_F(ReadTest, DelimitedLinesThatFailAreDroppedWithAWarning)
{
    s.SystemSettings.SpaceDelimited = false;
    s.SystemSettings.HasPointCount = false;
    // The text below starts with data at once; with header lines set, good rows would be skipped.
    s.SystemSettings.HeaderLines = 0;
    // Semicolon, comma and tab each separate fields here, but a blank does not. Of the seven lines
    // "1e3 5 -7" and "x;1;1" fail, which leaves five points, just enough for the file to be
    // accepted.
    const std::string text =
        CrLfLines({"1e3;5;-7", "1e3 5 -7", "2e3,5,-6", "3e3\t5\t-5", "x;1;1", "4e3;5;-4", "5e3;5;-3"});
    ASSERT_TRUE(read(text).ok);
    EXPECT_EQ(s.NumPoints, 5);
    // One warning for each dropped line. Despite its wording no zero is stored, or the zero
    // frequency check would refuse the file.
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>(2, std::string(msg::ValueSetToZero)));
    EXPECT_EQ(s.FreqData[1], 1e3);
    EXPECT_EQ(s.ZImData[1], -7.0);
}

struct ZeroFrequencyCase {
    // Used as the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    int zeroLine;  // 1-based data line holding frequency 0
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ZeroFrequencyCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << static_cast<long long>(c.zeroLine) << "}";
}

class ZeroFrequencyTest : public ReadTest, public ::testing::WithParamInterface<ZeroFrequencyCase> {};

// A written point at 0 Hz is refused wherever it stands, on the last line too; only blanks after
// the last point give no point.
TEST_P(ZeroFrequencyTest, RefusedOnAnyLine)
{
    std::vector<std::string> points = logSpacedPoints(7, 1.0, 1e3);
    // zeroLine counts from 1 and the vector from 0. The row still has three valid numbers, so only
    // its frequency can be the cause of the refusal.
    points[GetParam().zeroLine - 1] = "0 100 -1";
    s.SystemSettings.HasPointCount = false;
    // The blank lines follow the points in every case. For zeroLine 7 this shows that a written
    // zero on the last line is not dropped along with the blanks behind it.
    const ReadOutcome out = read(genericText(points, false) + "  \r\n\r\n");
    EXPECT_FALSE(out.ok);
    // The points are counted before their frequencies are checked, so the count stays at 7
    // although the read fails.
    EXPECT_EQ(s.NumPoints, 7);
    EXPECT_EQ(out.error, msg::ZeroFreq);
    EXPECT_FALSE(tp.commands.isEnabled(UiItem::KKTransform1, true));
    EXPECT_FALSE(tp.commands.isEnabled(UiItem::Graphics1, true));
    // The read got past the count check: DataDir already points to the file's folder.
    EXPECT_EQ(s.SystemSettings.DataDir, "/data/");
}

const ZeroFrequencyCase kZeroFrequency[] = {{"First", 1}, {"Inside", 4}, {"Last", 7}};
INSTANTIATE_TEST_SUITE_P(Lines, ZeroFrequencyTest, ::testing::ValuesIn(kZeroFrequency),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTest, DescendingFileIsStoredAscendingAndEqualFrequenciesKeepTheirOrder)
{
    // The Z' values 31, 32 and 33 mark the file order of the three points at 300 Hz. Merely
    // reversing the file would give 33, 32, 31, so only a stable sort passes.
    ASSERT_TRUE(read(genericText({"500 5 -5", "400 4 -4", "300 31 -3", "300 32 -3", "300 33 -3", "100 1 -1"})).ok);
    // The expected arrays start at 0 while the state's arrays start at 1, hence the i - 1 below.
    const double freq[] = {100, 300, 300, 300, 400, 500};
    const double re[] = {1, 31, 32, 33, 4, 5};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(s.FreqData[i], freq[i - 1]);
        EXPECT_EQ(s.ZReData[i], re[i - 1]);
        // The weights travel with their points.
        EXPECT_DOUBLE_EQ(s.WeightRe[i], 1.0 / (re[i - 1] * re[i - 1] + s.ZImData[i] * s.ZImData[i]));
    }
}

// The four arrays other than FreqData are filled with the original index, so after sorting each
// entry tells where its point came from.
TEST(SortByFrequencyTest, MovesAllFiveArraysTogetherAndIsStable)
{
    auto state = std::make_unique<SharedState>();
    SharedState& s = *state;
    const double freq[] = {3, 1, 2, 1, 3};
    for (int i = 1; i <= 5; ++i) {
        s.FreqData[i] = freq[i - 1];
        s.ZReData[i] = s.ZImData[i] = s.WeightRe[i] = s.WeightIm[i] = i;
    }
    // The value is smaller than all five frequencies, so a sort running one entry too far would
    // move it to the front.
    s.FreqData[6] = 0.5;  // beyond the count: stays put
    SortByFrequency(s, 5);
    // Frequencies 3, 1, 2, 1, 3 sort to 1, 1, 2, 3, 3. The equal ones keep their order, so the
    // points come from positions 2 and 4, then 3, then 1 and 5.
    const double order[] = {2, 4, 3, 1, 5};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(s.ZReData[i], order[i - 1]);
        EXPECT_EQ(s.ZImData[i], order[i - 1]);
        EXPECT_EQ(s.WeightRe[i], order[i - 1]);
        EXPECT_EQ(s.WeightIm[i], order[i - 1]);
        EXPECT_EQ(s.FreqData[i], freq[static_cast<int>(order[i - 1]) - 1]);
    }
    EXPECT_EQ(s.FreqData[6], 0.5);
}

TEST_F(ReadTest, FourPointsAreRefusedAndFiveAccepted)
{
    EXPECT_EQ(read(genericText(logSpacedPoints(4, 1.0, 1e3))).error,
              NotRecognized("only 4 data lines fit the layout of File properties, at least 5 are needed"));
    EXPECT_TRUE(read(genericText(logSpacedPoints(5, 1.0, 1e3))).ok);
}

TEST_F(ReadTest, LowerCaseSignatureIsReadAsGeneric)
{
    std::string text = genericText(logSpacedPoints(5, 1.0, 1e3));
    // Only the text before the first line end is replaced, so the layout still has six header
    // lines. The signature in capitals selects the zplot2 reader; the match is case-sensitive.
    text.replace(0, text.find('\r'), "zplot2 ascii");
    const ReadOutcome out = read(text);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.format, DataFormat::generic);
    EXPECT_EQ(s.FileInfo[1], "zplot2 ascii");
}

TEST_F(ReadTest, SixDecadesWithSevenPerDecadeGive43TimeConstants)
{
    ASSERT_TRUE(read(genericText(logSpacedPoints(30, 0.1, 1e5))).ok);
    // From 0.1 Hz to 1e5 Hz are six decades: 6 * 7 + 1 = 43, the one extra because both ends get a
    // time constant.
    EXPECT_EQ(s.NumTau, 43);
    EXPECT_EQ(s.FitFirst, 1);
    EXPECT_EQ(s.FitLast, 30);
}

TEST_F(ReadTest, FixedBoundsSelectTheTestRangeButNotTheDataRange)
{
    s.FreqMinFixed = s.FreqMaxFixed = true;
    s.FixedFreqMin = 1.0;
    s.FixedFreqMax = 1e4;
    // Seven points a decade apart from 0.1 Hz to 100 kHz.
    ASSERT_TRUE(read(genericText(logSpacedPoints(7, 0.1, 1e5))).ok);
    // Both bounds are inclusive: 1 Hz is point 2 and 1e4 Hz is point 6. FreqMin and FreqMax still
    // describe the whole data set.
    EXPECT_EQ(s.FitFirst, 2);
    EXPECT_EQ(s.FitLast, 6);
    EXPECT_DOUBLE_EQ(s.FreqMin, 0.1);
    EXPECT_DOUBLE_EQ(s.DataFreqMin, 0.1);
    EXPECT_DOUBLE_EQ(s.FreqMax, 1e5);
    EXPECT_DOUBLE_EQ(s.DataFreqMax, 1e5);
}

TEST_F(ReadTest, FixedBoundsBeyondTheDataStopAtTheEnds)
{
    s.FreqMinFixed = s.FreqMaxFixed = true;
    s.FixedFreqMin = 1e9;
    s.FixedFreqMax = 1e-9;
    ASSERT_TRUE(read(genericText(logSpacedPoints(7, 0.1, 1e5))).ok);
    // The lower bound lies above all data and stops at the last point; the upper bound lies below
    // and stops at the first. The read succeeds with FitFirst 7 and FitLast 1, so code using the
    // range cannot assume that FitFirst <= FitLast.
    EXPECT_EQ(s.FitFirst, 7);
    EXPECT_EQ(s.FitLast, 1);
}

struct WeightCase {
    TWeightMode mode;
    // What follows the frequency on the row. It must begin with a blank, since the row number is
    // put directly in front of it: "1" + " 3 -4 9 9".
    const char* line;
    double weightRe;
    double weightIm;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const WeightCase& c, std::ostream* os)
{
    *os << "{" << static_cast<int>(c.mode) << ", " << ::testing::PrintToString(std::string(c.line ? c.line : ""))
        << ", " << c.weightRe << ", " << c.weightIm << "}";
}

class GenericWeightTest : public ReadTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(GenericWeightTest, WeightsFollowTheWeightMode)
{
    s.SystemSettings.WeightMode = GetParam().mode;
    std::vector<std::string> points(5, GetParam().line);
    for (int i = 0; i < 5; ++i) points[i] = std::to_string(i + 1) + points[i];
    ASSERT_TRUE(read(genericText(points)).ok);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_DOUBLE_EQ(s.WeightRe[i], GetParam().weightRe);
        EXPECT_DOUBLE_EQ(s.WeightIm[i], GetParam().weightIm);
    }
    // The generic reader uses the mode but does not change it, unlike some instrument readers.
    EXPECT_EQ(s.SystemSettings.WeightMode, GetParam().mode);
}

// The internal weight is 1 / (3^2 + 4^2) = 1/25 and ignores the extra columns. A single weight
// takes column four for both parts and ignores the 9 after it; separate weights take columns four
// and five.
const WeightCase kWeights[] = {
    {TWeightMode::wfInternal, " 3 -4 9 9", 1.0 / 25.0, 1.0 / 25.0},
    {TWeightMode::wfSingle, " 3 -4 0.5 9", 0.5, 0.5},
    {TWeightMode::wfRealImag, " 3 -4 0.5 0.25", 0.5, 0.25},
};
INSTANTIATE_TEST_SUITE_P(Modes, GenericWeightTest, ::testing::ValuesIn(kWeights));

TEST_F(ReadTest, WeightModeSetByAFormatStaysForTheNextGenericFile)
{
    s.SystemSettings.WeightMode = TWeightMode::wfRealImag;
    // The Autolab layout carries no weights, so its reader switches the mode to internal, and that
    // outlives the read.
    ASSERT_TRUE(readFixture("autolab.P01").ok);
    EXPECT_EQ(s.SystemSettings.WeightMode, TWeightMode::wfInternal);
    // Three columns are enough now, and the weights are 1 / |Z|^2.
    ASSERT_TRUE(read(genericText({"1 3 -4", "2 3 -4", "3 3 -4", "4 3 -4", "5 3 -4"})).ok);
    EXPECT_DOUBLE_EQ(s.WeightRe[1], 0.04);
}

struct DivisionCase {
    const char* name;
    TRepresentation format;
    const char* badPoint;
    std::string_view what;  // said of the point
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const DivisionCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<int>(c.format)
        << ", " << ::testing::PrintToString(std::string(c.badPoint ? c.badPoint : "")) << "}";
}

class DivisionByZeroTest : public ReadTest, public ::testing::WithParamInterface<DivisionCase> {};

TEST_P(DivisionByZeroTest, RefusesTheFileInsteadOfStoringInfinities)
{
    s.SystemSettings.FileFormat = GetParam().format;
    // A good read comes first, so that the checks below show the flag and the commands being taken
    // back rather than never set.
    ASSERT_TRUE(read(genericText(logSpacedPoints(5, 1.0, 1e3))).ok);
    ASSERT_TRUE(s.DataSetIntact);
    tp.messages.warnings.clear();

    std::vector<std::string> points = logSpacedPoints(5, 1.0, 1e3);
    // The rows stand at about 1, 5.6, 31.6, 178 and 1000 Hz. Replacing the third with 50 Hz keeps
    // it third after sorting, as the expected message says.
    points[2] = GetParam().badPoint;
    const ReadOutcome out = read(genericText(points));
    EXPECT_FALSE(out.ok);
    // The third point by rising frequency, at 50 Hz, is named.
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{msg::DivisionByZeroAt(3, 5, "50 Hz", GetParam().what)});
    EXPECT_FALSE(s.DataSetIntact);
    EXPECT_FALSE(tp.commands.isEnabled(UiItem::SpeedButton2, true));
    EXPECT_FALSE(tp.commands.isEnabled(UiItem::KKTransform1, true));
    for (int i = 1; i <= s.NumPoints; ++i) {
        EXPECT_TRUE(std::isfinite(s.ZReData[i]) && std::isfinite(s.ZImData[i])) << i;
        EXPECT_TRUE(std::isfinite(s.WeightRe[i]) && std::isfinite(s.WeightIm[i])) << i;
    }
}

// Admittance and capacitance must be inverted to give an impedance, so a zero fails in the
// conversion. An impedance is stored as it is, and a zero fails only when the weight 1 / |Z|^2 is
// formed; hence the different messages.
const DivisionCase kDivisions[] = {
    {"AdmittanceZero", TRepresentation::repAdmittance, "50 0 0", msg::PointNotConvertible},
    {"ImpedanceZeroWeight", TRepresentation::repImpedance, "50 0 0", msg::PointZeroImpedance},
    // |Z|^2 of 1e-200 underflows even in extended precision's reciprocal as a double.
    {"ImpedanceTinyWeight", TRepresentation::repImpedance, "50 1e-200 1e-200", msg::PointTinyImpedance},
    {"CapacitanceZero", TRepresentation::repCapacitance, "50 0 0", msg::PointNotConvertible},
};
INSTANTIATE_TEST_SUITE_P(Points, DivisionByZeroTest, ::testing::ValuesIn(kDivisions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTest, DelimitedValueOverflowingToInfinityIsNeverStored)
{
    s.SystemSettings.SpaceDelimited = false;
    // 1e999 is beyond the largest double, about 1.8e308. There are six rows so that dropping this
    // one leaves five, still enough for an accepted file.
    const ReadOutcome out = read(genericText({"1;1;-1", "2;1;-1", "3;1e999;-1", "4;1;-1", "5;1;-1", "6;1;-1"}));
    // Whether the field fails (line dropped) or converts to infinity (file refused), no infinity remains.
    if (out.ok) {
        EXPECT_EQ(s.NumPoints, 5);
    } else {
        EXPECT_EQ(out.error, msg::FileNotRecognized);
    }
    for (int i = 1; i <= s.NumPoints; ++i) EXPECT_TRUE(std::isfinite(s.ZReData[i])) << i;
}

TEST_F(ReadTest, HugeHeaderCountEndsAtTheEndOfTheFile)
{
    // The value still fits a 32-bit int. Skipping header lines has to stop when the text runs out,
    // not when the count is reached.
    s.SystemSettings.HeaderLines = 2000000000;
    // Everything is header to the generic layout; the rows still read as plain columns.
    const ReadOutcome out = read(genericText(logSpacedPoints(5, 1.0, 1e3)));
    EXPECT_EQ(out.format, DataFormat::columns);
    EXPECT_TRUE(out.ok) << out.error;
}

}  // namespace
}  // namespace norvane
