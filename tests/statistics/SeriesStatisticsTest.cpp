// Tests of the series statistics: the resistances of a fit, the relative change between spectra
// (shared and interpolated frequencies), and the flags on a generated series of a cell whose
// resistance rises after the tenth spectrum.
#include "statistics/SeriesStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>

#include "kk/KKFit.h"

namespace norvane {
namespace {

using Complex = std::complex<double>;

/// 20 ohm in series with rct || 1 mF (time constant in the fit's own units, f without 2 pi).
Complex Cell(double f, double rct) { return 20.0 + rct / Complex(1.0, f * rct * 1e-3); }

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

TEST(FlagChangesBetweenPassing, NeedsBothNeighboursToPass)
{
    const std::vector<double> steps = {0, 0.003, 0.0025, 0.2, 0.0031, 0.0028, 0.3, 0.0027};
    EXPECT_EQ(FlagChangesBetweenPassing(steps, std::vector<bool>(8, true)),
              (std::vector<bool>{0, 0, 0, 1, 0, 0, 1, 0}));
    // Spectrum 6 fails alone: its jump is reported by its own test, not as drift.
    EXPECT_EQ(FlagChangesBetweenPassing(steps, {1, 1, 1, 1, 1, 1, 0, 1}), (std::vector<bool>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(FlagChangesBetweenPassing(steps, {1, 1, 0, 1, 1, 1, 1, 1}), (std::vector<bool>{0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST(SeriesOfACell, ResistanceRiseAfterTheTenthSpectrumIsFlaggedThere)
{
    // Twenty spectra with 0.2 % noise; the charge-transfer resistance rises by 15 % from the
    // eleventh on and then stays.
    std::vector<SpectrumPoints> series;
    for (int i = 1; i <= 20; ++i)
        series.push_back(CellSpectrum(50, 1e-2, 1e5, i <= 10 ? 100.0 : 115.0, 0.002, 100u + unsigned(i)));
    std::vector<double> steps(series.size(), kNaN);
    for (std::size_t i = 1; i < series.size(); ++i) steps[i] = RelativeChange(series[i], series[i - 1]);
    const std::vector<bool> flags = FlagChangesBetweenPassing(steps, std::vector<bool>(series.size(), true));
    for (std::size_t i = 0; i < series.size(); ++i) {
        EXPECT_EQ(flags[i], i == 10) << "spectrum " << i + 1;
        const double againstFirst = RelativeChange(series[i], series[0]);
        if (i < 10) EXPECT_LT(againstFirst, 0.01) << "spectrum " << i + 1;
        else EXPECT_GT(againstFirst, 0.05) << "spectrum " << i + 1;
    }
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
