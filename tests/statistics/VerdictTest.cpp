// Tests of the KK test's summary and verdict on seeded synthetic spectra: valid circuits pass,
// drifting ones and a spectrum with a bad point fail, and the automatic count reaches the noise
// floor where the plain mu rule stops early.
#include "statistics/Verdict.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SyntheticSpectra.h"
#include "statistics/AutoCount.h"
#include "statistics/KKTestRun.h"
#include "kk/TauCount.h"

namespace norvane {
namespace {

using testing::Circuit;

struct VerdictCase {
    const char* name;
    testing::SpectrumRecipe recipe;
    TKKTransformKind kind;
    TVerdict verdict;
};

const VerdictCase kVerdictCases[] = {
    {"TwoArcsValid", {.circuit = Circuit::TwoArcs, .points = 71, .noisePct = 0.3, .seed = 11}, TKKTransformKind::kkComplex, TVerdict::vdPass},
    {"ConstantPhaseValid", {.circuit = Circuit::ConstantPhase, .points = 120, .noisePct = 0.1, .seed = 12}, TKKTransformKind::kkComplex, TVerdict::vdPass},
    {"DiffusionValid", {.circuit = Circuit::Diffusion, .points = 50, .noisePct = 1.0, .seed = 13}, TKKTransformKind::kkComplex, TVerdict::vdPass},
    {"InductiveLoopValid", {.circuit = Circuit::InductiveLoop, .points = 71, .noisePct = 0.3, .seed = 14}, TKKTransformKind::kkComplex, TVerdict::vdPass},
    {"NoiseFreeValid", {.circuit = Circuit::ConstantPhase, .points = 71}, TKKTransformKind::kkComplex, TVerdict::vdPass},
    {"TwoArcsDrifting", {.circuit = Circuit::TwoArcs, .points = 71, .noisePct = 0.1, .driftPct = 10.0, .seed = 11}, TKKTransformKind::kkComplex, TVerdict::vdFail},
    {"ConstantPhaseDrifting", {.circuit = Circuit::ConstantPhase, .points = 120, .noisePct = 0.3, .driftPct = 30.0, .seed = 12}, TKKTransformKind::kkComplex, TVerdict::vdFail},
    {"DiffusionDrifting", {.circuit = Circuit::Diffusion, .points = 50, .noisePct = 0.1, .driftPct = 10.0, .seed = 13}, TKKTransformKind::kkComplex, TVerdict::vdFail},
    {"InductiveLoopDrifting", {.circuit = Circuit::InductiveLoop, .points = 71, .noisePct = 0.3, .driftPct = 30.0, .seed = 14}, TKKTransformKind::kkComplex, TVerdict::vdFail},
    {"DriftingByImagToReal", {.circuit = Circuit::ConstantPhase, .points = 71, .noisePct = 0.1, .driftPct = 10.0, .seed = 15}, TKKTransformKind::kkImagToReal, TVerdict::vdFail},
    {"DriftingByRealToImag", {.circuit = Circuit::ConstantPhase, .points = 71, .noisePct = 0.1, .driftPct = 10.0, .seed = 15}, TKKTransformKind::kkRealToImag, TVerdict::vdFail},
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
    EXPECT_EQ(summary.verdict, c.verdict) << "running means " << summary.runningMean.value << ", largest "
                                          << summary.largestResidual.value << ", prediction "
                                          << summary.predictionRatio.value << ", noise " << summary.noisePct;
    EXPECT_EQ(summary.kind, c.kind);
    EXPECT_TRUE(summary.automatic);
    EXPECT_EQ(summary.numTau, s->NumTau);
    const bool anyBeyond = !summary.runningMean.passes() || !summary.largestResidual.passes() ||
                           !summary.predictionRatio.passes();
    // A spectrum without noise passes below the resolution whatever the shape of its residuals.
    EXPECT_EQ(c.verdict == TVerdict::vdFail, anyBeyond && summary.noisePct >= VerdictLimits{}.resolutionPct);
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
    EXPECT_NEAR(limits.largestResidual, std::sqrt(2.0 * std::log(100.0)) + 1.5, 1e-12);
    EXPECT_GT(VerdictLimitsFor(800).largestResidual, limits.largestResidual);
    // Residuals exactly at the limits pass, just beyond fail.
    const RelativeResiduals r{{0.01, -0.01, 0.01, -0.01}, {0.01, -0.01, 0.01, -0.01}};
    KKTestSummary summary;
    summary.noisePct = 1.0;
    JudgeResiduals({r, r, r, r}, limits, summary);
    EXPECT_EQ(summary.verdict, TVerdict::vdPass);
    EXPECT_EQ(summary.predictionRatio.value, 1.0);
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

TEST(AutomaticCount, MuLimitPrefersANearbyCountWithoutAlternatingResistances)
{
    // A diffusion element with 0.1 % noise: the first count at the floor has mu below 0.85, one
    // of the next few is at the floor too and has mu above it. Without a limit (0) the first
    // stays; an inductive loop needs negative resistances at every count and keeps its choice.
    const auto s = testing::MakeSpectrum({.circuit = Circuit::Diffusion, .points = 71, .noisePct = 0.1, .seed = 2});
    const KKFitSpec spec{KKModel::Impedance, TKKTransformKind::kkComplex, 1, 71, 0, true, true};
    const std::uint16_t ceiling = AutoCountCeiling(*s, 1, 71, 65);
    const CountChoice plain = ChooseNumTau(*s, spec, ceiling, 0.0);
    const CountChoice limited = ChooseNumTau(*s, spec, ceiling, DefMuCrit);
    EXPECT_LT(plain.mu, DefMuCrit);
    EXPECT_GT(limited.count, plain.count);
    EXPECT_LE(limited.count, plain.count + MuLookAhead);
    EXPECT_GE(limited.mu, DefMuCrit);

    const auto loop = testing::MakeSpectrum({.circuit = Circuit::InductiveLoop, .points = 71, .noisePct = 0.1, .seed = 1});
    const CountChoice loopPlain = ChooseNumTau(*loop, spec, ceiling, 0.0);
    const CountChoice loopLimited = ChooseNumTau(*loop, spec, ceiling, DefMuCrit);
    EXPECT_LT(loopLimited.mu, 0.5);
    EXPECT_EQ(loopLimited.count, loopPlain.count);
}

TEST(AutomaticCount, CeilingKeepsHalfTheEquationsFree)
{
    const auto s = testing::LogSweep(30, 0.01, 1e5);
    // Seven decades at seven per decade would be 50; 30 points allow 27 and the limit less.
    EXPECT_EQ(AutoCountCeiling(*s, 1, 30, 57), 27);
    EXPECT_EQ(AutoCountCeiling(*s, 1, 30, 12), 12);
    EXPECT_EQ(AutoCountCeiling(*s, 1, 11, 77), 8);  // eleven points: 22 equations, 8 + 3 parameters
    EXPECT_EQ(AutoCountCeiling(*s, 1, 30, 0), 0);
    // Without room for one time constant the choice is none, fitted with the other terms.
    for (int p = 1; p <= 30; ++p) testing::SetImpedance(*s, p, testing::Complex(10.0, -1.0 / s->FreqData[p]));
    const CountChoice none =
        ChooseNumTau(*s, {KKModel::Impedance, TKKTransformKind::kkComplex, 1, 30, 5, true, true}, 0, DefMuCrit);
    EXPECT_EQ(none.status, FitStatus::Fitted);
    EXPECT_EQ(none.count, 0);
}

}  // namespace
}  // namespace norvane
