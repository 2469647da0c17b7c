// Tests of the free fit without one point and of a far point measured against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <vector>

#include "SyntheticSpectra.h"
#include "statistics/LeaveOneOut.h"

namespace norvane {
namespace {

// The index counts the points the fit takes: with point 2 excluded, index 3 is point 5. The fit
// without it has the frequencies of the others and not its own; an index beyond them gives none.
TEST(FreeFitWithout, LeavesOutTheIndexAmongTheIncludedPoints)
{
    const auto s = testing::MakeSpectrum({.circuit = testing::Circuit::TwoArcs, .points = 20, .noisePct = 0.2});
    s->Excluded[2] = 1;
    const auto free = EstimateFreeFitNoise(*s, 1, 20, true, true);
    ASSERT_TRUE(free.has_value());
    const auto rest = FreeFitWithout(*s, {1, 20, true, true}, *free, 3);
    ASSERT_TRUE(rest.has_value());
    const std::vector<double>& freq = rest->fit.residuals.freq;
    EXPECT_EQ(freq.size(), 18u);
    const auto has = [&](int p) { return std::find(freq.begin(), freq.end(), s->FreqData[p]) != freq.end(); };
    EXPECT_FALSE(has(2));
    EXPECT_FALSE(has(5));
    EXPECT_TRUE(has(4));
    EXPECT_TRUE(has(6));
    EXPECT_EQ(s->Excluded[5], 0) << "the spectrum itself keeps the point";
    EXPECT_FALSE(FreeFitWithout(*s, {1, 20, true, true}, *free, 19).has_value());
}

// A fit that never saw the last point predicts it from the others alone: unmoved, the point lies
// within a few times the noise of the prediction (its own uncertainty taken out); moved by 30
// times the noise along Z', its residual moves that way well beyond.
TEST(FreeFitResidualAt, PredictsAPointLeftOutFromTheOthers)
{
    const double noise = 0.002;
    const auto s = testing::MakeSpectrum(
        {.circuit = testing::Circuit::TwoArcs, .points = 20, .noisePct = 100.0 * noise, .seed = 7});
    s->Excluded[20] = 1;
    const auto free = EstimateFreeFitNoise(*s, 1, 20, true, true);
    ASSERT_TRUE(free.has_value());
    const auto before = FreeFitResidualAt(*s, 1, 20, true, true, *free, 20);
    const double mag = std::hypot(s->ZReData[20], s->ZImData[20]);
    testing::SetImpedance(*s, 20, {s->ZReData[20] + 30.0 * noise * mag, s->ZImData[20]});
    const auto after = FreeFitResidualAt(*s, 1, 20, true, true, *free, 20);
    ASSERT_TRUE(before.has_value() && after.has_value());
    EXPECT_LT(std::abs(*before), 4.0 * noise);
    EXPECT_GT(after->real() - before->real(), 3.0 * std::abs(*before));
}

// The point's own residual against its neighbours in the fit without it: neighbours that a fit
// spread an outlier onto do not hide it, and the sizes must match.
TEST(RatioLeftOut, MeasuresThePointAgainstTheFitWithoutIt)
{
    RelativeResiduals all, restResiduals;
    std::vector<double> mag;
    for (int i = 0; i < 20; ++i) {
        const double noise = 1e-3 * (i % 2 == 0 ? 1.0 : -1.0);
        // The fit with the point followed it part of the way: its neighbours carry a share.
        all.re.push_back(i == 10 ? 0.02 : (std::abs(i - 10) <= 3 ? 0.006 : noise));
        all.im.push_back(noise);
        if (i != 10) restResiduals.re.push_back(noise), restResiduals.im.push_back(noise);
        mag.push_back(100.0);
    }
    FreeFitNoise rest{2, false, 6, 0.1, restResiduals, {}};
    const auto ratio = RatioLeftOut(all, mag, rest, 10, 20, false);
    ASSERT_TRUE(ratio.has_value());
    EXPECT_NEAR(*ratio, 20.0 * 0.789, 1e-9);
    rest.residuals.re.pop_back();
    EXPECT_FALSE(RatioLeftOut(all, mag, rest, 10, 20, false).has_value());
}

}  // namespace
}  // namespace norvane
