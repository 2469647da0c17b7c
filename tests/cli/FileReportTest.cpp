// The table and JSON lines of a report: field order, 17-digit reals, escaping.
#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "cli/FileReport.h"

namespace norvane::cli {
namespace {

// Checks the text forms of a report: the tab-separated table line, the JSON line, the error line
// and the escaping beneath them. The function here builds one filled report, and the table and
// JSON tests compare its whole line with an expected string or change a field of a copy first. Two
// parameterized suites feed rows of raw and expected text to JsonString and PrintableName. Nothing
// is read from or written to disk, and the tests share no changing state.
FileReport tested()
{
    FileReport r;
    r.file = "cells/a.dat";
    r.ok = true;
    r.format = "generic";
    r.points = 50;
    r.fitFirst = 2;
    r.fitLast = 49;
    r.numTau = 36;
    // A third has no short decimal form, so the expected lines build this field with FormatReal
    // instead of spelling it out. That leaves FormatReal itself to be checked by the round-trip
    // test.
    r.chiSq = 1.0 / 3.0 * 1e-7;
    // 0.1 is not exact in binary and prints as 0.10000000000000001, whereas 0.5 and 0.25 below are
    // exact and print without trailing zeros.
    r.maxAbsRelRe = 0.1;
    r.maxAbsRelIm = -2.5e-20;
    r.summary.kind = TKKTransformKind::kkImagToReal;
    r.summary.mu = 0.5;
    r.summary.noisePct = 0.25;
    r.summary.verdict = TVerdict::vdFail;
    r.summary.verdictTau = 14;
    // The tab inside the reason must come out as a backslash and a t; printed raw it would add a
    // column to the table line and make the JSON string invalid.
    r.summary.reason = "one point far out at 12 kHz\t(0.5 %)";
    return r;
}

TEST(FileReport, RealsRoundTripWithSeventeenDigits)
{
    // The fixed seed gives the same 2,000 values on each run, so a failure can be repeated.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int k = 0; k < 2000; ++k) {
        // ldexp multiplies by a power of two: the largest magnitude is about 10 * 2^300, or 2e91,
        // far from overflow, and signs and fractions vary with the mantissa.
        const double x = std::ldexp(mantissa(random), exponent(random));
        const std::string text = FormatReal(x);
        double back = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(ec, std::errc{}) << text;
        // The parser must stop at the very end; a stray character after a valid number would
        // otherwise go unnoticed.
        ASSERT_EQ(end, text.data() + text.size()) << text;
        // Exact equality is right here, because 17 significant digits identify a double uniquely.
        ASSERT_EQ(back, x) << text;
    }
    EXPECT_EQ(FormatReal(0.1), "0.10000000000000001");
    EXPECT_EQ(FormatReal(std::numeric_limits<double>::quiet_NaN()), "nan");
    // Very small and very large values switch to the exponent form, with 17 digits in both forms.
    EXPECT_NE(FormatReal(-2.5e-20).find("e-20"), std::string::npos);
    EXPECT_EQ(FormatReal(1.0 / 3.0), "0.33333333333333331");
}

TEST(FileReport, TableLineHasItsFieldsInHeaderOrder)
{
    EXPECT_EQ(TableHeader(),
              "file\tformat\tpoints\tfit_first\tfit_last\tnum_tau\tchi_sq\tmax_abs_rel_re\tmax_abs_rel_im\tspectrum"
              "\ttest\tmu\tnoise_pct\tverdict\tverdict_tau\treason");
    // The 1 before "imag" is the spectrum number, which tested() leaves at its default.
    EXPECT_EQ(TableLine(tested()),
              "cells/a.dat\tgeneric\t50\t2\t49\t36\t" + FormatReal(1.0 / 3.0 * 1e-7) + "\t0.10000000000000001\t" +
                  FormatReal(-2.5e-20) + "\t1\timag\t0.5\t0.25\tfail\t14\tone point far out at 12 kHz\\t(0.5 %)");
    FileReport odd = tested();
    odd.file = "a\tb\nc";
    const std::string line = TableLine(odd);
    // Sixteen fields need fifteen separators, so the count stays at 15 only if the tab in the name
    // was escaped.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 15);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // rfind with position 0 can match only at the start, which makes this a starts-with check.
    EXPECT_EQ(line.rfind("a\\tb\\nc", 0), 0u);
}

TEST(FileReport, JsonLineOfTestedAndRefusedFile)
{
    EXPECT_EQ(JsonLine(tested()),
              "{\"file\":\"cells/a.dat\",\"format\":\"generic\",\"points\":50,\"fit_first\":2,"
              "\"fit_last\":49,\"num_tau\":36,\"chi_sq\":" +
                  FormatReal(1.0 / 3.0 * 1e-7) +
                  ",\"max_abs_rel_re\":0.10000000000000001,"
                  "\"max_abs_rel_im\":" +
                  FormatReal(-2.5e-20) +
                  ",\"spectrum\":1,\"test\":\"imag\",\"mu\":0.5,\"noise_pct\":0.25,\"verdict\":\"fail\","
                  "\"verdict_tau\":14,\"reason\":\"one point far out at 12 kHz\\t(0.5 %)\"}");
    FileReport bad;
    bad.file = "x.dat";
    bad.error = "File not recognized";
    // A refused file gives just its name and the error, with none of the number or verdict keys.
    EXPECT_EQ(JsonLine(bad), R"({"file":"x.dat","error":"File not recognized"})");
    // A refused spectrum of a file that holds several says which.
    bad.spectrum = 2;
    // With several spectra in the file the number follows the error in the JSON line, while the
    // error line puts it between the name and the message.
    bad.spectrumCount = 3;
    EXPECT_EQ(JsonLine(bad), R"({"file":"x.dat","error":"File not recognized","spectrum":2})");
    EXPECT_EQ(ErrorLine(bad, bad.error), "x.dat: spectrum 2: File not recognized");
    FileReport infinite = tested();
    infinite.chiSq = std::numeric_limits<double>::infinity();
    // JSON has no literal for infinity, so the key stays and its value becomes null.
    EXPECT_NE(JsonLine(infinite).find("\"chi_sq\":null"), std::string::npos);
}

// Both views point at string literals, which live as long as the program. A literal with a zero
// byte inside would be cut there, since the length is found by searching for the terminator.
struct EscapeCase {
    std::string_view in;
    std::string_view out;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.in)) << ", " << ::testing::PrintToString(std::string(c.out))
        << "}";
}

class JsonStringTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringTest, EscapesAndRepairs)
{
    EXPECT_EQ(JsonString(GetParam().in), GetParam().out);
}

// An invalid sequence gets one replacement character (EF BF BD) per byte, not one in total: the
// overlong pair C0 AF gives two, the three surrogate bytes give three. Literals are split after an
// escape such as \x9F because the d and a of "daten" are hex digits and would be read as part of
// it.
INSTANTIATE_TEST_SUITE_P(Cases, JsonStringTest,
                         ::testing::ValuesIn(std::vector<EscapeCase>{
                             {"plain", "\"plain\""},
                             {"C:\\meas\\\"x\".dat", R"("C:\\meas\\\"x\".dat")"},
                             {"cr\rlf\ntab\t\x01", R"("cr\rlf\ntab\t\u0001")"},
                             {"Me\xC3\x9F"
                              "daten",
                              "\"Me\xC3\x9F"
                              "daten\""},  // valid UTF-8 kept
                             {"Me\xDF"
                              "daten",
                              "\"Me\xEF\xBF\xBD"
                              "daten\""},                                                   // Latin-1 byte replaced
                             {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong form
                             {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate
                             {"end\xE2\x82", "\"end\xEF\xBF\xBD\xEF\xBF\xBD\""},            // cut-off sequence
                         }));

TEST(FileReport, ErrorLineKeepsOneLine)
{
    // A carriage return in the message becomes a space, so the comma is followed by exactly one
    // blank.
    EXPECT_EQ(ErrorLine("a.dat", "System not found,\rnew file created"), "a.dat: System not found, new file created");
    // Neither the name nor a message that quotes the file can reach the terminal with a control.
    EXPECT_EQ(ErrorLine("x\x1b[2J\n.dat", "line 3: \x1b]0;owned\x07"), "x\\x1b[2J\\n.dat: line 3: \\x1b]0;owned\\x07");
}

// The name becomes the suffix of the test name, so it must be unique in the table and made of
// letters and digits.
struct PrintableCase {
    const char* name;
    std::string raw;
    std::string printed;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const PrintableCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.raw)) << ", " << ::testing::PrintToString(std::string(c.printed))
        << "}";
}

// C2 9B is the UTF-8 form of a control character and both its bytes are escaped, while C2 B5 with
// the same first byte is kept: the decision needs the whole character. A backslash is not doubled,
// so the printed form is for reading and cannot be turned back into the raw name with certainty.
const PrintableCase kPrintable[] = {
    {"Plain", "cells/a b.dat", "cells/a b.dat"},
    {"LineEnds", "a\nb\rc", "a\\nb\\rc"},
    {"Tab", "a\tb", "a\\tb"},
    {"Escape", "\x1b[31mred", "\\x1b[31mred"},
    {"BellAndDelete", std::string("\x07\x7f\x01", 3), "\\x07\\x7f\\x01"},
    {"C1ControlInUtf8",
     "a\xc2\x9b"
     "31m",
     "a\\xc2\\x9b31m"},
    {"OtherUtf8Kept", "Zelle-\xc3\xa4\xc2\xb5.dat", "Zelle-\xc3\xa4\xc2\xb5.dat"},
    {"Backslash", "C:\\data\\a.dat", "C:\\data\\a.dat"},
};

class PrintableNameTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableNameTest, ShowsControlsAsEscapes)
{
    EXPECT_EQ(PrintableName(GetParam().raw), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Names, PrintableNameTest, ::testing::ValuesIn(kPrintable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane::cli
