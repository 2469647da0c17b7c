// Tests of the noise estimate of short spectra from RC elements with free time constants.
#include "statistics/FreeTimeConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "SyntheticSpectra.h"
#include "statistics/FitStatistics.h"
#include "statistics/KKTestRun.h"

namespace norvane {
namespace {

using testing::Circuit;

// Two RC arcs without noise are two elements: the fit finds their time constants and leaves
// nothing, where the grid leaves its interpolation error.
TEST(FreeFitNoise, FollowsTwoArcsWithoutNoiseExactly)
{
    const auto s = testing::MakeSpectrum({.circuit = Circuit::TwoArcs, .points = 20});
    const auto noise = EstimateFreeFitNoise(*s, 1, 20, true, true);
    ASSERT_TRUE(noise.has_value());
    EXPECT_EQ(noise->elements, 2);
    EXPECT_LT(noise->noisePct, 1e-6);
}

// A resistance parallel to a constant-phase element is one depressed element: found with its
// exponent, it leaves nothing, where RC elements would need eight.
TEST(FreeFitNoise, FollowsAConstantPhaseArcWithOneDepressedElement)
{
    const auto s = testing::MakeSpectrum({.circuit = Circuit::ConstantPhase, .points = 20});
    const auto noise = EstimateFreeFitNoise(*s, 1, 20, true, true);
    ASSERT_TRUE(noise.has_value());
    EXPECT_TRUE(noise->depressed);
    EXPECT_EQ(noise->elements, 1);
    EXPECT_LT(noise->noisePct, 1e-6);
}

// Over many valid spectra of 20 points (four circuits, three noise levels), the estimate lies
// within 25 % of the noise put in for most (the grid's residuals at the automatic count reach
// that on fewer than half of such spectra).
TEST(FreeFitNoise, ReadsTheNoiseOfShortSpectra)
{
    int spectra = 0, close = 0;
    for (const Circuit circuit : testing::AllCircuits)
        for (const double noisePct : {0.1, 0.3, 1.0})
            for (std::uint64_t seed = 1; seed <= 5; ++seed) {
                const auto s = testing::MakeSpectrum({.circuit = circuit,
                                                      .points = 20,
                                                      .noisePct = noisePct,
                                                      .seed = seed * 131 + static_cast<std::uint64_t>(circuit)});
                const auto noise = EstimateFreeFitNoise(*s, 1, 20, true, true);
                ASSERT_TRUE(noise.has_value());
                ++spectra;
                close += std::abs(noise->noisePct / noisePct - 1.0) <= 0.25;
            }
    EXPECT_GE(close, spectra * 8 / 10) << close << " of " << spectra;
}

// The fit works on residuals relative to |Z|, so the same spectrum in another unit (a coating
// of teraohms, a battery of microohms) gives the same estimate, count and residuals. Powers of
// two scale without rounding: anything that differs comes from a threshold that depends on the
// size of |Z|.
TEST(FreeFitNoise, IsTheSameInAnyUnitOfImpedance)
{
    const testing::SpectrumRecipe recipe{.circuit = Circuit::InductiveLoop, .points = 25, .noisePct = 0.3, .seed = 7};
    const auto reference = EstimateFreeFitNoise(*testing::MakeSpectrum(recipe), 1, 25, true, true);
    ASSERT_TRUE(reference.has_value());
    for (const double unit : {std::ldexp(1.0, -20), std::ldexp(1.0, 40)}) {
        const auto s = testing::MakeSpectrum(recipe);
        for (int p = 1; p <= 25; ++p) {
            s->ZReData[p] *= unit;
            s->ZImData[p] *= unit;
        }
        const auto noise = EstimateFreeFitNoise(*s, 1, 25, true, true);
        ASSERT_TRUE(noise.has_value()) << unit;
        EXPECT_EQ(noise->elements, reference->elements) << unit;
        EXPECT_EQ(noise->depressed, reference->depressed) << unit;
        EXPECT_DOUBLE_EQ(noise->noisePct, reference->noisePct) << unit;
        ASSERT_EQ(noise->residuals.re.size(), reference->residuals.re.size());
        for (std::size_t i = 0; i < noise->residuals.re.size(); ++i) {
            EXPECT_DOUBLE_EQ(noise->residuals.re[i], reference->residuals.re[i]) << unit << " point " << i;
            EXPECT_DOUBLE_EQ(noise->residuals.im[i], reference->residuals.im[i]) << unit << " point " << i;
        }
    }
}

// Excluded points take no part: the estimate is that of the spectrum without them, even when
// the excluded point is far out.
TEST(FreeFitNoise, LeavesExcludedPointsOut)
{
    const auto s = testing::MakeSpectrum({.circuit = Circuit::Diffusion, .points = 25, .noisePct = 0.3, .seed = 7});
    const auto without =
        testing::MakeSpectrum({.circuit = Circuit::Diffusion, .points = 25, .noisePct = 0.3, .seed = 7});
    s->ZReData[12] *= 1.5;
    s->Excluded[12] = 1;
    // The same points without the 12th, shifted down.
    for (int p = 12; p < 25; ++p) {
        without->FreqData[p] = without->FreqData[p + 1];
        without->ZReData[p] = without->ZReData[p + 1];
        without->ZImData[p] = without->ZImData[p + 1];
    }
    const auto a = EstimateFreeFitNoise(*s, 1, 25, true, true);
    const auto b = EstimateFreeFitNoise(*without, 1, 24, true, true);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(a->elements, b->elements);
    EXPECT_NEAR(a->noisePct, b->noisePct, 1e-9 * b->noisePct);
}

struct RefusedCase {
    const char* name;
    int points;
    std::uint16_t first, last;
    int zeroFrequencyAt;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class FreeFitRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FreeFitRefuses, GivesNoEstimate)
{
    const RefusedCase& c = GetParam();
    const auto s = testing::MakeSpectrum({.circuit = Circuit::TwoArcs, .points = c.points, .noisePct = 0.3});
    if (c.zeroFrequencyAt > 0) s->FreqData[c.zeroFrequencyAt] = 0.0;
    EXPECT_FALSE(EstimateFreeFitNoise(*s, c.first, c.last, true, true).has_value());
}

const RefusedCase kRefused[] = {
    // Three parameters and one element are five: four points cannot carry them.
    {"FourPoints", 20, 1, 4, 0},
    {"ZeroFrequency", 20, 1, 20, 7},
    {"EmptySelection", 20, 5, 4, 0},
    {"BeyondTheArrays", 20, 1, MaxPoints + 1, 0},
    // The free fit is for short spectra; longer ones are the grid's.
    {"LongSpectrum", 60, 1, 60, 0},
};

INSTANTIATE_TEST_SUITE_P(Selections, FreeFitRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The test's summary takes the free fit's estimate below FreeFitPoints points and the grid's
// from there on.
TEST(FreeFitNoise, IsTheSummarysEstimateOnShortSpectraOnly)
{
    for (const int points : {20, FreeFitPoints - 1, FreeFitPoints}) {
        const auto s =
            testing::MakeSpectrum({.circuit = Circuit::ConstantPhase, .points = points, .noisePct = 0.3, .seed = 3});
        s->AddCapacitance = s->AddInductance = true;
        s->AutoNumTau = true;
        ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
        const auto free = EstimateFreeFitNoise(*s, 1, static_cast<std::uint16_t>(points), true, true);
        if (points < FreeFitPoints) {
            ASSERT_TRUE(free.has_value());
            EXPECT_EQ(s->KKSummary.noisePct, free->noisePct) << points;
        } else {
            EXPECT_FALSE(free.has_value());
        }
    }
}

}  // namespace
}  // namespace norvane
