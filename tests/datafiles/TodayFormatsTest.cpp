// Tests of the readers of today's instrument and program formats on small made-up files: each
// variant a real file of the kind may have, each reason a refused file gives, and files of several
// spectra. Points are checked as stored: ascending frequency, Z'' negative for capacitive behaviour.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DataFileTestSupport.h"
#include "core/Messages.h"

namespace norvane {
namespace {

using testing::NotRecognized;
using testing::ReadTest;

// Runs small made-up texts through the file reader and compares the stored spectrum, or the reason
// for refusal, with what is expected. The builders below write the texts, kToday pairs each text
// with its expected outcome, and the one body of TodayFormatTest checks every row of that table.
// The tests after it set the generic layout in the shared settings, or look at warnings and
// description lines, through `read`. Points are stored from index 1 in ascending frequency, so the
// first expected point is usually the last row of a text that sweeps downward.
struct Point {
    double f, re, im;
};

// The rows of kToday fill this by position, so a new field belongs at the end with a default
// value; put anywhere else it would shift the values of the existing rows.
struct TodayCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores, as GoogleTest demands.
    const char* name;
    // A std::string and not a C string, because the UTF-16 and binary texts hold zero bytes at
    // which a C string would end.
    std::string text;
    // Checked for refused files too: a file with a known signature is refused under its own
    // format, one that no reader places under generic.
    DataFormat format;
    // Counts the points of the spectrum asked for, not of the whole file.
    int points;  // 0 when refused
    // The point stored at index 1, which is the lowest frequency whatever the order of the rows in
    // the text.
    Point first;
    Point last;
    // Empty when the file must be read. Otherwise the full text of the refusal, and the point
    // fields are not looked at.
    std::string error = {};
    int spectrum = 1;  // the one asked for
    // The spectra found in the whole file, whichever of them is asked for.
    int spectrumCount = 1;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TodayCase. A failure then shows the case's name and not the raw bytes of the struct.
void PrintTo(const TodayCase& c, std::ostream* os)
{
    *os << c.name;
}

class TodayFormatTest : public ReadTest, public ::testing::WithParamInterface<TodayCase> {};

// One body for accepted and refused files. Format and error are compared first; a refused file
// ends there, and an accepted one goes on to the counts, the two end points, the description line
// and the weight.
TEST_P(TodayFormatTest, ReadsThePointsOrSaysWhy)
{
    const TodayCase& c = GetParam();
    // A marker that an accepted read must replace; if it were still there at the end, lines of the
    // former file would be shown with the new data.
    s.FileInfo[4] = "from the file read before";
    // Calls OpenDataText itself, since the case chooses which spectrum to ask for.
    const ReadOutcome out = OpenDataText(s, tp.platform, form1, "/data/today.txt", c.text,
                                         OpenOptions{.writeSettings = false, .spectrum = c.spectrum});
    // Compared as names so that a failure prints readable formats.
    EXPECT_EQ(FormatName(out.format), FormatName(c.format));
    EXPECT_EQ(out.error, c.error);
    if (!c.error.empty()) {
        // Stops the test here if there is no warning, as back() on an empty vector is undefined.
        // The last warning must be the same text as the returned error.
        ASSERT_FALSE(tp.messages.warnings.empty());
        EXPECT_EQ(tp.messages.warnings.back(), c.error);
        return;
    }
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.spectrumCount, c.spectrumCount);
    EXPECT_EQ(out.spectrum, c.spectrum);
    // Fatal on a mismatch, because NumPoints is used below as the index of the last point.
    ASSERT_EQ(s.NumPoints, c.points);
    // The tolerance is relative, 1e-12 of the expected value, so an expected value of 0 would have
    // to be met exactly. The texts must therefore carry enough digits.
    const auto expectPoint = [&](int i, const Point& p) {
        EXPECT_NEAR(s.FreqData[i], p.f, 1e-12 * std::abs(p.f)) << i;
        EXPECT_NEAR(s.ZReData[i], p.re, 1e-12 * std::abs(p.re)) << i;
        EXPECT_NEAR(s.ZImData[i], p.im, 1e-12 * std::abs(p.im)) << i;
    };
    // Checking both ends also checks the order: a sweep stored downward would have its highest
    // frequency at index 1.
    expectPoint(1, c.first);
    expectPoint(s.NumPoints, c.last);
    EXPECT_NE(s.FileInfo[4], "from the file read before");
    // The internal weights, whatever the settings say for generic files.
    const double internal = 1.0 / (c.first.re * c.first.re + c.first.im * c.first.im);
    // The expected weight is 1/|Z|^2 of the first stored point. For 300 - 30i that is 1 / (90000 +
    // 900), about 1.1001e-5.
    EXPECT_NEAR(s.WeightRe[1], internal, 1e-12 * internal);
}

/// Lines joined with "\n".
std::string lines(std::initializer_list<std::string_view> parts)
{
    std::string text;
    // The last part gets its line end too, so the text never stops in the middle of a line.
    for (std::string_view p : parts) text.append(p).append("\n");
    return text;
}

// Two cycles without a header count, with decimal commas and with the columns out of the usual
// order. The heading says -Im(Z), so the row "1, 2,5, 1000, 100" must be stored as 1000 Hz, 100,
// -2.5. Cycle 2 has each impedance value raised by 1, which shows which cycle was read. The
// surface line ends in a single-byte superscript two, used by the test of description lines.
const std::string kEcLabCycles = lines({
    "EC-Lab ASCII FILE",
    "",
    "Potentio Electrochemical Impedance Spectroscopy",
    "Electrode surface area : 1 cm\xB2",
    "cycle number\t-Im(Z)/Ohm\tfreq/Hz\tRe(Z)/Ohm",
    "1\t2,5\t1000\t100",
    "1\t5\t100\t110",
    "1\t10\t10\t150",
    "1\t20\t1\t200",
    "1\t30\t0,1\t300",
    "2\t3\t1000\t101",
    "2\t6\t100\t111",
    "2\t11\t10\t151",
    "2\t21\t1\t201",
    "2\t31\t0,1\t301",
});

// A table of five rows from 10 kHz down to 1 Hz, with Z' = 100 + k + shift and Z'' = -10 (k + 1).
// With a shift of 0.5 the last row is 1 Hz, 104.5, -50 and the first 10000 Hz, 100.5, -10.
std::string gamryTable(double shift)
{
    // Heading, units and rows all begin with a tab, so the first field of each is empty and the
    // names line up with the values.
    std::string t = "ZCURVE\tTABLE\n\tPt\tTime\tFreq\tZreal\tZimag\tZmod\n\t#\ts\tHz\tohm\tohm\tohm\n";
    for (int k = 0; k < 5; ++k) {
        const double f = std::pow(10.0, 4 - k);
        // std::to_string writes six decimals, enough for these values; a finer shift would be
        // lost. The Zmod column is a constant 1 that does not match the other two, so a reader
        // that used it would fail the check of the points.
        t += "\t" + std::to_string(k) + "\t1\t" + std::to_string(f) + "\t" + std::to_string(100 + k + shift) + "\t-" +
            std::to_string(10 * (k + 1)) + "\t1\n";
    }
    return t;
}

// An open-circuit table stands before the first impedance table and another record between the
// two, yet the count of spectra must be 2. The second literal is wrapped in std::string because
// two character literals cannot be joined with +.
const std::string kGamryTwo = "EXPLAIN\nTAG\tEISPOT\nTITLE\tLABEL\tTwo runs\tTest &Identifier\n" +
    std::string("OCVCURVE\tTABLE\t2\n\tPt\tT\tVf\n\t#\ts\tV\n\t0\t0\t0,1\n\t1\t1\t0,1\n") + gamryTable(0) +
    "EXPERIMENTABORTED\tLABEL\tno\n" + gamryTable(0.5);

// The value lists are told apart by their unit type. ZIm holds positive numbers for capacitive
// behaviour, so 2.5 in the text must be stored as -2.5.
const std::string kPalmsens =
    R"({"Type":"PalmSens.DataFiles.SessionFile","Measurements":[{"Title":"cell",)"
    R"("EISDataList":[{"Title":"a","DataSet":{"Values":[)"
    R"({"Unit":{"Type":"PalmSens.Units.Hertz"},"DataValues":[{"V":1000},{"V":100},{"V":10},{"V":1},{"V":0.1}]},)"
    R"({"Unit":{"Type":"PalmSens.Units.ZRe"},"DataValues":[{"V":100},{"V":110},{"V":150},{"V":200},{"V":300}]},)"
    R"({"Unit":{"Type":"PalmSens.Units.ZIm"},"DataValues":[{"V":2.5},{"V":5},{"V":10},{"V":20},{"V":30}]})"
    R"(]}}]}]})";

// The two literals of the Definition line have no comma between them, so they form one line; a
// comma there would split the column names over two lines. Here Z Imag already carries its sign.
const std::string kVersa = lines({
    "<Application>",
    "Name=VersaStudio",
    "Version=2.0",
    "</Application>",
    "<Segment1>",
    "Definition=Segment #, Point #, "
    "Frequency(Hz), Z Real, Z Imag",
    "0,0,1000,100,-2.5",
    "0,1,100,110,-5",
    "0,2,10,150,-10",
    "0,3,1,200,-20",
    "0,4,0.1,300,-30",
    "</Segment1>",
});

// The columns are Z', Z'' and frequency, in that order. The 3 and the 5 under primary_data agree
// with the columns and rows that follow, so the 5 must change with the loop below.
std::string iviumBlock(double shift)
{
    std::string t = "primary_data\n3\n5\n";
    const double f[] = {1000, 100, 10, 1, 0.1};
    const double re[] = {100, 110, 150, 200, 300};
    const double im[] = {-2.5, -5, -10, -20, -30};
    for (int k = 0; k < 5; ++k)
        t += std::to_string(re[k] + shift) + "  " + std::to_string(im[k]) + "\t" + std::to_string(f[k]) + "\n";
    return t;
}

// Control bytes stand ahead of the title, and the line ends are mixed: CR LF around the blocks, LF
// inside them. The second block's Z' is 1 higher, so spectrum 2 runs from 301 at 0.1 Hz to 101 at
// 1 kHz.
const std::string kIviumTwo =
    "\x01\x02\r\nTitle=two\r\n[Dataset]\r\n" + iviumBlock(0) + "[Dataset]\r\n" + iviumBlock(1);

/// ASCII text as UTF-16 little-endian with its byte-order mark, as spreadsheets save "Unicode text".
std::string utf16le(std::string_view ascii)
{
    std::string out = "\xFF\xFE";
    // Low byte first, then a zero: 'f' becomes 0x66 0x00. The initializer list keeps the zero
    // byte, which a literal passed as a C string would lose. Padding with zero is right for ASCII
    // input only.
    for (char c : ascii) out.append({c, '\0'});
    return out;
}

/// The five points of the made-up sweep, 1 kHz down to 0.1 Hz, Z' shifted by `shift`.
constexpr double kSweepF[] = {1000, 100, 10, 1, 0.1};
// Runs in step with kSweepF, one index for all three arrays; the loops over them count to a fixed
// 5.
constexpr double kSweepRe[] = {100, 110, 150, 200, 300};
constexpr double kSweepIm[] = {-2.5, -5, -10, -20, -30};

/// `count` sweeps under `heading`, each row written by `row(sweep, f, re, im)`; the sweeps run
/// downward, or upward too when `alternate` (every second sweep reversed).
std::string sweeps(std::string heading, int count, const std::function<std::string(int, double, double, double)>& row,
                   bool alternate = false)
{
    // An empty heading adds no line at all, so the result can be appended to other text or serve
    // as a file without heading.
    std::string text = heading.empty() ? std::string() : heading + "\n";
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < 5; ++i) {
            // In every second sweep the index is mirrored: for k = 1, i = 0 gives p = 4, so that
            // sweep starts at 0.1 Hz, where the one before it ended.
            const int p = alternate && k % 2 == 1 ? 4 - i : i;
            // Sweep k has its Z' raised by k, which is how a case tells the sweeps apart: at 0.1
            // Hz the second gives 301, the third 302.
            text += row(k, kSweepF[p], kSweepRe[p] + k, kSweepIm[p]) + "\n";
        }
    return text;
}

// 17 significant digits bring a double back unchanged from text. The fixed six decimals of
// std::to_string would miss the tolerance of 1e-12 for frequencies such as those of tenSweepF.
std::string num(double x)
{
    // The longest such number, with sign, point, 17 digits and a three-digit exponent, takes 24
    // characters and the closing zero.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

/// A row of frequency, Z', Z'' separated by `sep`, with `more` after them.
std::function<std::string(int, double, double, double)> plainRow(std::string sep, bool withCycle = false)
{
    // Captures by value, as the returned function outlives this call and its parameters.
    return [sep, withCycle](int k, double f, double re, double im) {
        // The cycle number starts at 1 although the sweeps count from 0.
        return num(f) + sep + num(re) + sep + num(im) + (withCycle ? sep + std::to_string(k + 1) : std::string());
    };
}

// Two sweeps, the second running upward, so both rows at the border are at 0.1 Hz. Equal
// frequencies alone would keep these rows in one sweep; the 5 points expected of spectrum 2 come
// out only if the named column sets the border.
std::string cycleNamed(const char* name)
{
    return sweeps(std::string("freq\tZre\tZim\t") + name, 2, plainRow("\t", true), true);
}

/// Ten sweeps of 89 points from 100 kHz down to 0.1 Hz, 890 rows in all.
double tenSweepF(int p)
{
    // 88 equal steps on a logarithmic scale over six decades: p = 0 gives 1e5 Hz, p = 88 gives 0.1
    // Hz. The text and the expected points both use it, so they cannot drift apart.
    return 1e5 * std::pow(10.0, -6.0 * p / 88.0);
}
std::string tenSweeps()
{
    std::string text = "Frequency (Hz),Z' (Ohm),Z'' (Ohm)\n";
    // Z' is 100 + p + k and Z'' is -1 - p. For the tenth sweep, k = 9, the end points are 197, -89
    // at p = 88 and 109, -1 at p = 0, as its case expects.
    for (int k = 0; k < 10; ++k)
        for (int p = 0; p < 89; ++p) text += num(tenSweepF(p)) + "," + num(100.0 + p + k) + "," + num(-1.0 - p) + "\n";
    return text;
}

/// A PalmSens data set of the made-up sweep, keys in the case of `key`.
std::string psDataSet(double shift, const std::function<std::string(const char*)>& key)
{
    // Writes one list of values as sign * v + add. ZIm uses the sign -1 because these files hold
    // it positive, so -2.5 is written as 2.5; the shift goes to ZRe alone.
    const auto values = [&](const char* unit, const double* v, double sign, double add) {
        // The keys pass through `key`, but the unit's type name keeps its spelling, so a case
        // varies nothing except the keys.
        std::string t = "{\"" + key("Unit") + "\":{\"" + key("Type") + "\":\"PalmSens.Units." + unit + "\"},\"" +
            key("DataValues") + "\":[";
        for (int i = 0; i < 5; ++i)
            t += (i ? "," : "") + std::string("{\"") + key("V") + "\":" + num(sign * v[i] + add) + "}";
        return t + "]}";
    };
    return "{\"" + key("Values") + "\":[" + values("Hertz", kSweepF, 1, 0) + "," + values("ZRe", kSweepRe, 1, shift) +
        "," + values("ZIm", kSweepIm, -1, 0) + "]}";
}
std::string asWritten(const char* k)
{
    return k;
}
std::string lowerCase(const char* k)
{
    std::string t(k);
    // The cast to unsigned char is needed, as std::tolower is undefined for negative values other
    // than EOF.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}
// Opens the outer object and ends in a comma, so what is appended must begin with a member and
// close the brace.
const std::string kPsHead = R"({"Type":"PalmSens.DataFiles.SessionFile",)";

// The same spectrum in many delimited spellings: frequency 0.1 Hz to 1 kHz.
constexpr Point kLow{0.1, 300, -30};
// The pair holds values as stored: the units are Hz and ohm, and Z'' is negative even where the
// text writes -Z'' or kilo units.
constexpr Point kHigh{1000, 100, -2.5};

// The order is name, text, format, points, first, last, error, spectrum, count; an empty {} before
// "2, 2" is the empty error. The texts above must stay defined above, since globals of one source
// file are initialised in order. Expected values follow by hand: 0.1 and -0.0025 kOhm at 1 kHz
// give kHigh, and a magnitude of 100.03124511874 at -1.432 degrees gives 100 and -2.5. The binary
// text passes its length because it holds zero bytes, and its literal is split so that the hex
// escape does not swallow the letters after it.
const TodayCase kToday[] = {
    {"EcLabWithoutHeaderCountAndCycles", kEcLabCycles, DataFormat::biologic, 5, kLow, kHigh, {}, 1, 2},
    {"EcLabSecondCycle", kEcLabCycles, DataFormat::biologic, 5, {0.1, 301, -31}, {1000, 101, -3}, {}, 2, 2},
    {"GamrySecondOfTwoTables", kGamryTwo, DataFormat::gamry, 5, {1, 104.5, -50}, {10000, 100.5, -10}, {}, 2, 2},
    {"GamryWithoutImpedanceTable",
     "EXPLAIN\nTAG\tEISPOT\nOCVCURVE\tTABLE\t2\n\tPt\tT\tVf\n\t#\ts\tV\n\t0\t0\t1\n",
     DataFormat::gamry,
     0,
     {},
     {},
     NotRecognized("no impedance table (ZCURVE TABLE) in the file")},
    {"PalmsensUtf8WithoutByteOrderMark", kPalmsens, DataFormat::palmsens, 5, kLow, kHigh},
    {"PalmsensPrettyPrinted", "{\n  \"Type\" : \"PalmSens.DataFiles.SessionFile\",\n" + kPalmsens.substr(1),
     DataFormat::palmsens, 5, kLow, kHigh},
    {"VersaStudioSegment", kVersa, DataFormat::versastudio, 5, kLow, kHigh},
    {"IviumSecondBlock", kIviumTwo, DataFormat::ivium, 5, {0.1, 301, -30}, {1000, 101, -2.5}, {}, 2, 2},
    {"SemicolonsDecimalCommasUnits",
     lines({"Frequency (Hz);Z' (Ohm);-Z'' (Ohm)", "1000;100;2,5", "100;110;5", "10;150;10", "1;200;20", "0,1;300;30"}),
     DataFormat::delimited, 5, kLow, kHigh},
    {"KiloUnitsInBrackets",
     lines({"Freq [kHz], Re(Z) [kOhm], Im(Z) [kOhm]", "1, 0.1, -0.0025", "0.1, 0.11, -0.005", "0.01, 0.15, -0.01",
            "0.001, 0.2, -0.02", "0.0001, 0.3, -0.03"}),
     DataFormat::delimited, 5, kLow, kHigh},
    {"MagnitudeAndPhaseInDegrees",
     lines({"f |Z| Phase", "1000 100.03124511874 -1.4320961841646", "100 110.11357772772 -2.6025622024998",
            "10 150.33296378373 -3.8140748342903", "1 200.99751242242 -5.7105931374996",
            "0.1 301.49626863363 -5.7105931374996"}),
     DataFormat::delimited,
     5,
     kLow,
     {1000, 100, -2.5}},
    {"BlankSeparatedDecimalCommasWithoutHeading",
     lines({"1000 100 -2,5", "100 110 -5", "10 150 -10", "1 200 -20", "0,1 300 -30"}), DataFormat::columns, 5, kLow,
     kHigh},
    {"CrCrLfAndByteOrderMark",
     "\xEF\xBB\xBFZre\tZim\tfreq\r\r\n100\t-2.5\t1000\r\r\n110\t-5\t100\r\r\n150\t-10\t10\r\r\n"
     "200\t-20\t1\r\r\n300\t-30\t0.1\r\r\n",
     DataFormat::delimited, 5, kLow, kHigh},
    {"Utf16Text",
     utf16le("Frequency\tZ'\tZ''\r\n1000\t100\t-2.5\r\n100\t110\t-5\r\n10\t150\t-10\r\n1\t200\t-20\r\n"
             "0.1\t300\t-30\r\n"),
     DataFormat::delimited, 5, kLow, kHigh},
    {"Utf16WithoutByteOrderMark", utf16le(kPalmsens).substr(2), DataFormat::palmsens, 5, kLow, kHigh},
    {"CrOnlyLineEnds", "freq;Zre;Zim\r1000;100;-2,5\r100;110;-5\r10;150;-10\r1;200;-20\r0,1;300;-30\r",
     DataFormat::delimited, 5, kLow, kHigh},
    {"ByteOrderMarkBeforeAnOldSignature",
     "\xEF\xBB\xBF"
     "ACM Instruments\r\n5\r\n1000\r\n100\r\n-2.5\r\n100\r\n110\r\n-5\r\n10\r\n150\r\n-10\r\n1\r\n200\r\n"
     "-20\r\n0.1\r\n300\r\n-30\r\n",
     DataFormat::acm, 5, kLow, kHigh},
    {"ZplotwStyleUnderAnotherNameWithCountOnLine9",
     lines({"\"Z60W Data File: Version 1.1\"", "", "", "d4", "d5", "", "d7", "0,2,0,1,0.1,10000", "5",
            "\"  Freq (Hz)    Ampl     Bias   Time(Sec)   Z'(a)    Z''(b)\"", "1000,0,0,0,100,-2.5", "100,0,0,0,110,-5",
            "10,0,0,0,150,-10", "1,0,0,0,200,-20", "0.1,0,0,0,300,-30"}),
     DataFormat::zplotw, 5, kLow, kHigh},
    // Rows of another technique (all zero) between and after the sweep's rows are no points.
    {"RowsOfZerosAnywhere",
     lines({"freq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm", "0\t0\t0", "1000\t100\t2.5", "100\t110\t5", "0\t0\t0", "10\t150\t10",
            "1\t200\t20", "0.1\t300\t30", "0\t0\t0"}),
     DataFormat::delimited, 5, kLow, kHigh},
    // A sign before either part negates it, in plain and typographic spelling.
    {"NegatedRealAndImaginaryParts",
     sweeps("freq\t-Z'\t-Z''", 1,
            [](int, double f, double re, double im) { return num(f) + "\t" + num(-re) + "\t" + num(-im); }),
     DataFormat::delimited, 5, kLow, kHigh},
    {"TypographicNegatedParts",
     sweeps("Frequency/Hz;\xE2\x88\x92Z\xE2\x80\xB2/\xCE\xA9;\xE2\x88\x92Z\xE2\x80\xB3/\xCE\xA9", 1,
            [](int, double f, double re, double im) { return num(f) + ";" + num(-re) + ";" + num(-im); }),
     DataFormat::delimited, 5, kLow, kHigh},
    // A recognised signature whose heading lacks a column is refused by its reader, never guessed at.
    {"EcLabWithoutFrequencyColumn",
     lines({"EC-Lab ASCII FILE", "Nb header lines : 4", "", "time/s\tRe(Z)/Ohm\t-Im(Z)/Ohm", "1\t100\t2.5", "2\t110\t5",
            "3\t150\t10", "4\t200\t20", "5\t300\t30"}),
     DataFormat::biologic,
     0,
     {},
     {},
     NotRecognized("EC-Lab file without a freq/Hz column")},
    {"EcLabWithoutImpedanceColumns",
     lines({"EC-Lab ASCII FILE", "", "freq/Hz\tEwe/V\tI/mA", "1000\t1\t2.5", "100\t1\t5", "10\t1\t10", "1\t1\t20",
            "0.1\t1\t30"}),
     DataFormat::biologic,
     0,
     {},
     {},
     NotRecognized("EC-Lab file without Re(Z)/Ohm and -Im(Z)/Ohm columns")},
    // Rows of numbers under a heading of named columns that no reader places are not taken as f, Z', Z''.
    {"HeadlessRowsUnderANamedHeading",
     lines({"time\tEwe\tI", "1\t2\t3", "2\t3\t4", "3\t4\t5", "4\t5\t6", "5\t6\t7"}),
     DataFormat::generic,
     0,
     {},
     {},
     NotRecognized(
         "line 1 is a heading of columns that no reader places (time, Ewe, I); for a layout of your own, set it "
         "in File > Data settings")},
    {"HeadingWithoutFrequency",
     lines({"Zre;Zim;Q", "100;-2.5;1", "110;-5;1", "150;-10;1", "200;-20;1", "300;-30;1"}),
     DataFormat::generic,
     0,
     {},
     {},
     NotRecognized("no heading names a frequency column; for a layout of your own, set it in File > Data settings")},
    {"BinaryFileOfAKindNotRead",
     std::string("\x01\x02"
                 "abc\0\0\x7F\x10 1 2 3\n",
                 15),
     DataFormat::generic,
     0,
     {},
     {},
     NotRecognized("a binary file, not a text export (0x00 bytes at offset 5)")},
    // A sweep-number column of any common name splits the table, even where the frequency runs on.
    {"CycleColumnLoopIndex",
     cycleNamed("loop_index"),
     DataFormat::delimited,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    {"CycleColumnSegmentNumber",
     cycleNamed("Segment #"),
     DataFormat::delimited,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    {"CycleColumnScan", cycleNamed("scan"), DataFormat::delimited, 5, {0.1, 301, -30}, {1000, 101, -2.5}, {}, 2, 2},
    {"CycleColumnSweep", cycleNamed("Sweep"), DataFormat::delimited, 5, {0.1, 301, -30}, {1000, 101, -2.5}, {}, 2, 2},
    {"CycleColumnLoop", cycleNamed("Loop"), DataFormat::delimited, 5, {0.1, 301, -30}, {1000, 101, -2.5}, {}, 2, 2},
    // Without one, a new sweep starts where the frequency steps back against the sweep's direction.
    {"RepeatedDownwardSweeps",
     sweeps("freq\tZre\tZim", 3, plainRow("\t")),
     DataFormat::delimited,
     5,
     {0.1, 302, -30},
     {1000, 102, -2.5},
     {},
     3,
     3},
    {"RepeatedUpwardSweeps",
     lines({"freq,Zre,Zim", "0.1,300,-30", "1,200,-20", "10,150,-10", "100,110,-5", "1000,100,-2.5", "0.1,301,-30",
            "1,201,-20", "10,151,-10", "100,111,-5", "1000,101,-2.5"}),
     DataFormat::delimited,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    {"EqualFrequenciesStayInOneSweep",
     lines({"freq\tZre\tZim", "1000\t100\t-2.5", "100\t110\t-5", "100\t111\t-5", "10\t150\t-10", "1\t200\t-20",
            "0.1\t300\t-30", "1000\t101\t-2.5", "100\t111\t-5", "10\t151\t-10", "1\t201\t-20", "0.1\t301\t-30"}),
     DataFormat::delimited,
     6,
     kLow,
     kHigh,
     {},
     1,
     2},
    {"DcStepsBeforeEachSweepAreDropped",
     "freq\tZre\tZim\n0\t\t\n0\t5\t0\n" + sweeps("", 1, plainRow("\t")) + "0\t5\t0\n" +
         sweeps("", 1,
                [](int, double f, double re, double im) { return num(f) + "\t" + num(re + 1) + "\t" + num(im); }),
     DataFormat::delimited,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    // The 800 points are the limit of each sweep, not of the file.
    {"TenSweepsOf89Points",
     tenSweeps(),
     DataFormat::delimited,
     89,
     {tenSweepF(88), 197, -89},
     {1e5, 109, -1},
     {},
     10,
     10},
    {"HeadlessColumnsOfRepeatedSweeps",
     sweeps("", 2, plainRow(" ")),
     DataFormat::columns,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    // Each action of a VersaStudio file is a spectrum, even in one segment.
    {"VersaStudioTwoActionsInOneSegment",
     "<Application>\nName=VersaStudio\n</Application>\n<Segment1>\nDefinition=Segment #, Point #, Frequency(Hz), Z "
     "Real, "
     "Z Imag, ActionId\n" +
         sweeps(
             "", 2,
             [](int k, double f, double re, double im) {
                 // The segment and point numbers are the same in every row, and the second sweep
                 // runs back from the frequency where the first ended. That leaves ActionId, 1 and
                 // then 2, to set the border between the spectra.
                 return "1,0," + num(f) + "," + num(re) + "," + num(im) + "," + std::to_string(k + 1);
             },
             true) +
         "</Segment1>\n",
     DataFormat::versastudio,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    {"IviumTwoSweepsInOneBlock",
     "Title=two\nprimary_data\n3\n10\n" +
         sweeps("", 2, [](int, double f, double re, double im) { return num(re) + " " + num(im) + " " + num(f); }),
     DataFormat::ivium,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    // PalmSens sessions of every version: keys in any case, nested scans, each sweep read once.
    {"PalmsensLowerCaseKeys",
     kPsHead + R"("measurements":[{"title":"cell","eisdatalist":[{"title":"a","dataset":)" + psDataSet(0, lowerCase) +
         "}]}]}",
     DataFormat::palmsens, 5, kLow, kHigh},
    {"PalmsensOwnDataSetAndListOfTheSameSweepReadOnce",
     kPsHead + R"("Measurements":[{"Title":"cell","DataSet":)" + psDataSet(0, asWritten) +
         R"(,"EISDataList":[{"DataSet":)" + psDataSet(0, asWritten) + "}]}]}",
     DataFormat::palmsens, 5, kLow, kHigh},
    {"PalmsensOwnDataSetOnly",
     kPsHead + R"("Measurements":[{"Title":"cell","DataSet":)" + psDataSet(0, asWritten) + R"(,"EISDataList":[]}]})",
     DataFormat::palmsens, 5, kLow, kHigh},
    {"PalmsensNestedScansEachASpectrum",
     kPsHead + R"("Measurements":[{"EISDataList":[{"DataSet":)" + psDataSet(0, asWritten) +
         R"(,"Subscans":[{"DataSet":)" + psDataSet(0, asWritten) + R"(},{"DataSet":)" + psDataSet(1, asWritten) +
         "}]}]}]}",
     DataFormat::palmsens,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    {"PalmsensChannelsOfTwoMeasurements",
     kPsHead + R"("Measurements":[{"Channels":[{"EISDataList":[{"DataSet":)" + psDataSet(0, asWritten) +
         R"(}]}]},{"Channels":[{"EISDataList":[{"DataSet":)" + psDataSet(1, asWritten) + "}]}]}]}",
     DataFormat::palmsens,
     5,
     {0.1, 301, -30},
     {1000, 101, -2.5},
     {},
     2,
     2},
    {"DelimitedRowWithAFieldThatIsNoNumber",
     lines({"freq,Zre,Zim", "1000,100,-2.5", "100,110,-5", "10,abc,-10", "1,200,-20", "0.1,300,-30"}),
     DataFormat::generic,
     0,
     {},
     {},
     NotRecognized("line 4, field 2 is not a number")},
};
// Without this name function GoogleTest would number the cases, and the numbers would shift when a
// row is inserted.
INSTANTIATE_TEST_SUITE_P(Files, TodayFormatTest, ::testing::ValuesIn(kToday),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTest, WarningsOfAnAttemptThatALaterReaderRecoversFromAreNotShown)
{
    // The delimited generic layout drops the heading with a warning but reads the rows; the
    // heading names |Z| and phase, so that reading does not stand and the delimited reader's does.
    s.SystemSettings.SpaceDelimited = false;
    // With no count line and no header lines, the generic layout takes the heading itself as its
    // first row.
    s.SystemSettings.HasPointCount = false;
    s.SystemSettings.HeaderLines = 0;
    const std::string polar =
        lines({"frequency,|Z|,phase", "1000,100,-1", "100,110,-2", "10,150,-3", "1,200,-4", "0.1,300,-5"});
    const ReadOutcome out = read(polar);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.format, DataFormat::delimited);
    // The warning of the attempt that was given up must not reach the user once another reader has
    // succeeded.
    EXPECT_TRUE(tp.messages.warnings.empty());
    // Index 1 is the lowest frequency, the last row: magnitude 300 at -5 degrees gives 300
    // sin(-5°), about -26.15. std::acos(-1.0) is pi.
    EXPECT_NEAR(s.ZImData[1], 300 * std::sin(-5 * std::acos(-1.0) / 180), 1e-12);
}

TEST_F(ReadTest, GenericLayoutThatDoesNotFitAPolarOrDecimalCommaFileIsRefusedWithAReason)
{
    s.SystemSettings.SpaceDelimited = false;
    s.SystemSettings.HasPointCount = false;
    // Skips the heading of the first text and the title of the second, so the layout itself starts
    // at the rows of numbers.
    s.SystemSettings.HeaderLines = 1;
    // A row that no reader takes keeps the later readers from recovering: the layout's misfit is the reason.
    const ReadOutcome polar = read(lines(
        {"frequency;|Z|;phase", "1000;100;-1", "100;110;-2", "10;x;-3", "1;200;-4", "0.1;300;-5", "0.01;400;-6"}));
    EXPECT_EQ(polar.error,
              NotRecognized("line 1 names |Z| and phase columns, which the layout of File properties "
                            "does not describe"));
    const ReadOutcome commas = read(lines({"some title", "1000\t100\t-2,5", "100\t110\t-5,5", "10\t150\tx",
                                           "1\t200\t-20,5", "2\t300\t-30,5", "3\t400\t-40,5"}));
    EXPECT_EQ(commas.error,
              NotRecognized("line 2 has decimal commas, which the layout of File properties does not read"));
}

TEST_F(ReadTest, AFileOfMoreSpectraThanTheBoundOffersTheFirstOnesAndSaysSo)
{
    // A cycle column that changes on every row makes one spectrum per row.
    std::string text = "freq\tZre\tZim\tcycle\n";
    // Frequency and impedance stay the same, so the cycle column is all that separates the rows.
    for (int k = 1; k <= 1005; ++k) text += "1\t1\t-1\t" + std::to_string(k) + "\n";
    const ReadOutcome out = read(text);
    // The count offered is the bound and not the 1005 found. The first spectrum is read, and
    // refused for its single point, but the count is still reported.
    EXPECT_EQ(out.spectrumCount, 1000);
    EXPECT_EQ(out.error, NotRecognized("the spectrum holds only 1 of the 5 points needed"));
    // The note on the bound comes first, ahead of the warning of the refusal.
    EXPECT_EQ(tp.messages.warnings.front(), "File holds 1005 spectra, the first 1000 are read");
}

TEST_F(ReadTest, DescriptionLinesAreStoredAsUtf8)
{
    const ReadOutcome out = read(kEcLabCycles);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(s.FileInfo[1], "Potentio Electrochemical Impedance Spectroscopy");
    // The single byte 0xB2 of the text must come out as the two bytes 0xC2 0xB2.
    EXPECT_EQ(s.FileInfo[3], "Electrode surface area : 1 cm\xC2\xB2");
    // The fifth line names the kind of file and is not taken from the text.
    EXPECT_EQ(s.FileInfo[5], "EC-Lab file");
}

}  // namespace
}  // namespace norvane
