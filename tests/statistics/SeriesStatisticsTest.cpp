// Tests of the series statistics: the resistances of a fit, the relative change between spectra
// (shared and interpolated frequencies), and the flags on a generated series of a cell whose
// resistance rises after the tenth spectrum.
#include "statistics/SeriesStatistics.h"

#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <ostream>
#include <random>

#include "kk/KKFit.h"

namespace norvane {

void PrintTo(SeriesFlag flag, std::ostream* os)
{
    *os << (flag == SeriesFlag::step ? "step" : flag == SeriesFlag::drift ? "drift" : "-");
}

namespace {

using Complex = std::complex<double>;

/// 20 ohm in series with rct || 1 mF (time constant in the fit's own units, f without 2 pi).
Complex Cell(double f, double rct)
{
    return 20.0 + rct / Complex(1.0, f * rct * 1e-3);
}

/// n points, log-spaced from fLow to fHigh, of Cell with relative Gaussian noise (seeded).
SpectrumPoints CellSpectrum(int n, double fLow, double fHigh, double rct, double noise, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, noise);
    SpectrumPoints s;
    for (int k = 0; k < n; ++k) {
        const double f = fLow * std::pow(fHigh / fLow, k / double(n - 1));
        const Complex z = Cell(f, rct) * (1.0 + gauss(random));
        s.freq.push_back(f);
        s.zRe.push_back(z.real());
        s.zIm.push_back(z.imag());
    }
    return s;
}

SpectrumPoints Scaled(SpectrumPoints s, double factor)
{
    for (std::size_t i = 0; i < s.freq.size(); ++i) {
        s.zRe[i] *= factor;
        s.zIm[i] *= factor;
    }
    return s;
}

TEST(RelativeChange, IsTheRelativeRmsDifference)
{
    const SpectrumPoints b = CellSpectrum(40, 1e-2, 1e5, 100.0, 0.0, 1);
    EXPECT_EQ(RelativeChange(b, b), 0.0);
    // A spectrum 1.05 times the reference differs by 5 % of it at every frequency.
    EXPECT_NEAR(RelativeChange(Scaled(b, 1.05), b), 0.05, 1e-15);
    EXPECT_NEAR(RelativeChange(Scaled(b, 0.9), b), 0.1, 1e-15);
}

TEST(RelativeChange, InterpolatesTheReferenceInLogFrequency)
{
    // Z linear in log f is reproduced exactly by the interpolation, at frequencies between b's.
    const auto line = [](double f) { return Complex(50.0 + 3.0 * std::log(f), -2.0 * std::log(f) - 30.0); };
    SpectrumPoints a;
    SpectrumPoints b;
    for (int k = 0; k <= 10; ++k) {
        const double fb = std::pow(10.0, k - 2);
        b.freq.push_back(fb);
        b.zRe.push_back(line(fb).real());
        b.zIm.push_back(line(fb).imag());
    }
    // a reaches beyond b at both ends: those points are left out.
    for (double fa : {1e-3, 0.03, 0.7, 5.0, 123.0, 4e4, 7e7}) {
        a.freq.push_back(fa);
        a.zRe.push_back(line(fa).real());
        a.zIm.push_back(line(fa).imag());
    }
    EXPECT_NEAR(RelativeChange(a, b), 0.0, 1e-14);
    a.zRe[0] += 1000.0;  // outside b's range, so it does not count
    EXPECT_NEAR(RelativeChange(a, b), 0.0, 1e-14);
}

TEST(RelativeChange, NotANumberWithoutOverlap)
{
    const SpectrumPoints low = CellSpectrum(10, 1e-2, 1.0, 100.0, 0.0, 1);
    const SpectrumPoints high = CellSpectrum(10, 10.0, 1e4, 100.0, 0.0, 1);
    EXPECT_TRUE(std::isnan(RelativeChange(low, high)));
    EXPECT_TRUE(std::isnan(RelativeChange(low, SpectrumPoints{})));
}

struct FlagCase {
    const char* name;
    std::vector<double> steps;
    std::vector<bool> flagged;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const FlagCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << "}";
}

const double kNaN = std::nan("");

const FlagCase kFlagCases[] = {
    {"NoiseOnly", {0, 0.003, 0.0025, 0.0031, 0.0028, 0.0033, 0.0027}, {0, 0, 0, 0, 0, 0, 0}},
    {"OneJump", {0, 0.003, 0.0025, 0.0031, 0.09, 0.0033, 0.0027}, {0, 0, 0, 0, 1, 0, 0}},
    {"JumpAtTheSecond", {0, 0.2, 0.0025, 0.0031, 0.0028, 0.0033}, {0, 1, 0, 0, 0, 0}},
    {"ModestRiseIsNotAJump", {0, 0.003, 0.0025, 0.0031, 0.006, 0.0033, 0.0027}, {0, 0, 0, 0, 0, 0, 0}},
    {"TooFewSteps", {0, 0.003, 0.3}, {0, 0, 0}},
    {"NotANumberIgnored", {0, 0.003, kNaN, 0.0031, 0.0028, 0.2}, {0, 0, 0, 0, 0, 1}},
    {"FirstEntryIgnored", {5.0, 0.003, 0.0025, 0.0031}, {0, 0, 0, 0}},
};

class FlagLargeStepsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagLargeStepsTest, FlagsOnlyStepsThatStandOut)
{
    const FlagCase& c = GetParam();
    EXPECT_EQ(FlagLargeSteps(c.steps), c.flagged);
}

INSTANTIATE_TEST_SUITE_P(Steps, FlagLargeStepsTest, ::testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A seeded series of twenty spectra of Cell with 0.2 % noise: the charge-transfer resistance
// changes by `step` from the eleventh spectrum on, and by `drift` of its start from each spectrum
// to the next.
struct SeriesCase {
    const char* name;
    double step;
    double drift;
    /// What each spectrum should be flagged as, for most seeds.
    std::vector<SeriesFlag> (*expected)();
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const SeriesCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << c.step << ", " << c.drift
        << "}";
}

std::vector<SeriesFlag> nothing()
{
    return std::vector<SeriesFlag>(20, SeriesFlag::none);
}
std::vector<SeriesFlag> stepAtEleven()
{
    auto flags = nothing();
    flags[10] = SeriesFlag::step;
    return flags;
}

class SeriesFlagTest : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesFlagTest, SeededSeriesAreFlaggedAsTheyChange)
{
    const SeriesCase& c = GetParam();
    constexpr int kSeeds = 40;
    int asExpected = 0;
    int lastAsDrift = 0;
    int withoutSteps = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        std::vector<SpectrumPoints> series;
        for (int i = 1; i <= 20; ++i) {
            const double rct = 100.0 * (1.0 + c.drift * (i - 1)) + (i > 10 ? 100.0 * c.step : 0.0);
            series.push_back(CellSpectrum(50, 1e-2, 1e5, rct, 0.002, unsigned(1000 * seed + i)));
        }
        std::vector<const SpectrumPoints*> spectra;
        for (const SpectrumPoints& s : series) spectra.push_back(&s);
        const SeriesFlags flags = FlagSeries(spectra);
        if (c.expected) asExpected += flags.flags == c.expected() ? 1 : 0;
        lastAsDrift += flags.flags.back() == SeriesFlag::drift ? 1 : 0;
        withoutSteps += std::count(flags.flags.begin(), flags.flags.end(), SeriesFlag::step) == 0 ? 1 : 0;
        // The changes are those of RelativeChange against the first and the previous spectrum.
        EXPECT_TRUE(std::isnan(flags.changeFirst[0]) && std::isnan(flags.changePrevious[0]));
        EXPECT_DOUBLE_EQ(flags.changeFirst[7], RelativeChange(series[7], series[0]));
        EXPECT_DOUBLE_EQ(flags.changePrevious[7], RelativeChange(series[7], series[6]));
    }
    if (c.expected) {
        EXPECT_GE(asExpected, kSeeds * 95 / 100) << "series flagged exactly as expected";
    } else {
        // A drift: every seed ends on a spectrum flagged as drift, and no step is flagged.
        EXPECT_GE(lastAsDrift, kSeeds * 95 / 100);
        EXPECT_GE(withoutSteps, kSeeds * 95 / 100);
    }
    if (c.drift == 0.0) {
        EXPECT_EQ(lastAsDrift, 0);
    }
}

const SeriesCase kSeries[] = {
    {"Stationary", 0.0, 0.0, nothing},
    {"StepOfFivePercent", 0.05, 0.0, stepAtEleven},
    {"StepOfFifteenPercent", 0.15, 0.0, stepAtEleven},
    {"DriftOfHalfAPercentPerSpectrum", 0.0, 0.005, nullptr},
    {"DriftOfOnePercentPerSpectrum", 0.0, 0.01, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Series, SeriesFlagTest, ::testing::ValuesIn(kSeries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlagSeries, RefusedSpectraAreSkippedAndAStepCutsTheDriftStretches)
{
    // A stationary stretch, a step, then a stationary stretch again: the step is flagged and the
    // level after it, though far from the first spectrum, is no drift.
    std::vector<SpectrumPoints> series;
    for (int i = 1; i <= 16; ++i) series.push_back(CellSpectrum(50, 1e-2, 1e5, i <= 8 ? 100.0 : 130.0, 0.002, 7u + i));
    std::vector<const SpectrumPoints*> spectra;
    for (const SpectrumPoints& s : series) spectra.push_back(&s);
    spectra[3] = nullptr;
    const SeriesFlags flags = FlagSeries(spectra);
    std::vector<SeriesFlag> expected(16, SeriesFlag::none);
    expected[8] = SeriesFlag::step;
    EXPECT_EQ(flags.flags, expected);
    EXPECT_TRUE(std::isnan(flags.changeFirst[3]) && std::isnan(flags.changePrevious[3]));
    // The spectrum after the refused one is compared with the last tested one before it.
    EXPECT_DOUBLE_EQ(flags.changePrevious[4], RelativeChange(series[4], series[2]));
    EXPECT_GT(flags.changeFirst[12], 0.05);
}

TEST(ImpedanceFitResistances, RecoverTheCircuitOfAFittedSpectrum)
{
    auto s = std::make_unique<SharedState>();
    const int n = 80;
    s->NumPoints = n;
    for (int i = 1; i <= n; ++i) {
        const double f = 1e-3 * std::pow(1e7 / 1e-3, (i - 1) / double(n - 1));
        const Complex z = Cell(f, 100.0);
        s->FreqData[i] = f;
        s->ZReData[i] = z.real();
        s->ZImData[i] = z.imag();
        s->WeightRe[i] = s->WeightIm[i] = 1.0 / std::norm(z);
    }
    ASSERT_EQ(KKTransformImpedance(*s, 1, n, 60, false, false), FitStatus::Fitted);
    s->KKDone = true;
    s->NumTau = 60;
    const FitResistances r = ImpedanceFitResistances(*s, TTransformMode::tmImpedance);
    EXPECT_NEAR(r.r0, 20.0, 0.2);
    EXPECT_NEAR(r.r0 + r.sumRc, 120.0, 0.2);
    const FitResistances admittance = ImpedanceFitResistances(*s, TTransformMode::tmAdmittance);
    EXPECT_TRUE(std::isnan(admittance.r0) && std::isnan(admittance.sumRc));
}

}  // namespace
}  // namespace norvane
