// Tests of the free fit without one point and of a far point measured against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    const auto rest = FreeFitWithout(*s, {1, 20, true, true}, 3);
    ASSERT_TRUE(rest.has_value());
    const std::vector<double>& freq = rest->residuals.freq;
    EXPECT_EQ(freq.size(), 18u);
    const auto has = [&](int p) { return std::find(freq.begin(), freq.end(), s->FreqData[p]) != freq.end(); };
    EXPECT_FALSE(has(2));
    EXPECT_FALSE(has(5));
    EXPECT_TRUE(has(4));
    EXPECT_TRUE(has(6));
    EXPECT_EQ(s->Excluded[5], 0) << "the spectrum itself keeps the point";
    EXPECT_FALSE(FreeFitWithout(*s, {1, 20, true, true}, 19).has_value());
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
    FreeFitNoise rest{2, false, 6, 0.1, restResiduals};
    const auto ratio = RatioLeftOut(all, mag, rest, 10, 20, false);
    ASSERT_TRUE(ratio.has_value());
    EXPECT_NEAR(*ratio, 20.0 * 0.789, 1e-9);
    rest.residuals.re.pop_back();
    EXPECT_FALSE(RatioLeftOut(all, mag, rest, 10, 20, false).has_value());
}

}  // namespace
}  // namespace norvane
