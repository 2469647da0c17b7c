// Tests of the verdict at its edges: one answer whatever the test kind, no pass for scatter,
// frequency sets that are no spectrum, and the words of the reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SyntheticSpectra.h"
#include "statistics/KKTestRun.h"
#include "statistics/RobustScale.h"
#include "statistics/SummaryText.h"
#include "statistics/Verdict.h"

namespace norvane {
namespace {

using testing::Circuit;

KKTestSummary runKind(const testing::SpectrumRecipe& recipe, TKKTransformKind kind, std::uint16_t numTau)
{
    const auto s = testing::MakeSpectrum(recipe);
    s->KKTransformKind = kind;
    s->AddCapacitance = s->AddInductance = true;
    s->NumTau = numTau;
    EXPECT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    return s->KKSummary;
}

struct KindCase {
    const char* name;
    testing::SpectrumRecipe recipe;
    TVerdict verdict;
};

const KindCase kKindCases[] = {
    {"Drift",
     {.circuit = Circuit::TwoArcs, .points = 50, .noisePct = 0.2, .driftPct = 30.0, .seed = 5},
     TVerdict::vdFail},
    {"Valid", {.circuit = Circuit::TwoArcs, .points = 50, .noisePct = 0.2, .seed = 6}, TVerdict::vdPass},
    {"ValidShort", {.circuit = Circuit::Diffusion, .points = 25, .noisePct = 0.3, .seed = 7}, TVerdict::vdPass},
    // Eleven decades on 30 points: the grid cannot follow, the free fit judges.
    {"ElevenDecades",
     {.circuit = Circuit::TwoArcs, .points = 30, .fMin = 1e-5, .fMax = 1e6, .noisePct = 0.2, .seed = 1},
     TVerdict::vdPass},
};

class OneAnswer : public ::testing::TestWithParam<KindCase> {};

// Verdict, reason, count, mu and noise estimate are the spectrum's: the same under every test
// kind and count, while the fit drawn is the user's.
TEST_P(OneAnswer, WhateverTheTestKindAndCount)
{
    const KindCase& c = GetParam();
    const KKTestSummary complex = runKind(c.recipe, TKKTransformKind::kkComplex, 47);
    EXPECT_EQ(complex.verdict, c.verdict) << complex.reason;
    for (const auto kind : {TKKTransformKind::kkRealToImag, TKKTransformKind::kkImagToReal})
        for (const std::uint16_t count : {std::uint16_t{10}, std::uint16_t{20}}) {
            const KKTestSummary other = runKind(c.recipe, kind, count);
            EXPECT_EQ(other.kind, kind);
            EXPECT_EQ(other.numTau, count);
            EXPECT_EQ(other.verdict, complex.verdict) << static_cast<int>(kind) << " " << count;
            EXPECT_EQ(other.reason, complex.reason);
            EXPECT_EQ(other.verdictTau, complex.verdictTau);
            EXPECT_DOUBLE_EQ(other.noisePct, complex.noisePct);
            EXPECT_DOUBLE_EQ(other.mu, complex.mu);
        }
}

INSTANTIATE_TEST_SUITE_P(Spectra, OneAnswer, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A "!" in Data Info marks exactly a criterion the verdict failed by.
TEST(OneAnswer, DataInfoMarksAgreeWithTheVerdict)
{
    for (const auto& c : kKindCases) {
        const KKTestSummary summary = runKind(c.recipe, TKKTransformKind::kkImagToReal, 15);
        bool marked = false;
        for (const std::string& row : SummaryRows(summary)) marked = marked || row.find(" !") != std::string::npos;
        EXPECT_EQ(marked, summary.verdict == TVerdict::vdFail) << c.name;
        EXPECT_EQ(summary.runningMean.fails() || summary.largestResidual.fails(), summary.verdict == TVerdict::vdFail);
    }
}

RelativeResiduals whiteResiduals(int points, double sigma, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gauss(0.0, sigma);
    RelativeResiduals r;
    for (int i = 0; i < points; ++i) {
        r.re.push_back(gauss(random));
        r.im.push_back(gauss(random));
        r.freq.push_back(std::pow(10.0, -2.0 + 7.0 * i / (points - 1)));
    }
    return r;
}

// White residuals pass below the scatter limit and give no verdict above it, with the reason.
TEST(Scatter, BeyondTheLimitIsNoEvidenceOfAPass)
{
    for (const double sigma : {0.002, 0.02, 0.34}) {
        const RelativeResiduals r = whiteResiduals(40, sigma, 3);
        KKTestSummary summary;
        summary.noisePct = NoiseEstimatePercent(r);
        JudgeResiduals({r, r, r, r, 10, 7}, VerdictLimitsFor(40), summary);
        if (summary.noisePct <= VerdictLimits{}.scatterPct) {
            EXPECT_EQ(summary.verdict, TVerdict::vdPass) << sigma << ": " << summary.reason;
        } else {
            EXPECT_EQ(summary.verdict, TVerdict::vdUndetermined);
            EXPECT_EQ(summary.reason,
                      "residuals scatter by " + std::to_string(static_cast<int>(summary.noisePct + 0.5)) +
                          " % of |Z|: too large to judge");
        }
    }
}

struct FrequencyCase {
    const char* name;
    std::vector<double> freq;
    const char* problem;  // empty: judged
};

const FrequencyCase kFrequencyCases[] = {
    {"Rising", {1, 2, 5, 10}, ""},
    {"Falling", {1e5, 1e3, 10, 0.1}, ""},
    {"AllAtOneFrequency", {1e3, 1e3, 1e3, 1e3, 1e3}, "only 1 distinct frequency (at least 3 are needed)"},
    {"TwoFrequencies", {1, 10, 1, 10, 1, 10}, "only 2 distinct frequencies (at least 3 are needed)"},
    {"EveryFrequencyTwice", {1, 1, 2, 2, 3, 3, 4, 4}, "frequencies are not monotonic within the sweep"},
    {"TurnWithinTheSweep", {1, 2, 3, 4, 3.5, 5}, "frequencies are not monotonic within the sweep"},
};

class FrequencySet : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(FrequencySet, IsRefusedWithAReason)
{
    const FrequencyCase& c = GetParam();
    const auto problem = FrequencySetProblem(c.freq);
    EXPECT_EQ(problem.value_or(""), c.problem);
}

INSTANTIATE_TEST_SUITE_P(Sets, FrequencySet, ::testing::ValuesIn(kFrequencyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the whole test: 50 points at one frequency get no verdict, not a fail.
TEST(FrequencySet, OneFrequencyGivesNoVerdict)
{
    auto s = testing::LogSweep(50, 1e3, 1e3);
    for (int p = 1; p <= 50; ++p) testing::SetImpedance(*s, p, {100.0 + 0.1 * (p % 3), -20.0 - 0.1 * (p % 5)});
    s->NumTau = 1;
    ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    EXPECT_EQ(s->KKSummary.verdict, TVerdict::vdUndetermined);
    EXPECT_EQ(s->KKSummary.reason, "only 1 distinct frequency (at least 3 are needed)");
}

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

struct OutlierCase {
    const char* name;
    testing::SpectrumRecipe recipe;
    /// Of 10 seeds, how many fail at least.
    int fails;
};

const OutlierCase kOutlierCases[] = {
    {"TwoArcs20", {.circuit = Circuit::TwoArcs, .points = 20, .noisePct = 0.2}, 9},
    {"Diffusion25", {.circuit = Circuit::Diffusion, .points = 25, .noisePct = 0.3}, 9},
    {"ConstantPhase30", {.circuit = Circuit::ConstantPhase, .points = 30, .noisePct = 0.1}, 9},
    {"InductiveLoop57", {.circuit = Circuit::InductiveLoop, .points = 57, .noisePct = 0.2}, 7},
};

class Outlier : public ::testing::TestWithParam<OutlierCase> {};

// One point 30 times the noise off, at a place of each seed's own, fails on at least 9 of 10
// seeds at 20-30 points, 7 at 57 (the rates over many are 90-98 % at 20-30 points, 92 % at 57),
// while the clean spectra pass on at least 9: on few points the fit follows the point part of the
// way, and neither its neighbours' scale nor the noise it inflates must hide it.
TEST_P(Outlier, FailsWhereTheCleanSpectrumPasses)
{
    int cleanPass = 0, outlierFail = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        testing::SpectrumRecipe recipe = GetParam().recipe;
        recipe.seed = seed * 977;
        const auto s = testing::MakeSpectrum(recipe);
        s->AddCapacitance = s->AddInductance = true;
        s->AutoNumTau = true;
        ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
        cleanPass += s->KKSummary.verdict == TVerdict::vdPass;
        const int p = 1 + static_cast<int>((seed * 7) % static_cast<std::uint64_t>(recipe.points));
        const double size = 0.3 * recipe.noisePct * std::hypot(s->ZReData[p], s->ZImData[p]);
        testing::SetImpedance(*s, p, {s->ZReData[p] + size * 0.6, s->ZImData[p] - size * 0.8});
        ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
        outlierFail += s->KKSummary.verdict == TVerdict::vdFail;
        // Where it fails, it names the point or one beside it: the fit may move an element onto
        // the point and leave its neighbour off instead.
        if (s->KKSummary.verdict != TVerdict::vdFail) continue;
        bool named = false;
        for (int q = std::max(p - 2, 1); q <= std::min(p + 2, recipe.points); ++q)
            named = named ||
                s->KKSummary.reason.find("far out at " + ReasonFrequencyText(s->FreqData[q])) != std::string::npos;
        EXPECT_TRUE(named) << p << ": " << s->KKSummary.reason;
        // The size quoted is a good share of the move, also where the fit followed the point
        // all but exactly and it was found against a fit without it.
        const std::string& reason = s->KKSummary.reason;
        const auto at = reason.find('(', reason.find("far out at "));
        ASSERT_NE(at, std::string::npos) << reason;
        EXPECT_GT(std::stod(reason.substr(at + 1)), 0.3 * 30.0 * recipe.noisePct) << p << ": " << reason;
    }
    EXPECT_GE(cleanPass, 9);
    EXPECT_GE(outlierFail, GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(Spectra, Outlier, ::testing::ValuesIn(kOutlierCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

// Unit Gaussian magnitudes read about 1, and a value a hundred times larger hardly moves it.
TEST(RobustScaleTest, ReadsTheNoiseAndIgnoresAFarValue)
{
    std::mt19937_64 random(5);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> magnitudes;
    for (int i = 0; i < 4000; ++i) magnitudes.push_back(std::abs(gauss(random)));
    EXPECT_NEAR(RobustScale(magnitudes), 1.0, 0.03);
    std::vector<double> few(magnitudes.begin(), magnitudes.begin() + 38);
    const double clean = RobustScale(few);
    few.back() = 100.0;
    EXPECT_NEAR(RobustScale(few), clean, 0.1 * clean);
    EXPECT_EQ(RobustScale({}), 0.0);
}

}  // namespace
}  // namespace norvane

#include "statistics/NoiseStructure.h"

namespace norvane {
namespace {

// Residuals drawn from a known structure give it back, and proportional noise is not uneven.
TEST(NoiseStructureTest, RecoversProportionalAndAbsoluteParts)
{
    std::mt19937_64 random(9);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const NoiseStructure truth{0.002, 0.05};
    RelativeResiduals r, flat;
    std::vector<double> mag;
    for (int i = 0; i < 400; ++i) {
        mag.push_back(std::pow(10.0, 3.0 * i / 399.0));  // 1 to 1000 ohm
        const double own = truth.relativeAt(mag.back());
        r.re.push_back(own * gauss(random));
        r.im.push_back(own * gauss(random));
        flat.re.push_back(0.002 * gauss(random));
        flat.im.push_back(0.002 * gauss(random));
    }
    const NoiseStructure fitted = FitNoiseStructure(r, mag, 0);
    EXPECT_NEAR(fitted.proportional, truth.proportional, 0.15 * truth.proportional);
    EXPECT_NEAR(fitted.absolute, truth.absolute, 0.15 * truth.absolute);
    EXPECT_TRUE(IsUneven(fitted, r, mag));
    EXPECT_FALSE(IsUneven(FitNoiseStructure(flat, mag, 0), flat, mag));
    // Evened out, the residuals at small and large |Z| scatter alike.
    const RelativeResiduals even = EvenedResiduals(r, mag, fitted);
    const auto rms = [](const std::vector<double>& v, std::size_t from, std::size_t to) {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) sum += v[i] * v[i];
        return std::sqrt(sum / static_cast<double>(to - from));
    };
    EXPECT_NEAR(rms(even.re, 0, 100) / rms(even.re, 300, 400), 1.0, 0.3);
    EXPECT_EQ(NoiseStructureText({0.002, 0.05}), "0.2 % of |Z| + 0.05 \xCE\xA9");
}

enum class Defect : std::uint8_t { None, Drift, Outlier };

struct TableCase {
    const char* name;
    testing::SpectrumRecipe recipe;
    Defect defect;
    TKKTransformKind kind;
    TVerdict verdict;
};

constexpr auto kComplex = TKKTransformKind::kkComplex;
constexpr auto kReal = TKKTransformKind::kkRealToImag;
constexpr auto kImag = TKKTransformKind::kkImagToReal;

// (circuit, noise model, defect, size, test kind) -> verdict, each on 5 seeds of which at least
// 4 must give it (the rates over many are 95-100 % for the valid rows, 85-100 % for the others).
const TableCase kTableCases[] = {
    {"TwoArcsProportional20",
     {.circuit = Circuit::TwoArcs, .points = 20, .noisePct = 0.3},
     Defect::None,
     kComplex,
     TVerdict::vdPass},
    {"DiffusionAbsolute25Imag",
     {.circuit = Circuit::Diffusion, .points = 25, .noisePct = 0.05, .absoluteNoise = 0.05},
     Defect::None,
     kImag,
     TVerdict::vdPass},
    {"ConstantPhaseByDecade30Real",
     {.circuit = Circuit::ConstantPhase, .points = 30, .noisePct = 0.05, .noisePerDecade = 1.3},
     Defect::None,
     kReal,
     TVerdict::vdPass},
    {"InductiveLoopAbsolute57",
     {.circuit = Circuit::InductiveLoop, .points = 57, .noisePct = 0.05, .absoluteNoise = 0.02},
     Defect::None,
     kComplex,
     TVerdict::vdPass},
    {"TwoArcsDrift57Imag",
     {.circuit = Circuit::TwoArcs, .points = 57, .noisePct = 0.1, .driftPct = 10.0},
     Defect::Drift,
     kImag,
     TVerdict::vdFail},
    {"DiffusionDrift150Real",
     {.circuit = Circuit::Diffusion, .points = 150, .noisePct = 0.3, .driftPct = 10.0},
     Defect::Drift,
     kReal,
     TVerdict::vdFail},
    {"ConstantPhaseOutlier30",
     {.circuit = Circuit::ConstantPhase, .points = 30, .noisePct = 0.2},
     Defect::Outlier,
     kComplex,
     TVerdict::vdFail},
    {"TwoArcsOutlier150Imag",
     {.circuit = Circuit::TwoArcs, .points = 150, .noisePct = 0.2},
     Defect::Outlier,
     kImag,
     TVerdict::vdFail},
};

class VerdictTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(VerdictTable, GivesTheVerdictOnMostSeeds)
{
    const TableCase& c = GetParam();
    int agree = 0;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        testing::SpectrumRecipe recipe = c.recipe;
        recipe.seed = 4099 * seed + static_cast<std::uint64_t>(recipe.points);
        const auto s = testing::MakeSpectrum(recipe);
        if (c.defect == Defect::Outlier) {
            const int p = 1 + static_cast<int>((seed * 11) % static_cast<std::uint64_t>(recipe.points));
            const double size = 0.3 * recipe.noisePct * std::hypot(s->ZReData[p], s->ZImData[p]);
            testing::SetImpedance(*s, p, {s->ZReData[p] - size * 0.8, s->ZImData[p] + size * 0.6});
        }
        s->KKTransformKind = c.kind;
        s->AddCapacitance = s->AddInductance = true;
        s->AutoNumTau = true;
        ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
        agree += s->KKSummary.verdict == c.verdict;
    }
    EXPECT_GE(agree, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, VerdictTable, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
