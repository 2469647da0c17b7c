// Command-line parsing of norvane-kk: accepted forms and the usage errors.
#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include "cli/BatchOptions.h"

namespace norvane::cli {
namespace {

using Action = ParsedCommandLine::Action;

// Lets a test write its arguments as a braced list. The list starts with the first real argument,
// without a program name. The views point into string literals, which outlive the call.
ParsedCommandLine parse(std::vector<std::string_view> args)
{
    return ParseCommandLine(args);
}

// Both forms are mixed in one command line: the value as the next argument, or joined with an
// equals sign. The two files stand before and after the options, so this also covers files and
// options in free order.
TEST(BatchOptions, AcceptsEveryOptionInBothForms)
{
    const auto p = parse({"a.dat",
                          "--mode",
                          "admittance",
                          "--tau-per-decade=4.5",
                          "--num-tau",
                          "12",
                          "--no-capacitance",
                          "--no-inductance",
                          "--fmin",
                          "0.5",
                          "--fmax=2e4",
                          "--settings",
                          "s.dat",
                          "--result",
                          "out",
                          "--json",
                          "--jobs",
                          "3",
                          "--plot",
                          "pic",
                          "--plot-format",
                          "svg",
                          "--representation",
                          "modulus",
                          "b.dat"});
    // A failed parse ends the test here and prints its message, so the checks below never compare
    // options from a line that was refused.
    ASSERT_EQ(p.action, Action::run) << p.problem;
    const BatchOptions& o = p.options;
    // Option values such as "s.dat" and "out" must not end up in this list; only the first and
    // last arguments are files, kept in the order given.
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.dat", "b.dat"}));
    EXPECT_EQ(o.mode, engine::Model::admittance);
    EXPECT_EQ(o.tauPerDecade, 4.5);
    EXPECT_EQ(o.numTau, 12);
    EXPECT_FALSE(o.addCapacitance);
    EXPECT_FALSE(o.addInductance);
    EXPECT_EQ(o.fmin, 0.5);
    EXPECT_EQ(o.fmax, 2e4);
    EXPECT_EQ(o.settingsFile, "s.dat");
    EXPECT_EQ(o.resultPath, "out");
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.jobs, 3u);
    EXPECT_EQ(o.plotPrefix, "pic");
    EXPECT_EQ(o.plotFormat, ImageFormat::svg);
    EXPECT_EQ(o.representation, engine::Representation::modulus);
}

TEST(BatchOptions, ReadsTheTestKindAndTheAutomaticCount)
{
    const auto p = parse({"--test=imag", "a.dat", "--auto", "--mu-crit", "0.9"});
    ASSERT_EQ(p.action, Action::run) << p.problem;
    // The option names the part the transform starts from: "imag" selects the imaginary-to-real
    // direction and "real", below, the opposite one.
    EXPECT_EQ(p.options.test, TKKTransformKind::kkImagToReal);
    EXPECT_TRUE(p.options.automatic);
    EXPECT_EQ(p.options.muCrit, 0.9);
    EXPECT_EQ(parse({"--test", "real", "a.dat"}).options.test, TKKTransformKind::kkRealToImag);
    const auto plain = parse({"a.dat"});
    EXPECT_EQ(plain.options.test, TKKTransformKind::kkComplex);
    EXPECT_FALSE(plain.options.automatic);
    // Compared with the engine's constant rather than a number, so the default can change there
    // without touching this test.
    EXPECT_EQ(plain.options.muCrit, engine::DefaultMuCrit);
}

TEST(BatchOptions, PlotViewScaleAndExcludedFrequencies)
{
    const auto p =
        parse({"a.dat", "--graph", "bode-mod-alpha", "--plot-scale=2.5", "--exclude", "1e5,0.01", "--exclude=300"});
    ASSERT_EQ(p.action, Action::run) << p.problem;
    EXPECT_EQ(p.options.graph, engine::GraphView::bodeModAlpha);
    EXPECT_EQ(p.options.plotScale, 2.5);
    // A repeated --exclude adds to the list instead of replacing it: "1e5,0.01" gives two entries
    // and "=300" appends the third. The order is that of the command line, not sorted by
    // frequency.
    EXPECT_EQ(p.options.exclude, (std::vector<double>{1e5, 0.01, 300}));
    // The view names not covered above; each is parsed on its own, and the name is printed when a
    // row fails.
    for (auto [name, mode] : {std::pair{"complex", engine::GraphView::complex},
                              std::pair{"bode-real-imag", engine::GraphView::bodeRealImag},
                              std::pair{"differences", engine::GraphView::differences}})
        EXPECT_EQ(parse({"a", "--graph", name}).options.graph, mode) << name;
    EXPECT_EQ(parse({"a"}).options.graph, engine::GraphView::complex);
    // The default is also the smallest scale the option accepts (1 to 8).
    EXPECT_EQ(parse({"a"}).options.plotScale, 1.0);
    EXPECT_TRUE(parse({"a"}).options.exclude.empty());
}

TEST(BatchOptions, DefaultsLeaveTheSettingsInForce)
{
    const auto p = parse({"only.dat"});
    ASSERT_EQ(p.action, Action::run);
    // These three test false when their option is absent, which keeps "not given" apart from a
    // given value.
    EXPECT_FALSE(p.options.mode);
    EXPECT_FALSE(p.options.tauPerDecade);
    EXPECT_FALSE(p.options.numTau);
    // Both terms are on unless switched off; the command line has only the --no- forms checked
    // above.
    EXPECT_TRUE(p.options.addCapacitance);
    EXPECT_TRUE(p.options.addInductance);
    // Zero cannot be typed, since "--jobs 0" is a usage error, so it can only mean that no count
    // was given.
    EXPECT_EQ(p.options.jobs, 0u) << "as many jobs as cores";
    EXPECT_EQ(p.options.representation, engine::Representation::impedance);
}

TEST(BatchOptions, DoubleDashEndsOptionsAndLoneDashIsAFile)
{
    // If the double dash did not end the options, --mode would take "-" as its value and no file
    // would be left.
    const auto p = parse({"--json", "--", "--mode", "-"});
    ASSERT_EQ(p.action, Action::run);
    EXPECT_TRUE(p.options.json);
    EXPECT_EQ(p.options.files, (std::vector<std::string>{"--mode", "-"}));
}

TEST(BatchOptions, HelpAndVersionAreReadInTurn)
{
    // Neither help nor version needs a data file, although a line without one is otherwise a usage
    // error.
    EXPECT_EQ(parse({"-h"}).action, Action::help);
    EXPECT_EQ(parse({"--bogus", "--help"}).action, Action::usageError);  // read left to right
    // Reading stops at --help, so the unknown option behind it is not reported.
    EXPECT_EQ(parse({"x.dat", "--help", "--bogus"}).action, Action::help);
    EXPECT_EQ(parse({"--version"}).action, Action::version);
}

struct BadCase {
    std::vector<std::string_view> args;
    // A part of the expected message, not the whole text, so the wording around it may change.
    const char* mentions;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.mentions ? c.mentions : "")) << "}";
}

class BatchOptionsBad : public ::testing::TestWithParam<BadCase> {};

// Each row must be refused, for the reason it names, in a message of a single line.
TEST_P(BatchOptionsBad, IsAUsageErrorNamingTheProblem)
{
    const auto p = parse(GetParam().args);
    EXPECT_EQ(p.action, Action::usageError);
    EXPECT_NE(p.problem.find(GetParam().mentions), std::string::npos) << p.problem;
    EXPECT_EQ(p.problem.find('\n'), std::string::npos);
}

// Apart from the first two, each row includes the file "a", so a missing file cannot be what gets
// it refused. Range rows sit close to the limits: 3.99 and 9.01 frame the accepted 4 to 9. Equal
// --fmin and --fmax are refused because the lower limit must be strictly below the upper one. A
// decimal comma as in "7,5" is not read as a number, and the trailing comma in "1e5," leaves an
// empty entry, which is refused too.
INSTANTIATE_TEST_SUITE_P(Cases, BatchOptionsBad,
                         ::testing::ValuesIn(std::vector<BadCase>{
                             {{}, "no data file"},
                             {{"--json"}, "no data file"},
                             {{"a", "--frobnicate"}, "--frobnicate"},
                             {{"a", "--mode", "dielectric"}, "--mode"},
                             {{"a", "--mode"}, "needs a value"},
                             {{"a", "--tau-per-decade", "3.99"}, "4 to 9"},
                             {{"a", "--tau-per-decade", "9.01"}, "4 to 9"},
                             {{"a", "--tau-per-decade", "7,5"}, "--tau-per-decade"},
                             {{"a", "--num-tau", "-1"}, "--num-tau"},
                             {{"a", "--num-tau", "2.5"}, "--num-tau"},
                             {{"a", "--jobs", "0"}, "--jobs"},
                             {{"a", "--jobs", "-3"}, "--jobs"},
                             {{"a", "--fmin", "0"}, "--fmin"},
                             {{"a", "--fmax", "abc"}, "--fmax"},
                             {{"a", "--fmin", "100", "--fmax", "100"}, "below --fmax"},
                             {{"a", "--plot-format", "jpg"}, "png or svg"},
                             {{"a", "--representation", "bode"}, "--representation"},
                             {{"a", "--json=yes"}, "takes no value"},
                             {{"a", "--result="}, "--result"},
                             {{"a", "--test", "dielectric"}, "complex, real or imag"},
                             {{"a", "--mu-crit", "0"}, "--mu-crit"},
                             {{"a", "--mu-crit", "1.5"}, "--mu-crit"},
                             {{"a", "--auto", "--num-tau", "10"}, "exclude each other"},
                             {{"a", "--auto=yes"}, "takes no value"},
                             {{"a", "--graph", "nyquist"}, "bode-mod-alpha"},
                             {{"a", "--plot-scale", "0.5"}, "1 to 8"},
                             {{"a", "--plot-scale", "9"}, "1 to 8"},
                             {{"a", "--exclude", "1e5,"}, "--exclude"},
                             {{"a", "--exclude", "1e5,-3"}, "--exclude"},
                             {{"a", "--exclude", ""}, "--exclude"},
                         }));

}  // namespace
}  // namespace norvane::cli
