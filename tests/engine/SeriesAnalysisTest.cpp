// The series' resistances over spectra of one cell: they come from the fit at the automatic count,
// so that the noise of identical spectra leaves them close and a real step of one resistance
// stands out, and the series flags that step alone.
#include "engine/SeriesAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "SyntheticSpectra.h"
#include "engine/RunTest.h"

namespace norvane::engine {
namespace {

using testing::Circuit;
using testing::CircuitImpedance;

/// 61 points from 100 kHz to 10 mHz of the two-arc cell with its 300 ohm raised by `stepOhm`,
/// with 0.2 % relative noise of `seed`: 7 decades, so the default density fits 50 time constants.
Spectrum Cell(std::uint64_t seed, double stepOhm = 0.0)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gauss(0.0, 0.002);
    Spectrum s;
    for (int i = 0; i < 61; ++i) {
        const double f = 0.01 * std::pow(1e7, i / 60.0);
        const std::complex<double> z = CircuitImpedance(Circuit::TwoArcs, f, 1.0 + stepOhm / 300.0);
        s.frequency.push_back(f);
        s.impedance.push_back(z + std::abs(z) * std::complex<double>(gauss(random), gauss(random)));
    }
    return s;
}

struct Spread {
    double mean = 0.0;
    double sd = 0.0;
    double low = 0.0;
    double high = 0.0;
};

Spread SpreadOf(const std::vector<double>& v)
{
    Spread s;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    double squares = 0.0;
    for (const double x : v) squares += (x - s.mean) * (x - s.mean);
    s.sd = std::sqrt(squares / double(v.size() - 1));
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    s.low = *low;
    s.high = *high;
    return s;
}

TEST(SeriesAnalysis, AStepOfOneResistanceStandsOutOverTenNoisyIdenticalSpectra)
{
    // A real step of 37.5 ohm: at the default count of 50 the sum scattered over identical
    // spectra by more than that.
    constexpr double kStep = 37.5;
    std::vector<TestResult> results;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        Expected<TestResult> r = RunTest(Cell(seed), TestOptions{});
        ASSERT_TRUE(r.ok()) << r.error();
        results.push_back(std::move(*r));
    }
    Expected<TestResult> stepped = RunTest(Cell(11, kStep), TestOptions{});
    ASSERT_TRUE(stepped.ok()) << stepped.error();
    results.push_back(std::move(*stepped));
    // The fits drawn use the density's count, well above the one the verdict is judged at.
    ASSERT_EQ(results[0].summary.numTau, 50);
    ASSERT_LT(results[0].summary.verdictTau, 40);

    std::vector<double> sums, r0s;
    for (std::size_t i = 0; i < 10; ++i) {
        sums.push_back(results[i].sumRc);
        r0s.push_back(results[i].r0);
    }
    const Spread sum = SpreadOf(sums);
    const Spread r0 = SpreadOf(r0s);
    EXPECT_NEAR(sum.mean, 400.0, 8.0);
    EXPECT_NEAR(r0.mean, 10.0, 0.5);
    EXPECT_LT(sum.sd / sum.mean, 0.03);
    const double rise = results[10].sumRc - sum.mean;
    EXPECT_NEAR(rise, kStep, kStep / 4);
    EXPECT_GT(rise, 4.0 * sum.sd);
    EXPECT_GT(results[10].sumRc - sum.high, kStep / 2);
    // R0 is not what changed.
    EXPECT_NEAR(results[10].r0, r0.mean, 4.0 * r0.sd + 1e-9);

    std::vector<const TestResult*> series;
    for (const TestResult& r : results) series.push_back(&r);
    const std::vector<SeriesEntry> entries = AnalyseSeries(series);
    ASSERT_EQ(entries.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(entries[i].flag, SeriesFlagKind::none) << "spectrum " << i + 1;
    EXPECT_EQ(entries[10].flag, SeriesFlagKind::step);
    EXPECT_EQ(entries[10].sumRc, results[10].sumRc);
}

struct CountCase {
    const char* name;
    bool automatic;
    int numTau;
};

class SeriesResistances : public ::testing::TestWithParam<CountCase> {};

// Whatever count the user fits, the resistances are the automatic count's: where the user's count
// is the automatic one they are that fit's own parameters.
TEST_P(SeriesResistances, AreTheAutomaticCountsWhateverCountIsFitted)
{
    TestOptions automatic;
    automatic.automatic = true;
    const Expected<TestResult> reference = RunTest(Cell(3), automatic);
    ASSERT_TRUE(reference.ok()) << reference.error();
    const std::size_t m = reference->summary.numTau;
    ASSERT_EQ(reference->summary.verdictTau, m);
    EXPECT_EQ(reference->r0, reference->parameters[m]);
    EXPECT_EQ(reference->sumRc,
              std::accumulate(reference->parameters.begin(),
                              reference->parameters.begin() + static_cast<std::ptrdiff_t>(m), 0.0));

    TestOptions o;
    o.automatic = GetParam().automatic;
    if (GetParam().numTau > 0) o.numTau = GetParam().numTau;
    const Expected<TestResult> r = RunTest(Cell(3), o);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->summary.verdictTau, m);
    EXPECT_EQ(r->r0, reference->r0);
    EXPECT_EQ(r->sumRc, reference->sumRc);
}

const CountCase kCounts[] = {
    {"Automatic", true, 0},
    {"DefaultDensity", false, 0},
    {"Fixed50", false, 50},
    {"Fixed5", false, 5},
};

INSTANTIATE_TEST_SUITE_P(Counts, SeriesResistances, ::testing::ValuesIn(kCounts),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(SeriesResistances, AreNotANumberInTheAdmittanceModel)
{
    TestOptions o;
    o.model = Model::admittance;
    const Expected<TestResult> r = RunTest(Cell(4), o);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(std::isnan(r->r0) && std::isnan(r->sumRc));
}

}  // namespace
}  // namespace norvane::engine
