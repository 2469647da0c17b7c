// Tests of the KK test's summary and verdict on seeded synthetic spectra: valid circuits pass,
// drifting ones and a spectrum with a bad point fail, and the automatic count reaches the noise
// floor where the plain mu rule stops early.
#include "statistics/Verdict.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "SyntheticSpectra.h"
#include "kk/TauCount.h"
#include "statistics/AutoCount.h"
#include "statistics/KKTestRun.h"
#include "statistics/SummaryText.h"

namespace norvane {
namespace {

using testing::Circuit;

struct VerdictCase {
    const char* name;
    testing::SpectrumRecipe recipe;
    TKKTransformKind kind;
    TVerdict verdict;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<int>(c.kind)
        << ", " << static_cast<int>(c.verdict) << "}";
}

const VerdictCase kVerdictCases[] = {
    {"TwoArcsValid",
     {.circuit = Circuit::TwoArcs, .points = 71, .noisePct = 0.3, .seed = 11},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"ConstantPhaseValid",
     {.circuit = Circuit::ConstantPhase, .points = 120, .noisePct = 0.1, .seed = 12},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"DiffusionValid",
     {.circuit = Circuit::Diffusion, .points = 50, .noisePct = 1.0, .seed = 13},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"InductiveLoopValid",
     {.circuit = Circuit::InductiveLoop, .points = 71, .noisePct = 0.3, .seed = 14},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"NoiseFreeValid",
     {.circuit = Circuit::ConstantPhase, .points = 71},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"TwoArcsDrifting",
     {.circuit = Circuit::TwoArcs, .points = 71, .noisePct = 0.1, .driftPct = 10.0, .seed = 11},
     TKKTransformKind::kkComplex,
     TVerdict::vdFail},
    {"ConstantPhaseDrifting",
     {.circuit = Circuit::ConstantPhase, .points = 120, .noisePct = 0.3, .driftPct = 30.0, .seed = 12},
     TKKTransformKind::kkComplex,
     TVerdict::vdFail},
    {"DiffusionDrifting",
     {.circuit = Circuit::Diffusion, .points = 50, .noisePct = 0.1, .driftPct = 10.0, .seed = 13},
     TKKTransformKind::kkComplex,
     TVerdict::vdFail},
    {"InductiveLoopDrifting",
     {.circuit = Circuit::InductiveLoop, .points = 71, .noisePct = 0.3, .driftPct = 30.0, .seed = 14},
     TKKTransformKind::kkComplex,
     TVerdict::vdFail},
    {"DriftingByImagToReal",
     {.circuit = Circuit::ConstantPhase, .points = 71, .noisePct = 0.1, .driftPct = 10.0, .seed = 15},
     TKKTransformKind::kkImagToReal,
     TVerdict::vdFail},
    {"DriftingByRealToImag",
     {.circuit = Circuit::ConstantPhase, .points = 71, .noisePct = 0.1, .driftPct = 10.0, .seed = 15},
     TKKTransformKind::kkRealToImag,
     TVerdict::vdFail},
    {"SmallTwoArcsValid",
     {.circuit = Circuit::TwoArcs, .points = 20, .noisePct = 0.3, .seed = 16},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"SmallDiffusionValid",
     {.circuit = Circuit::Diffusion, .points = 20, .noisePct = 0.1, .seed = 17},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"SmallDiffusionDrifting",
     {.circuit = Circuit::Diffusion, .points = 57, .noisePct = 0.1, .driftPct = 3.0, .seed = 17},
     TKKTransformKind::kkComplex,
     TVerdict::vdFail},
    {"LargeConstantPhaseValid",
     {.circuit = Circuit::ConstantPhase, .points = 800, .noisePct = 0.1, .seed = 18},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"LargeTwoArcsValid",
     {.circuit = Circuit::TwoArcs, .points = 800, .noisePct = 0.2, .seed = 19},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"LargeInductiveLoopValid",
     {.circuit = Circuit::InductiveLoop, .points = 400, .noisePct = 1.0, .seed = 20},
     TKKTransformKind::kkComplex,
     TVerdict::vdPass},
    {"LargeDiffusionDrifting",
     {.circuit = Circuit::Diffusion, .points = 800, .noisePct = 0.3, .driftPct = 10.0, .seed = 21},
     TKKTransformKind::kkComplex,
     TVerdict::vdFail},
    {"LargeTwoArcsDrifting",
     {.circuit = Circuit::TwoArcs, .points = 400, .noisePct = 0.1, .driftPct = 3.0, .seed = 22},
     TKKTransformKind::kkComplex,
     TVerdict::vdFail},
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, TellsValidFromDriftingSpectra)
{
    const VerdictCase& c = GetParam();
    const auto s = testing::MakeSpectrum(c.recipe);
    s->AddCapacitance = s->AddInductance = true;
    s->KKTransformKind = c.kind;
    s->AutoNumTau = true;
    ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    const KKTestSummary& summary = s->KKSummary;
    EXPECT_EQ(summary.verdict, c.verdict)
        << "running means " << summary.runningMean.value << ", largest " << summary.largestResidual.value
        << ", prediction " << summary.predictionRatio.value << ", noise " << summary.noisePct;
    EXPECT_EQ(summary.kind, c.kind);
    EXPECT_TRUE(summary.automatic);
    EXPECT_EQ(summary.numTau, s->NumTau);
    // The prediction ratio is shown, never judged; the running means count only with a
    // systematic part of at least the floor.
    EXPECT_TRUE(summary.predictionRatio.passes());
    const bool anyBeyond =
        (!summary.runningMean.passes() && summary.systematicPct >= VerdictLimits{}.systematicFloorPct) ||
        !summary.largestResidual.passes();
    // A spectrum without noise passes below the resolution whatever the shape of its residuals.
    EXPECT_EQ(c.verdict == TVerdict::vdFail, anyBeyond && summary.noisePct >= VerdictLimits{}.resolutionPct);
    EXPECT_EQ(summary.reason.empty(), c.verdict == TVerdict::vdPass) << summary.reason;
    // The noise estimate reads the noise put in. On twenty points it scatters by about 15 % of
    // itself, so that single spectra say little: its share within 25 % is tested on many.
    if (c.recipe.noisePct > 0.0 && c.recipe.driftPct == 0.0 && c.recipe.points >= 57) {
        EXPECT_NEAR(summary.noisePct / c.recipe.noisePct, 1.0, 0.25);
    }
}

// The verdict, mu and the noise estimate describe the spectrum: the same whatever count the fit
// uses, while the fit and its chi-square follow the count.
TEST_P(VerdictTest, DoesNotChangeWithTheCount)
{
    const VerdictCase& c = GetParam();
    const auto s = testing::MakeSpectrum(c.recipe);
    s->AddCapacitance = s->AddInductance = true;
    s->KKTransformKind = c.kind;
    s->AutoNumTau = true;
    ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    const KKTestSummary automatic = s->KKSummary;
    const double automaticChiSq = s->ChiSq;
    s->AutoNumTau = false;
    for (const int count : {3, 12, 40}) {
        s->NumTau = static_cast<std::uint16_t>(std::min(count, MaxTauCount(*s)));
        if (s->NumTau == automatic.numTau) continue;
        ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
        const KKTestSummary& fixed = s->KKSummary;
        EXPECT_EQ(fixed.numTau, s->NumTau);
        EXPECT_NE(s->ChiSq, automaticChiSq);
        EXPECT_EQ(fixed.verdictTau, automatic.verdictTau);
        EXPECT_EQ(fixed.verdict, automatic.verdict);
        EXPECT_EQ(fixed.reason, automatic.reason);
        EXPECT_EQ(fixed.noisePct, automatic.noisePct);
        EXPECT_EQ(fixed.mu, automatic.mu);
    }
}

INSTANTIATE_TEST_SUITE_P(Spectra, VerdictTest, ::testing::ValuesIn(kVerdictCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Verdict, ABadPointFailsByTheLargestResidual)
{
    const auto s = testing::MakeSpectrum({.circuit = Circuit::TwoArcs, .points = 71, .noisePct = 0.1, .seed = 4});
    s->ZReData[30] *= 1.02;  // twenty times the noise at one point
    s->AutoNumTau = s->AddCapacitance = s->AddInductance = true;
    ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    EXPECT_EQ(s->KKSummary.verdict, TVerdict::vdFail);
    EXPECT_FALSE(s->KKSummary.largestResidual.passes());
    // Where it lies, in the words of the reason: point 30 of 71 from 0.01 Hz to 100 kHz.
    EXPECT_NE(s->KKSummary.reason.find("one point far out at " + ReasonFrequencyText(s->FreqData[30])),
              std::string::npos)
        << s->KKSummary.reason;
}

TEST(Verdict, ADriftSaysWhereTheResidualsRunToOneSide)
{
    // The sweep runs down from 100 kHz: the drift has grown largest at the lowest frequencies.
    const auto s = testing::MakeSpectrum(
        {.circuit = Circuit::TwoArcs, .points = 150, .noisePct = 0.1, .driftPct = 10.0, .seed = 23});
    s->AutoNumTau = s->AddCapacitance = s->AddInductance = true;
    ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    const KKTestSummary& summary = s->KKSummary;
    ASSERT_EQ(summary.verdict, TVerdict::vdFail);
    EXPECT_EQ(summary.reason.rfind("residuals run to one side ", 0), 0u) << summary.reason;
    EXPECT_GT(summary.systematicPct, 0.1);  // beyond the noise put in, let alone the floor
    EXPECT_NE(summary.reason.find("(systematic "), std::string::npos);
}

TEST(Verdict, SmallCorrelatedStructureBelowTheFloorPasses)
{
    // Residuals that follow a slow wave run to one side plainly, but at 0.01 % of |Z| they are
    // beneath the floor; ten times larger they fail.
    const auto judge = [](double amplitude) {
        RelativeResiduals r;
        std::mt19937_64 random(5);
        std::normal_distribution<double> gauss(0.0, 2e-5);
        for (int i = 0; i < 200; ++i) {
            const double wave = amplitude * std::sin(0.05 * i);
            r.re.push_back(wave + gauss(random));
            r.im.push_back(wave + gauss(random));
            r.freq.push_back(std::pow(10.0, i / 40.0));
        }
        KKTestSummary summary;
        summary.noisePct = NoiseEstimatePercent(r);
        JudgeResiduals({r, r, r, r, 20, 17}, VerdictLimitsFor(200), summary);
        return summary;
    };
    const KKTestSummary small = judge(1e-4);
    EXPECT_FALSE(small.runningMean.passes());
    EXPECT_LT(small.systematicPct, VerdictLimits{}.systematicFloorPct);
    EXPECT_EQ(small.verdict, TVerdict::vdPass) << small.reason;
    const KKTestSummary large = judge(1e-3);
    EXPECT_EQ(large.verdict, TVerdict::vdFail);
    EXPECT_GT(large.systematicPct, VerdictLimits{}.systematicFloorPct);
}

TEST(Verdict, StructureSmallBesideTheNoiseFailsOnLongSpectraOnly)
{
    // Residuals that run to one side over the whole range by about a third of their scatter
    // (which alternates in sign, so that its running means vanish): on 40 points, where a run of
    // 21 spans half the spectrum, that passes; on 800 the same shape fails.
    const auto judge = [](int points) {
        RelativeResiduals r;
        for (int i = 0; i < points; ++i) {
            const double wave = 1.3e-3 * std::sin(std::numbers::pi * (i + 0.5) / points);
            const double scatter = i % 2 == 0 ? 3e-3 : -3e-3;
            r.re.push_back(wave + scatter);
            r.im.push_back(wave - scatter);
            r.freq.push_back(std::pow(10.0, 7.0 * i / points));
        }
        KKTestSummary summary;
        summary.noisePct = NoiseEstimatePercent(r);
        JudgeResiduals({r, r, r, r, 20, 17}, VerdictLimitsFor(points), summary);
        return summary;
    };
    const KKTestSummary short40 = judge(40);
    EXPECT_FALSE(short40.runningMean.passes()) << short40.runningMean.value;
    EXPECT_GT(short40.systematicPct, VerdictLimits{}.systematicFloorPct);
    EXPECT_LT(short40.systematicPct, VerdictLimits{}.systematicNoiseShare * short40.noisePct);
    EXPECT_EQ(short40.verdict, TVerdict::vdPass) << short40.reason;
    const KKTestSummary long800 = judge(800);
    EXPECT_EQ(long800.verdict, TVerdict::vdFail) << long800.systematicPct << " " << long800.noisePct;
    EXPECT_EQ(long800.reason.rfind("residuals run to one side", 0), 0u) << long800.reason;
}

struct UndeterminedCase {
    const char* name;
    int points;
    int parameters;
    int timeConstants;
    double residual;
    const char* reason;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const UndeterminedCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << static_cast<long long>(c.points) << ", " << static_cast<long long>(c.parameters) << ", "
        << static_cast<long long>(c.timeConstants) << "}";
}

const UndeterminedCase kUndeterminedCases[] = {
    {"FewerThanTenPoints", 9, 3, 1, 1e-3, "9 points are too few to judge (at least 10 are needed)"},
    {"AsManyParametersAsPoints", 29, 29, 26, 1e-3, "29 points cannot carry 26 time constants"},
    {"ResidualsAllZero", 30, 10, 7, 0.0, "the fit follows every point exactly"},
};

class Undetermined : public ::testing::TestWithParam<UndeterminedCase> {};

TEST_P(Undetermined, GivesNoVerdictAndSaysWhy)
{
    const UndeterminedCase& c = GetParam();
    RelativeResiduals r;
    for (int i = 0; i < c.points; ++i) {
        r.re.push_back(i % 2 ? c.residual : -c.residual);
        r.im.push_back(i % 3 ? c.residual : -c.residual);
        r.freq.push_back(1.0 + i);
    }
    KKTestSummary summary;
    // Below the resolution, which alone passes only with degrees of freedom to spare.
    summary.noisePct = 0.001;
    JudgeResiduals({r, r, r, r, c.parameters, c.timeConstants}, VerdictLimitsFor(c.points), summary);
    EXPECT_EQ(summary.verdict, TVerdict::vdUndetermined);
    EXPECT_EQ(summary.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, Undetermined, ::testing::ValuesIn(kUndeterminedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Verdict, FivePointsGiveNoVerdictAtAnyCount)
{
    const auto s = testing::MakeSpectrum({.circuit = Circuit::TwoArcs, .points = 5, .noisePct = 0.1, .seed = 3});
    s->AddCapacitance = s->AddInductance = true;
    s->NumTau = 1;
    ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    EXPECT_EQ(s->KKSummary.verdict, TVerdict::vdUndetermined);
    EXPECT_EQ(s->KKSummary.reason, "5 points are too few to judge (at least 10 are needed)");
}

TEST(Verdict, TheResolutionPassesOnlyWithDegreesOfFreedomToSpare)
{
    // Residuals of 0.005 % with one outlier of 0.05 %: below the resolution they pass while the
    // fit has fewer parameters than points (more degrees of freedom than parameters); with as
    // many as the points there is no verdict at all, and above the resolution the outlier fails.
    RelativeResiduals r;
    for (int i = 0; i < 40; ++i) {
        r.re.push_back(i % 2 ? 5e-5 : -5e-5);
        r.im.push_back(i % 2 ? -5e-5 : 5e-5);
        r.freq.push_back(1.0 + i);
    }
    r.re[7] = 5e-4;
    KKTestSummary summary;
    summary.noisePct = NoiseEstimatePercent(r);
    ASSERT_LT(summary.noisePct, VerdictLimits{}.resolutionPct);
    JudgeResiduals({r, r, r, r, 39, 36}, VerdictLimitsFor(40), summary);
    EXPECT_EQ(summary.verdict, TVerdict::vdPass);
    JudgeResiduals({r, r, r, r, 40, 37}, VerdictLimitsFor(40), summary);
    EXPECT_EQ(summary.verdict, TVerdict::vdUndetermined);
    VerdictLimits strict = VerdictLimitsFor(40);
    strict.resolutionPct = 0.0;
    JudgeResiduals({r, r, r, r, 20, 17}, strict, summary);
    EXPECT_EQ(summary.verdict, TVerdict::vdFail);
    EXPECT_EQ(summary.reason.rfind("one point far out at 8 Hz", 0), 0u) << summary.reason;
}

TEST(NoiseEstimate, IsCorrectedForTheParametersOfTheFit)
{
    EXPECT_DOUBLE_EQ(FreedomCorrection(20, 20), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(FreedomCorrection(800, 0), 1.0);
    EXPECT_EQ(FreedomCorrection(10, 20), 1.0);
    // White noise of 0.3 % on 20 points, judged with the parameters the automatic count takes:
    // the estimate reads the noise, not the part of it the fit leaves.
    const auto s =
        testing::MakeSpectrum({.circuit = Circuit::ConstantPhase, .points = 20, .noisePct = 0.3, .seed = 24});
    s->AutoNumTau = s->AddCapacitance = s->AddInductance = true;
    ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    EXPECT_NEAR(s->KKSummary.noisePct, 0.3, 0.075);
}

TEST(Verdict, AnExcludedBadPointIsNotJudged)
{
    const auto s = testing::MakeSpectrum({.circuit = Circuit::TwoArcs, .points = 71, .noisePct = 0.1, .seed = 4});
    s->ZReData[30] *= 1.02;
    s->Excluded[30] = 1;
    s->AutoNumTau = s->AddCapacitance = s->AddInductance = true;
    ASSERT_EQ(RunKKTest(*s, RequestFromSettings(*s)), FitStatus::Fitted);
    EXPECT_EQ(s->KKSummary.verdict, TVerdict::vdPass);
    EXPECT_TRUE(s->KKSummary.largestResidual.passes());
}

TEST(Verdict, ThresholdsAreThoseStated)
{
    const VerdictLimits limits = VerdictLimitsFor(50);
    EXPECT_NEAR(limits.largestResidual, std::sqrt(2.0 * std::log(100.0)) + 2.0, 1e-12);
    EXPECT_NEAR(limits.runningMean, 0.8 + 1.4 * std::sqrt(21.0 / 100.0), 1e-12);
    EXPECT_EQ(VerdictLimitsFor(800).runningMean, 1.25);
    EXPECT_GT(VerdictLimitsFor(800).largestResidual, limits.largestResidual);
    // Residuals of alternating sign pass, and the prediction ratio has no limit.
    RelativeResiduals r;
    for (int i = 0; i < 12; ++i) {
        r.re.push_back(i % 2 ? 0.01 : -0.01);
        r.im.push_back(i % 2 ? -0.01 : 0.01);
        r.freq.push_back(1.0 + i);
    }
    RelativeResiduals predicted = r;
    for (double& x : predicted.re) x *= 30.0;
    KKTestSummary summary;
    summary.noisePct = 1.0;
    JudgeResiduals({r, r, predicted, predicted, 4, 1}, limits, summary);
    EXPECT_EQ(summary.verdict, TVerdict::vdPass);
    EXPECT_DOUBLE_EQ(summary.predictionRatio.value, 30.0);
    EXPECT_TRUE(summary.predictionRatio.passes());
    EXPECT_EQ(summary.reason, "");
}

TEST(AutomaticCount, ReachesTheNoiseFloorWhereThePlainMuRuleStopsEarly)
{
    // Two arcs with 0.1 % noise: mu falls below 0.85 at a handful of time constants while the
    // chi-square is still orders of magnitude above its floor.
    const auto s = testing::MakeSpectrum({.circuit = Circuit::TwoArcs, .points = 71, .noisePct = 0.1, .seed = 7});
    s->AddCapacitance = s->AddInductance = true;
    const KKFitSpec spec{KKModel::Impedance, TKKTransformKind::kkComplex, 1, 71, 0, true, true};
    const std::uint16_t ceiling = AutoCountCeiling(*s, 1, 71, static_cast<std::uint16_t>(MaxTauCount(*s)));
    EXPECT_EQ(ceiling, 1 + 7 * 7);
    const CountChoice choice = ChooseNumTau(*s, spec, ceiling, DefMuCrit, true);
    ASSERT_EQ(choice.status, FitStatus::Fitted);
    EXPECT_LT(choice.muRuleCount, 10);
    EXPECT_GT(choice.count, choice.muRuleCount + 10);
    EXPECT_LT(choice.count, ceiling);
    const auto chiAt = [&](std::uint16_t n) {
        KKFitSpec at = spec;
        at.numTau = n;
        return ComputeKKFit(*s, at).chiSq;
    };
    EXPECT_GT(chiAt(choice.muRuleCount), 1000.0 * chiAt(choice.count));
    EXPECT_LT(chiAt(choice.count), 2.0 * chiAt(ceiling));
}

TEST(AutomaticCount, MuLimitMovesOnlyToANearbyCountWithoutAlternatingResistances)
{
    // Valid spectra without an inductive loop: where the first count at the floor has mu below 0.85,
    // the limit takes one of the next few if it is at the floor too and has mu above it, else
    // keeps the first; without a limit (0) the first stays. An inductive loop needs negative
    // resistances at every count and keeps its choice.
    const KKFitSpec spec{KKModel::Impedance, TKKTransformKind::kkComplex, 1, 71, 0, true, true};
    std::uint16_t ceiling = 0;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        const Circuit circuit = testing::AllCircuits[seed % 3];
        const double noise = seed % 4 == 0 ? 0.3 : 0.1;
        const auto s = testing::MakeSpectrum({.circuit = circuit, .points = 71, .noisePct = noise, .seed = seed});
        ceiling = AutoCountCeiling(*s, 1, 71, 65);
        const CountChoice plain = ChooseNumTau(*s, spec, ceiling, 0.0);
        const CountChoice limited = ChooseNumTau(*s, spec, ceiling, DefMuCrit);
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (plain.mu >= DefMuCrit) {
            EXPECT_EQ(limited.count, plain.count);
            continue;
        }
        EXPECT_GE(limited.count, plain.count);
        EXPECT_LE(limited.count, plain.count + MuLookAhead);
        if (limited.count != plain.count) {
            EXPECT_GE(limited.mu, DefMuCrit);
        }
    }

    const auto loop =
        testing::MakeSpectrum({.circuit = Circuit::InductiveLoop, .points = 71, .noisePct = 0.1, .seed = 1});
    const CountChoice loopPlain = ChooseNumTau(*loop, spec, ceiling, 0.0);
    const CountChoice loopLimited = ChooseNumTau(*loop, spec, ceiling, DefMuCrit);
    EXPECT_LT(loopLimited.mu, 0.5);
    EXPECT_EQ(loopLimited.count, loopPlain.count);
}

TEST(AutomaticCount, CeilingKeepsFewerParametersThanPoints)
{
    const auto s = testing::LogSweep(30, 0.01, 1e5);
    // Seven decades at seven per decade would be 50; 30 points allow 26 and the limit less.
    EXPECT_EQ(AutoCountCeiling(*s, 1, 30, 57), 26);
    EXPECT_EQ(AutoCountCeiling(*s, 1, 30, 12), 12);
    EXPECT_EQ(AutoCountCeiling(*s, 1, 11, 77), 7);  // eleven points: 7 + 3 parameters
    EXPECT_EQ(AutoCountCeiling(*s, 1, 30, 0), 0);
    // Without room for one time constant the choice is none, fitted with the other terms.
    for (int p = 1; p <= 30; ++p) testing::SetImpedance(*s, p, testing::Complex(10.0, -1.0 / s->FreqData[p]));
    const CountChoice none =
        ChooseNumTau(*s, {KKModel::Impedance, TKKTransformKind::kkComplex, 1, 30, 5, true, true}, 0, DefMuCrit);
    EXPECT_EQ(none.status, FitStatus::Fitted);
    EXPECT_EQ(none.count, 0);
}

struct LineCase {
    const char* name;
    TVerdict verdict;
    const char* reason;
    std::uint16_t verdictTau;
    const char* verdictLine;
    const char* countText;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<int>(c.verdict)
        << ", " << ::testing::PrintToString(std::string(c.reason ? c.reason : "")) << ", "
        << static_cast<long long>(c.verdictTau) << "}";
}

const LineCase kLineCases[] = {
    {"BeforeAnyTest", TVerdict::vdNone, "", 0, "", ""},
    {"Pass", TVerdict::vdPass, "", 18, "pass", "verdict at 18 Tau, chosen automatically"},
    {"Fail", TVerdict::vdFail, "one point far out at 12 kHz", 9, "fail: one point far out at 12 kHz",
     "verdict at 9 Tau, chosen automatically"},
    {"Undetermined", TVerdict::vdUndetermined, "5 points are too few to judge", 0,
     "undetermined: 5 points are too few to judge", ""},
};

class VerdictText : public ::testing::TestWithParam<LineCase> {};

TEST_P(VerdictText, SaysTheVerdictWithItsReasonAndCount)
{
    const LineCase& c = GetParam();
    KKTestSummary summary;
    summary.verdict = c.verdict;
    summary.reason = c.reason;
    summary.verdictTau = c.verdictTau;
    summary.numTau = 50;
    EXPECT_EQ(VerdictLine(summary), c.verdictLine);
    EXPECT_EQ(VerdictCountText(summary), c.countText);
    const std::string line = SummaryLine(summary);
    if (c.verdict == TVerdict::vdNone) {
        EXPECT_EQ(line, "");
    } else {
        EXPECT_EQ(line.rfind("Complex test, 50 Tau", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(std::string(", ") + c.verdictLine)) << line;
        EXPECT_NE(line.find(c.countText), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, VerdictText, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VerdictText, FrequenciesReadAsAUserWritesThem)
{
    EXPECT_EQ(ReasonFrequencyText(0.05), "0.05 Hz");
    EXPECT_EQ(ReasonFrequencyText(1.0), "1 Hz");
    EXPECT_EQ(ReasonFrequencyText(178.3), "178 Hz");
    EXPECT_EQ(ReasonFrequencyText(12e3), "12 kHz");
    EXPECT_EQ(ReasonFrequencyText(1.5e3), "1.5 kHz");
    EXPECT_EQ(ReasonFrequencyText(2e6), "2 MHz");
    EXPECT_EQ(ReasonFrequencyText(1.2e-3), "0.0012 Hz");
    EXPECT_EQ(ReasonFrequencyText(2.4e-5), "24 \xC2\xB5Hz");
    EXPECT_EQ(ReasonFrequencyText(3e-8), "30 nHz");
}

}  // namespace
}  // namespace norvane
