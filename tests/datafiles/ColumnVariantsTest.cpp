// Files made from the descriptions of the formats, one per variant a writer may produce: ZView
// exports with or without the quote of their signature and with the columns in any place, the
// spellings of the column names, engineering prefixes, headings that name no pair, and tables
// whose |Z| and phase disagree with their Z' and Z''. Each row says what the read must give.
#include <gtest/gtest.h>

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

/// The made-up sweep, 1 kHz down to 0.1 Hz; Z'' negative (capacitive).
constexpr double kF[] = {1000, 100, 10, 1, 0.1};
constexpr double kRe[] = {100, 110, 150, 200, 300};
constexpr double kIm[] = {-2.5, -5, -10, -20, -30};

std::string num(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

/// The heading, then one row per point written by `row(f, re, im)`.
std::string table(const std::string& head, const std::function<std::string(double, double, double)>& row)
{
    std::string text = head.empty() ? std::string() : head + "\n";
    for (int k = 0; k < 5; ++k) text += row(kF[k], kRe[k], kIm[k]) + "\n";
    return text;
}

std::string joined(const char* sep, std::initializer_list<std::string> cells)
{
    std::string text;
    for (const std::string& c : cells) text += (text.empty() ? "" : sep) + c;
    return text;
}

double mag(double re, double im)
{
    return std::hypot(re, im);
}
double deg(double re, double im)
{
    return std::atan2(im, re) * 180 / std::acos(-1.0);
}

/// Engineering form of a value: mantissa below 1000 and its prefix.
std::string eng(double x)
{
    const double a = std::abs(x);
    const char* prefix = a >= 1e3 ? "k" : a < 1 ? "m" : "";
    const double m = a >= 1e3 ? x / 1e3 : a < 1 ? x * 1e3 : x;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g%s", m, prefix);
    return text;
}

struct VariantCase {
    const char* name;
    std::string text;
    DataFormat format;
    std::string error;               // empty when the file reads
    std::vector<std::string> notes;  // said to the user when it reads
};

void PrintTo(const VariantCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kZviewHeader = "line 2\nline 3\nline 4\nline 5\nline 6\nline 7\n";

const VariantCase kVariants[] = {
    // The heading: three columns between the frequency and Z', no quote, a count line.
    {"ZViewWithoutQuote",
     "ZView Calculated Data File: Version 1.1\n" + kZviewHeader + "5\n" +
         table("Freq(Hz),DCcurr(A),DCpot(V),Time(S),Zprime(Ohm),Zbis(Ohm),GD,X,Y",
               [](double f, double re, double im) {
                   return joined(",", {num(f), "0", "0", "1", num(re), num(im), "0", "1", "2"});
               }),
     DataFormat::zplotw,
     {},
     {}},
    {"ZViewWithoutQuoteOrCount",
     "ZView Calculated Data File: Version 1.1\n" + kZviewHeader + "line 8\n" +
         table("Freq(Hz),DCcurr(A),DCpot(V),Time(S),Zprime(Ohm),Zbis(Ohm),GD,X,Y",
               [](double f, double re, double im) {
                   return joined(",", {num(f), "0", "0", "1", num(re), num(im), "0", "1", "2"});
               }),
     DataFormat::zplotw,
     {},
     {}},
    // The quoted signature, whose fields 5 and 6 hold something else: read by name, not position.
    {"ZViewQuotedZprimeSecond",
     "\"ZView Calculated Data File: Version 3.5\"\n" + kZviewHeader + "line 8\nline 9\n5\n" +
         table("Freq(Hz),Zprime(Ohm),Zbis(Ohm),Time(S),Ampl,Bias",
               [](double f, double re, double im) {
                   return joined(",", {num(f), num(re), num(im), "1", "7", "8"});
               }),
     DataFormat::zplotw,
     {},
     {}},
    {"ZViewQuotedHeadingOfBlankSeparatedNames",
     "\"ZView Calculated Data File: Version 3.5\"\n" + kZviewHeader + "line 8\nline 9\n5\n" +
         table("\"  Freq(Hz)   Zbis(Ohm)   Time(Sec)   Ampl   Zprime(Ohm)   GD\"",
               [](double f, double re, double im) {
                   return joined(",", {num(f), num(im), "1", "7", num(re), "0"});
               }),
     DataFormat::zplotw,
     {},
     {}},
    {"ZViewQuotedNegatedImaginaryPart",
     "\"ZView Calculated Data File: Version 3.5\"\n" + kZviewHeader + "line 8\nline 9\n5\n" +
         table("Freq(Hz),Ampl,Bias,Time(Sec),Z'(Ohm),-Z''(Ohm),GD",
               [](double f, double re, double im) {
                   return joined(",", {num(f), "0", "0", "1", num(re), num(-im), "0"});
               }),
     DataFormat::zplotw,
     {},
     {}},
    // The spellings of the column-name table, units in any bracket.
    {"ZprimeZbisSemicolons",
     table("Frequency (Hz);Zprime (Ohm);Zbis (Ohm)",
           [](double f, double re, double im) {
               return joined(";", {num(f), num(re), num(im)});
           }),
     DataFormat::delimited,
     {},
     {}},
    {"UnderscoredReAndImg",
     table("Frequency,Z_re,Z_img",
           [](double f, double re, double im) {
               return joined(",", {num(f), num(re), num(im)});
           }),
     DataFormat::delimited,
     {},
     {}},
    {"ReZImZBlanks",
     table("f Re(Z) Im(Z)",
           [](double f, double re, double im) {
               return joined(" ", {num(f), num(re), num(im)});
           }),
     DataFormat::delimited,
     {},
     {}},
    {"ResistanceAndReactance",
     table("Freq\tR\tX",
           [](double f, double re, double im) {
               return joined("\t", {num(f), num(re), num(im)});
           }),
     DataFormat::delimited,
     {},
     {}},
    {"PrimesWithOhmAndNegatedImaginary",
     table("Frequency(Hz),Z'(Ohm),-Z''(Ohm)",
           [](double f, double re, double im) {
               return joined(",", {num(f), num(re), num(-im)});
           }),
     DataFormat::delimited,
     {},
     {}},
    {"UnitsInBracesAndAngles",
     table("Freq {kHz},Zre <Ohm>,Zim <Ohm>",
           [](double f, double re, double im) {
               return joined(",", {num(f / 1e3), num(re), num(im)});
           }),
     DataFormat::delimited,
     {},
     {}},
    // Engineering prefixes: read where every cell keeps one notation, refused otherwise.
    {"EngineeringPrefixes",
     table("Frequency,Z',Z''",
           [](double f, double re, double im) {
               return joined(",", {eng(f), eng(re), eng(im)});
           }),
     DataFormat::delimited,
     {},
     {}},
    {"EngineeringPrefixesWithoutHeading",
     table("",
           [](double f, double re, double im) {
               return joined("\t", {eng(f), eng(re), eng(im)});
           }),
     DataFormat::columns,
     {},
     {}},
    {"MicroSignPrefix",
     "Frequency\tZ'\tZ''\n1000\t100\t-2500000\xC2\xB5\n100\t110\t-5\n10\t150\t-10\n1\t200\t-20\n0.1\t300\t-30\n",
     DataFormat::delimited,
     {},
     {}},
    {"UnknownPrefix",
     "Frequency,Z',Z''\n1k,100,-2.5\n100,110,-5\n10,150,-10\n1,200,-20\n100m,300,-30K\n",
     DataFormat::generic,
     NotRecognized("line 6, field 3 " + msg::UnknownPrefix("-30K", "K")),
     {}},
    {"PrefixAndExponentInOneCell",
     "Frequency,Z',Z''\n1k,100,-2.5\n100,110,-5\n10,150,-10\n1,2e2m,-20\n0.1,300,-30\n",
     DataFormat::generic,
     NotRecognized("line 5, field 2 " + msg::PrefixWithExponent("2e2m", "m")),
     {}},
    {"PrefixesAndExponentsInOneColumn",
     "Frequency,Z',Z''\n1k,100,-2.5\n100,110,-5\n1E+01,150,-10\n1,200,-20\n0.1,300,-30\n",
     DataFormat::generic,
     NotRecognized("line 4, field 1 " + msg::MixedNotation("1E+01", "1k", 2)),
     {}},
    // A heading that names a frequency but no pair: its names and the pairs looked for; the hint
    // of File > Data settings only where that layout could read the file.
    {"FrequencyButNoPairBehindOtherQuantities",
     table("Freq(Hz),DCcurr(A),DCpot(V),Zfoo(Ohm),Zbar(Ohm)",
           [](double f, double re, double im) {
               return joined(",", {num(f), "0", "0", num(re), num(im)});
           }),
     DataFormat::generic,
     NotRecognized("line 1 names a frequency column but neither Z' and Z'' nor |Z| and phase columns (headings: "
                   "Freq(Hz), DCcurr(A), DCpot(V), Zfoo(Ohm), Zbar(Ohm); " +
                   std::string(msg::PairsLookedFor) + ")"),
     {}},
    {"FrequencyButNoPairRightBehindIt",
     table("Freq(Hz),Zfoo(Ohm),Zbar(Ohm)",
           [](double f, double re, double im) {
               return joined(",", {num(f), num(re), num(im)});
           }),
     DataFormat::generic,
     NotRecognized("line 1 names a frequency column but neither Z' and Z'' nor |Z| and phase columns (headings: "
                   "Freq(Hz), Zfoo(Ohm), Zbar(Ohm); " +
                   std::string(msg::PairsLookedFor) + ")" + std::string(msg::OwnLayoutHint)),
     {}},
    // Cross-checks of |Z| and phase against Z' and Z''.
    {"PairsThatAgree",
     table("Frequency,|Z|,Phase,Z',Z''",
           [](double f, double re, double im) {
               return joined(",", {num(f), num(mag(re, im)), num(deg(re, im)), num(re), num(im)});
           }),
     DataFormat::delimited,
     {},
     {}},
    // The file: a name that leaves the sign open, the phase giving the other on every
    // row, and a |Z| 5 % off: the phase decides the sign, Z' and Z'' are read, both are said.
    {"SignOpenNameAndMagnitudeOff",
     table("Frequency\tZ_E\tPhase_E\tZ_re\tZ_img",
           [](double f, double re, double im) {
               return joined("\t", {num(f), num(1.05 * mag(re, im)), num(deg(re, im)), num(re), num(-im)});
           }),
     DataFormat::delimited,
     {},
     {msg::PhaseDecidesSign("Z_img"), msg::MagnitudeDisagrees(2, msg::CartesianPair)}},
    // Z'' by its notation, opposite in sign to the phase: the pair the phase agrees with is read.
    {"ExplicitZbisAgainstThePhase",
     table("Frequency,|Z|,Phase,Z',Z''",
           [](double f, double re, double im) {
               return joined(",", {num(f), num(mag(re, im)), num(deg(re, im)), num(re), num(-im)});
           }),
     DataFormat::delimited,
     {},
     {msg::PhaseSignDisagrees(2)}},
    // A phase written positive for capacitive behaviour under a plain name: the course of Z'
    // over frequency backs the Z'' column, which is read as its name says.
    {"PhaseWrittenPositiveBesideZim",
     table("Frequency,|Z|,Phase,Zre,Zim",
           [](double f, double re, double im) {
               return joined(",", {num(f), num(mag(re, im)), num(-deg(re, im)), num(re), num(im)});
           }),
     DataFormat::delimited,
     {},
     {msg::PhaseSignOpposite("Zim")}},
    // Z'' and the phase agree on some rows only: the pair whose sign the phase gives is read.
    {"SignsDisagreeOnOneRow",
     "Frequency,|Z|,Phase,Z',Z''\n" +
         table("",
               [](double f, double re, double im) {
                   return joined(",", {num(f), num(mag(re, im)), num(deg(re, im)), num(re), num(f == 10 ? -im : im)});
               }),
     DataFormat::delimited,
     {},
     {msg::PhaseSignDisagrees(4)}},
    {"MagnitudeTwoPercentOff",
     table("Frequency,|Z|,Phase,Z',Z''",
           [](double f, double re, double im) {
               return joined(",", {num(f), num(1.02 * mag(re, im)), num(deg(re, im)), num(re), num(im)});
           }),
     DataFormat::delimited,
     {},
     {msg::MagnitudeDisagrees(2, msg::CartesianPair)}},
};

class ColumnVariantTest : public ReadTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(ColumnVariantTest, ReadsTheSweepOrSaysWhy)
{
    const VariantCase& c = GetParam();
    const ReadOutcome out = read(c.text);
    EXPECT_EQ(FormatName(out.format), FormatName(c.format));
    EXPECT_EQ(out.error, c.error);
    if (!c.error.empty()) return;
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(tp.messages.warnings, c.notes);
    ASSERT_EQ(s.NumPoints, 5);
    // Stored ascending, Z'' negative for capacitive behaviour.
    for (int i = 1; i <= 5; ++i) {
        const int k = 5 - i;
        EXPECT_NEAR(s.FreqData[i], kF[k], 1e-9 * kF[k]) << i;
        EXPECT_NEAR(s.ZReData[i], kRe[k], 1e-9 * kRe[k]) << i;
        EXPECT_NEAR(s.ZImData[i], kIm[k], 1e-9 * std::abs(kIm[k])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ColumnVariantTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
