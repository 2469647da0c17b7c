// The engine's test on spectra given as values: what it refuses and why, that the order of the
// points and the way a range or a point is named do not change the result, and what the result
// holds over the test range.
#include "engine/RunTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "engine/ReadSpectra.h"

namespace norvane::engine {
namespace {

using ::testing::HasSubstr;

/// n points, 0.1 Hz to 100 kHz, of R0 + R1 || C1 + R2 || C2 with 0.1 % alternating deviations.
Spectrum TwoArcs(int n = 40)
{
    // n must be at least 2, since the exponent divides by n - 1. For n = 40 neighbouring points
    // lie a factor 10^(6/39), about 1.43, apart, already in ascending frequency, so index i is
    // point i + 1 in options and messages.
    Spectrum s;
    for (int i = 0; i < n; ++i) {
        const double f = 0.1 * std::pow(1e6, i / (n - 1.0));
        const std::complex<double> jw(0.0, 2 * std::numbers::pi * f);
        // The time constants of 1 ms and 0.1 s put the arcs' corner frequencies 1 / (2 pi tau) at
        // about 159 Hz and 1.6 Hz, both well inside the frequency span.
        const std::complex<double> z = 10.0 + 100.0 / (1.0 + jw * 1e-3) + 50.0 / (1.0 + jw * 1e-1);
        s.frequency.push_back(f);
        // The factor is real, so both parts scale alike: the modulus deviates while the phase
        // stays that of the circuit.
        s.impedance.push_back(z * (1.0 + (i % 2 == 0 ? 1e-3 : -1e-3)));
    }
    return s;
}

// A row of the refusal table: `spoil` breaks one property of a good spectrum, and `reason` is a
// substring the error must contain. `name` becomes part of the test's name, so googletest needs it
// unique and made of letters and digits.
struct SpectrumCase {
    const char* name;
    void (*spoil)(Spectrum&);
    const char* reason;
};

// The lambdas index from 0 while the messages count points from 1, so spoiling frequency[3] must
// be reported as point 4.
const SpectrumCase kBadSpectra[] = {
    {"LengthsDiffer", [](Spectrum& s) { s.impedance.pop_back(); }, "differ in length"},
    {"FourPoints", [](Spectrum& s) { s.frequency.resize(4), s.impedance.resize(4); }, "at least 5 points"},
    {"NaNFrequency", [](Spectrum& s) { s.frequency[3] = std::nan(""); }, "not finite at point 4"},
    {"ZeroFrequency", [](Spectrum& s) { s.frequency[0] = 0.0; }, "not above 0 at point 1"},
    {"NegativeFrequency", [](Spectrum& s) { s.frequency[5] = -1.0; }, "not above 0 at point 6"},
    {"InfiniteImpedance",
     [](Spectrum& s) {
         s.impedance[2] = {1.0, INFINITY};
     },
     "not finite at point 3"},
    {"ZeroImpedance", [](Spectrum& s) { s.impedance[2] = 0.0; }, "Division by Zero"},
    {"NegativeWeight",
     [](Spectrum& s) {
         // Both weight vectors get full length first, so that the negative value is what is
         // refused and not the lengths, which the WeightsOfOnePart row covers.
         s.weightRe.assign(s.size(), 1.0);
         s.weightIm.assign(s.size(), 1.0);
         s.weightIm[7] = -1.0;
     },
     "negative or not finite at point 8"},
    {"WeightsOfOnePart", [](Spectrum& s) { s.weightRe.assign(s.size(), 1.0); }, "weights differ in length"},
    {"TooManyPoints", [](Spectrum& s) { s = TwoArcs(801); }, "more than 800 points"},
};

class BadSpectrum : public ::testing::TestWithParam<SpectrumCase> {};

TEST_P(BadSpectrum, IsRefusedWithTheReason)
{
    // A fresh spectrum per case keeps one row's damage out of the next. RunTest then gets default
    // options, so the refusal can come from the spectrum alone.
    Spectrum s = TwoArcs();
    GetParam().spoil(s);
    const Expected<TestResult> r = RunTest(s);
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error(), HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Spectra, BadSpectrum, ::testing::ValuesIn(kBadSpectra),
                         [](const ::testing::TestParamInfo<SpectrumCase>& info) { return info.param.name; });

struct OptionsCase {
    const char* name;
    void (*set)(TestOptions&);
    const char* reason;
};

// These rows run on the unspoiled 40 points from 0.1 Hz to 100 kHz. Hence point 41 is the first
// beyond the end, and an fmin of 1e6 or an fmax of 0.01 leaves no data in the range.
const OptionsCase kBadOptions[] = {
    {"AutomaticAndCount",
     [](TestOptions& o) {
         o.automatic = true;
         o.numTau = 5;
     },
     "exclude each other"},
    {"NegativeCount", [](TestOptions& o) { o.numTau = -1; }, "0 or more"},
    {"SparseDensity", [](TestOptions& o) { o.tauPerDecade = 3.0; }, "4 to 9"},
    {"EmptyRange",
     [](TestOptions& o) {
         // Equal bounds are the edge case: fmin has to be strictly below fmax.
         o.fmin = 100.0;
         o.fmax = 100.0;
     },
     "below fmax"},
    {"NegativeFmin", [](TestOptions& o) { o.fmin = -1.0; }, "above 0"},
    {"PointsAndFrequencies",
     [](TestOptions& o) {
         // Naming one end by point and the other by frequency is refused too, even though the two
         // settings concern different ends.
         o.firstPoint = 2;
         o.fmax = 10.0;
     },
     "excludes fmin and fmax"},
    {"PointBeyondTheSpectrum", [](TestOptions& o) { o.lastPoint = 41; }, "point 41 is beyond the 40 points"},
    {"ExcludedPointZero", [](TestOptions& o) { o.excludePoints = {0}; }, "count from 1"},
    {"MuCritZero", [](TestOptions& o) { o.muCrit = 0.0; }, "mu_crit"},
    {"FminAboveTheData", [](TestOptions& o) { o.fmin = 1e6; }, "Frequency too high"},
    {"FmaxBelowTheData", [](TestOptions& o) { o.fmax = 0.01; }, "Frequency too low"},
};

class BadOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(BadOptions, AreRefusedWithTheReason)
{
    TestOptions o;
    GetParam().set(o);
    const Expected<TestResult> r = RunTest(TwoArcs(), o);
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error(), HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Options, BadOptions, ::testing::ValuesIn(kBadOptions),
                         [](const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

// Compares doubles exactly, without a tolerance: both runs must reach the fit with the same points
// in the same order. A NaN in a compared number would fail, as it is unequal to itself.
void ExpectSameResult(const TestResult& a, const TestResult& b)
{
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.last, b.last);
    EXPECT_EQ(a.chiSq, b.chiSq);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.excluded, b.excluded);
    EXPECT_EQ(a.summary, b.summary);
}

TEST(RunTest, PointsInAnyOrderAreTestedInAscendingFrequency)
{
    const Spectrum sorted = TwoArcs();
    Spectrum shuffled = sorted;
    // Frequency and impedance get the same reversal and swap, so each pair stays together. The
    // swap of 3 and 17 leaves the input neither ascending nor descending, so merely reversing it
    // would not restore the order.
    std::reverse(shuffled.frequency.begin(), shuffled.frequency.end());
    std::reverse(shuffled.impedance.begin(), shuffled.impedance.end());
    std::swap(shuffled.frequency[3], shuffled.frequency[17]);
    std::swap(shuffled.impedance[3], shuffled.impedance[17]);
    TestOptions o;
    o.automatic = true;
    const Expected<TestResult> a = RunTest(sorted, o), b = RunTest(shuffled, o);
    ASSERT_TRUE(a.ok() && b.ok()) << a.error() << b.error();
    ExpectSameResult(*a, *b);
    EXPECT_TRUE(std::is_sorted(b->frequency.begin(), b->frequency.end()));
}

TEST(RunTest, PointsNameTheRangeAndTheExclusionsAsTheirFrequenciesDo)
{
    const Spectrum s = TwoArcs();
    TestOptions byPoint;
    byPoint.firstPoint = 5;
    byPoint.lastPoint = 30;
    byPoint.excludePoints = {12, 20};
    // Point numbers start at 1 and both range ends are included, so points 5 and 30 are indices 4
    // and 29. Neighbours differ by a factor of about 1.43, whose square root is 1.19, so an
    // excluded frequency off by 1.1 still resolves to its own point.
    TestOptions byFrequency;
    byFrequency.fmin = s.frequency[4];
    byFrequency.fmax = s.frequency[29];
    // Halfway in log frequency to the next point, still nearest to the point itself.
    byFrequency.excludeFrequencies = {s.frequency[11] * 1.1, s.frequency[19] / 1.1};
    const Expected<TestResult> a = RunTest(s, byPoint), b = RunTest(s, byFrequency);
    ASSERT_TRUE(a.ok() && b.ok()) << a.error() << b.error();
    ExpectSameResult(*a, *b);
    EXPECT_EQ(a->first, 5);
    EXPECT_EQ(a->last, 30);
    // `excluded` starts at the first point of the range, not of the spectrum: point 12 of a range
    // beginning at 5 is index 7.
    EXPECT_EQ(a->excluded[12 - 5], 1);
    EXPECT_EQ(a->excluded[20 - 5], 1);
    // The count shows that no neighbour was marked along with the two points.
    EXPECT_EQ(std::count(a->excluded.begin(), a->excluded.end(), 1), 2);
}

TEST(RunTest, ResultHoldsTheTestRangeWithRelativeResidualsOfTheMeasuredModulus)
{
    TestOptions o;
    o.excludePoints = {10};
    const Expected<TestResult> r = RunTest(TwoArcs(), o);
    ASSERT_TRUE(r.ok()) << r.error();
    const std::size_t n = r->frequency.size();
    // An excluded point stays in the result's vectors and is merely flagged, so all 40 points
    // remain.
    ASSERT_EQ(n, 40u);
    ASSERT_EQ(r->model.size(), n);
    ASSERT_EQ(r->residualRe.size(), n);
    double largestRe = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // The sign convention is measured minus model. Both parts are divided by the modulus of
        // the measured value, so the residual of a part that is close to zero does not blow up.
        const std::complex<double> d = r->measured[i] - r->model[i];
        EXPECT_NEAR(r->residualRe[i], d.real() / std::abs(r->measured[i]), 1e-15);
        EXPECT_NEAR(r->residualIm[i], d.imag() / std::abs(r->measured[i]), 1e-15);
        // The reported maximum leaves out excluded points, so point 10 must not count here either.
        if (r->excluded[i] == 0) largestRe = std::max(largestRe, std::fabs(r->residualRe[i]));
    }
    EXPECT_EQ(r->maxAbsResidualRe, largestRe);
    // The 0.1 % deviations are what the fit leaves (it takes up part of them).
    EXPECT_GT(r->maxAbsResidualRe, 2e-4);
    EXPECT_LT(r->maxAbsResidualRe, 3e-3);
    // Impedance model: R_1..R_M, R0, 1/C, L with the time constants of the RC terms; together
    // they give the model (r0 and sumRc are the automatic count's: see SeriesAnalysisTest).
    const std::size_t m = r->summary.numTau;
    // Stops the test on a wrong size, because the loop below indexes up to m + 2: the resistances
    // at 0 to m - 1, then R0 at m, 1/C at m + 1 and L at m + 2.
    ASSERT_EQ(r->parameters.size(), m + 3);
    ASSERT_EQ(r->tau.size(), m);
    for (std::size_t i = 0; i < n; ++i) {
        // The model's terms take the frequency in hertz: x = f tau, 1/C over j f, j f L.
        const std::complex<double> jf(0.0, r->frequency[i]);
        std::complex<double> z = r->parameters[m] + r->parameters[m + 1] / jf + jf * r->parameters[m + 2];
        for (std::size_t k = 0; k < m; ++k) z += r->parameters[k] / (1.0 + jf * r->tau[k]);
        // The tolerance is relative to the model's modulus, which allows for rounding in the sum
        // but not for a missing term.
        EXPECT_NEAR(std::abs(z - r->model[i]), 0.0, 1e-9 * std::abs(r->model[i])) << "point " << i;
    }
}

TEST(ReadSpectra, AFileOfTwoCyclesGivesTwoLabelledSpectraAndARefusalItsReason)
{
    // The header count of 3 includes the line itself and the column headings. The third column is
    // minus the imaginary part, so the loop below writes it negated.
    std::string text = "EC-Lab ASCII FILE\nNb header lines : 3\nfreq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\tcycle number\n";
    const Spectrum s = TwoArcs(20);
    // Both cycles hold the same 20 points, written from the highest frequency down. The test `i--
    // > 0` lets the unsigned index reach 0 and stop without wrapping round.
    for (int cycle = 1; cycle <= 2; ++cycle)
        for (std::size_t i = s.size(); i-- > 0;)
            text += std::to_string(s.frequency[i]) + "\t" + std::to_string(s.impedance[i].real()) + "\t" +
                std::to_string(-s.impedance[i].imag()) + "\t" + std::to_string(cycle) + "\n";
    const Expected<FileSpectra> read = ReadSpectraBytes(text, "cycles.mpt");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->format, "biologic");
    ASSERT_EQ(read->spectra.size(), 2u);
    for (int k = 1; k <= 2; ++k) {
        const Spectrum& one = *read->spectra[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(one.index, k);
        EXPECT_EQ(one.count, 2);
        EXPECT_EQ(one.file, "cycles.mpt");
        EXPECT_EQ(one.label, "cycle number " + std::to_string(k));
        ASSERT_EQ(one.size(), 20u);
        // Read as measured, stored in ascending frequency.
        EXPECT_NEAR(one.frequency.front(), 0.1, 1e-6);
        // std::to_string writes six decimals, so values come back with up to 5e-7 of rounding;
        // hence tolerances instead of equality. The sign also shows that the column's minus was
        // undone.
        EXPECT_NEAR(one.impedance.front().imag(), s.impedance.front().imag(), 1e-5);
    }
    const Expected<FileSpectra> refused = ReadSpectraBytes("just some words\nand more\n", "words.txt");
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.error(), ::testing::StartsWith(std::string(msg::FileNotRecognized)));
    // A path that cannot be opened gives an error value starting with the same message as
    // unrecognised content.
    const Expected<FileSpectra> missing = ReadSpectra("/nonexistent/folder/file.dat");
    ASSERT_FALSE(missing.ok());
    EXPECT_THAT(missing.error(), ::testing::StartsWith(std::string(msg::FileNotRecognized)));
}

}  // namespace
}  // namespace norvane::engine
