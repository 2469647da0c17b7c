// Tests of the statistics of a KK fit on seeded synthetic spectra: mu of an underfit and an
// overfit, the noise estimate against the true noise, and the measures behind the verdict.
#include "statistics/FitStatistics.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "SyntheticSpectra.h"
#include "kk/TauCount.h"
#include "statistics/AutoCount.h"

namespace norvane {
namespace {

using testing::Circuit;

struct MuCase {
    const char* name;
    std::vector<double> amplitudes;
    double mu;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const MuCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << c.mu << "}";
}

const MuCase kMuCases[] = {
    {"AllPositive", {1.0, 2.0, 3.0}, 1.0},
    {"OneNegative", {3.0, -1.0, 1.0}, 0.75},
    {"NegativeOutweighs", {1.0, -3.0}, -2.0},
    {"OnlyNegative", {-1.0, -2.0}, 0.0},
    {"None", {}, 1.0},
};

class MuCriterionTest : public ::testing::TestWithParam<MuCase> {};

TEST_P(MuCriterionTest, ComparesNegativeWithPositiveAmplitudes)
{
    EXPECT_DOUBLE_EQ(MuCriterion(GetParam().amplitudes), GetParam().mu);
}

INSTANTIATE_TEST_SUITE_P(Amplitudes, MuCriterionTest, ::testing::ValuesIn(kMuCases),
                         [](const auto& info) { return std::string(info.param.name); });

KKFitSpec ComplexSpec(const SharedState& s, int numTau)
{
    return {KKModel::Impedance,
            TKKTransformKind::kkComplex,
            1,
            s.NumPoints,
            static_cast<std::uint16_t>(numTau),
            true,
            true};
}

double MuAt(const SharedState& s, int numTau)
{
    const auto fit = std::make_unique<KKFitOutcome>(ComputeKKFit(s, ComplexSpec(s, numTau)));
    EXPECT_EQ(fit->status, FitStatus::Fitted);
    return MuCriterion(std::span<const double>(fit->solution.data(), numTau));
}

TEST(MuCriterion, UnderfitHasNoNegativeResistanceAndOverfitAlternates)
{
    // Two arcs with 0.3 % noise over seven decades: three time constants cannot follow them and
    // all stay positive; nine per decade fit the noise with resistances of both signs.
    const auto s = testing::MakeSpectrum({.circuit = Circuit::TwoArcs, .points = 71, .noisePct = 0.3, .seed = 3});
    EXPECT_EQ(MuAt(*s, 3), 1.0);
    EXPECT_LT(MuAt(*s, 64), 0.2);
}

struct NoiseCase {
    Circuit circuit;
    int points;
    double noisePct;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const NoiseCase& c, std::ostream* os)
{
    *os << "{" << static_cast<long long>(c.points) << ", " << c.noisePct << "}";
}

std::vector<NoiseCase> NoiseCases()
{
    std::vector<NoiseCase> cases;
    for (const Circuit c : testing::AllCircuits)
        for (const double noise : {0.1, 0.3, 1.0}) cases.push_back({c, 71, noise});
    cases.push_back({Circuit::ConstantPhase, 800, 0.3});
    cases.push_back({Circuit::Diffusion, 30, 1.0});
    return cases;
}

class NoiseEstimateTest : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(NoiseEstimateTest, FindsTheTrueNoiseWithTheAutomaticCount)
{
    const NoiseCase& c = GetParam();
    // Several seeds, each within a quarter of the truth.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        const auto s =
            testing::MakeSpectrum({.circuit = c.circuit, .points = c.points, .noisePct = c.noisePct, .seed = seed});
        s->AddCapacitance = s->AddInductance = true;
        const KKFitSpec spec = ComplexSpec(*s, 0);
        const CountChoice choice =
            ChooseNumTau(*s, spec, AutoCountCeiling(*s, 1, s->NumPoints, MaxTauCount(*s)), DefMuCrit);
        ASSERT_EQ(choice.status, FitStatus::Fitted);
        KKFitSpec at = spec;
        at.numTau = choice.count;
        const auto fit = std::make_unique<KKFitOutcome>(ComputeKKFit(*s, at));
        // Corrected for the share of the noise the fit's parameters take up.
        const double estimate = NoiseEstimatePercent(ResidualsOf(*s, 1, s->NumPoints, *fit)) *
            FreedomCorrection(s->NumPoints, at.parameters());
        EXPECT_NEAR(estimate / c.noisePct, 1.0, 0.25) << "seed " << seed << ", count " << choice.count;
    }
}

INSTANTIATE_TEST_SUITE_P(Spectra, NoiseEstimateTest, ::testing::ValuesIn(NoiseCases()), [](const auto& info) {
    const NoiseCase& c = info.param;
    return std::string(testing::CircuitName(c.circuit)) + std::to_string(c.points) + "Points" +
        std::to_string(static_cast<int>(c.noisePct * 10)) + "PerMille";
});

TEST(NoiseEstimate, IsTheStatedFormulaOfTheResiduals)
{
    // Residuals of 1 % on the real part and 2 % on the imaginary part at every point: the sum of
    // squares per point is 5e-4, and sqrt(5000 * 5e-4) = 1.58 %.
    const RelativeResiduals r{std::vector<double>(7, 0.01), std::vector<double>(7, -0.02)};
    EXPECT_DOUBLE_EQ(NoiseEstimatePercent(r), std::sqrt(2.5));
    EXPECT_EQ(NoiseEstimatePercent({}), 0.0);
}

std::vector<double> WhiteNoise(int count, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gauss(0.0, 1e-3);
    std::vector<double> v(static_cast<std::size_t>(count));
    for (double& x : v) x = gauss(random);
    return v;
}

TEST(RunningMeanRatio, TellsSlowResidualsFromNoise)
{
    const RelativeResiduals noise{WhiteNoise(200, 1), WhiteNoise(200, 2)};
    EXPECT_NEAR(RunningMeanRatio(noise, 21), 1.0, 0.3);
    // A residual that changes slowly with frequency keeps its size in every running mean.
    std::vector<double> slow(200);
    for (std::size_t i = 0; i < slow.size(); ++i) slow[i] = 1e-3 * std::sin(0.01 * static_cast<double>(i));
    EXPECT_GT(RunningMeanRatio({slow, slow}, 21), 0.9 * std::sqrt(21.0));
    // Alternating signs cancel in every mean of an even count.
    std::vector<double> alternating(50);
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? 1e-3 : -1e-3;
    EXPECT_NEAR(RunningMeanRatio({alternating, alternating}, 4), 0.0, 1e-12);
    // Fewer points than the window: one mean over all of each part.
    EXPECT_DOUBLE_EQ(RunningMeanRatio({{1e-3, 1e-3}, {1e-3, 1e-3}}, 21), std::sqrt(2.0));
    EXPECT_EQ(RunningMeanRatio({{0.0}, {0.0}}, 21), 0.0);
}

TEST(LargestInRms, FindsAnOutlier)
{
    std::vector<double> re = WhiteNoise(100, 3);
    const std::vector<double> im = WhiteNoise(100, 4);
    const double before = LargestInRms({re, im});
    EXPECT_LT(before, 4.5);
    re[40] = 0.02;  // twenty standard deviations
    EXPECT_GT(LargestInRms({re, im}), 8.0);
    EXPECT_GT(before, 2.0);
}

TEST(LargestInLocalRms, MeasuresAPointAgainstItsNeighbours)
{
    // Noise that grows tenfold over the upper half, as near the top of many instruments: its
    // largest point stands far out of the residuals' overall rms, but not of its neighbours'.
    std::vector<double> re = WhiteNoise(200, 5);
    std::vector<double> im = WhiteNoise(200, 6);
    for (std::size_t i = 100; i < re.size(); ++i) re[i] *= 10.0, im[i] *= 10.0;
    const LocalLargest growing = LargestInLocalRms({re, im}, 20);
    EXPECT_LT(growing.ratio, 4.5);
    EXPECT_GT(LargestInRms({re, im}), growing.ratio);
    // One point twenty standard deviations out in the quiet half is found, and where.
    re[40] = 0.02;
    const LocalLargest outlier = LargestInLocalRms({re, im}, 20);
    EXPECT_EQ(outlier.index, 40u);
    EXPECT_GT(outlier.ratio, 15.0);
    // At the ends the neighbourhood moves inwards; fewer points than it holds use them all.
    re[40] = 0.0;
    re[0] = 0.02;
    EXPECT_EQ(LargestInLocalRms({re, im}, 20).index, 0u);
    EXPECT_EQ(LargestInLocalRms({{0.0, 0.0}, {0.0, 0.0}}, 20).ratio, 0.0);
    EXPECT_DOUBLE_EQ(LargestInLocalRms({{1e-3, 1e-3, 2e-3}, {1e-3, 1e-3, 1e-3}}, 20).ratio,
                     2e-3 / std::sqrt(5e-6 / 5.0));
}

}  // namespace
}  // namespace norvane
