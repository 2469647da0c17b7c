// Tests of the one-sided KK tests: a spectrum made from the model itself gives back its
// parameters and a chi-square at rounding level over both parts, for both model families.
#include "kk/OneSidedFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>

#include <string>
#include <vector>

#include "SyntheticSpectra.h"
#include "kk/KKFit.h"

namespace norvane {
namespace {

using testing::Complex;

struct OneSidedCase {
    const char* name;
    KKModel model;
    TKKTransformKind kind;
    bool addCap, addInd;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const OneSidedCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<int>(c.kind)
        << "}";
}

const OneSidedCase kCases[] = {
    {"ImpedanceRealToImagBoth", KKModel::Impedance, TKKTransformKind::kkRealToImag, true, true},
    {"ImpedanceRealToImagNeither", KKModel::Impedance, TKKTransformKind::kkRealToImag, false, false},
    {"ImpedanceImagToRealBoth", KKModel::Impedance, TKKTransformKind::kkImagToReal, true, true},
    {"ImpedanceImagToRealInductanceOnly", KKModel::Impedance, TKKTransformKind::kkImagToReal, false, true},
    {"AdmittanceRealToImagBoth", KKModel::Admittance, TKKTransformKind::kkRealToImag, true, true},
    {"AdmittanceRealToImagCapacitanceOnly", KKModel::Admittance, TKKTransformKind::kkRealToImag, true, false},
    {"AdmittanceImagToRealBoth", KKModel::Admittance, TKKTransformKind::kkImagToReal, true, true},
    {"AdmittanceImagToRealNeither", KKModel::Admittance, TKKTransformKind::kkImagToReal, false, false},
};

class OneSidedFitTest : public ::testing::TestWithParam<OneSidedCase> {};

TEST_P(OneSidedFitTest, RecoversTheModelOfItsOwnSpectrum)
{
    const OneSidedCase& c = GetParam();
    constexpr int m = 6;
    constexpr int points = 40;
    auto s = testing::LogSweep(points, 0.1, 1e4);
    TFitVector tau;
    SetTauValues(s->FreqData, 1, points, m, tau);
    const bool imp = c.model == KKModel::Impedance;
    const std::vector<double> amp =
        imp ? std::vector<double>{5, 40, 120, 30, 8, 2} : std::vector<double>{1e-3, 4e-2, 1e-2, 5e-3, 2e-2, 1e-3};
    const double base = imp ? 10.0 : 1e-4;
    const double cap = c.addCap ? (imp ? 50.0 : 1e-7) : 0.0;
    const double ind = c.addInd ? (imp ? 1e-5 : 2e-4) : 0.0;
    for (int p = 1; p <= points; ++p) {
        const double f = s->FreqData[p];
        Complex v = imp ? Complex(base, -cap / f + ind * f) : Complex(base, cap * f - ind / f);
        for (int k = 0; k < m; ++k) {
            const Complex jx(0, f * tau[k + 1]);
            v += imp ? amp[k] / (1.0 + jx) : amp[k] * jx / (1.0 + jx);
        }
        testing::SetImpedance(*s, p, imp ? v : 1.0 / v);
    }

    const KKFitSpec spec{c.model, c.kind, 1, points, m, c.addCap, c.addInd};
    const KKFitOutcome out = ComputeKKFit(*s, spec);
    ASSERT_EQ(out.status, FitStatus::Fitted);
    EXPECT_LT(out.chiSq, 1e-22);
    for (int k = 1; k <= m; ++k) EXPECT_NEAR(out.solution[k], amp[k - 1], 1e-7 * amp[k - 1]) << k;
    EXPECT_NEAR(out.solution[m + 1], base, 1e-7 * base);
    int next = m + 2;
    if (c.addCap) {
        EXPECT_NEAR(out.solution[next++], cap, 1e-7 * cap);
    }
    if (c.addInd) {
        EXPECT_NEAR(out.solution[next], ind, 1e-7 * ind);
    }

    // Stored like the complex test's results.
    ASSERT_EQ(RunKKFit(*s, spec), FitStatus::Fitted);
    EXPECT_EQ(s->ChiSq, out.chiSq);
    EXPECT_EQ(s->FitRe[points], out.re[points - 1]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OneSidedFitTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneSidedFit, NeedsOneEquationPerParameterFromItsPart)
{
    // 8 points: 7 time constants, the resistance and no reactive term fit the complex test's
    // 16 equations but not the 8 of one part.
    auto s = testing::MakeSpectrum({.circuit = testing::Circuit::TwoArcs, .points = 8});
    for (const auto kind : {TKKTransformKind::kkRealToImag, TKKTransformKind::kkImagToReal}) {
        EXPECT_EQ(ComputeKKFit(*s, {KKModel::Impedance, kind, 1, 8, 7, false, false}).status, FitStatus::Fitted);
        EXPECT_EQ(ComputeKKFit(*s, {KKModel::Impedance, kind, 1, 8, 7, true, false}).status,
                  FitStatus::TooFewEquations);
    }
    EXPECT_EQ(ComputeKKFit(*s, {KKModel::Impedance, TKKTransformKind::kkComplex, 1, 8, 7, true, true}).status,
              FitStatus::Fitted);
}

TEST(OneSidedFit, PredictsTheOtherPartOfAValidSpectrum)
{
    // A constant-phase arc is not made of the fit's own elements; each one-sided test still
    // predicts the part it did not fit to well within a percent.
    auto s = testing::MakeSpectrum({.circuit = testing::Circuit::ConstantPhase, .points = 50});
    for (const auto kind : {TKKTransformKind::kkRealToImag, TKKTransformKind::kkImagToReal}) {
        const KKFitOutcome out = ComputeKKFit(*s, {KKModel::Impedance, kind, 1, 50, 36, true, true});
        ASSERT_EQ(out.status, FitStatus::Fitted);
        EXPECT_LT(out.chiSq, 1e-6) << static_cast<int>(kind);
    }
}

class OneSidedPredictionTest : public ::testing::TestWithParam<testing::Circuit> {};

TEST_P(OneSidedPredictionTest, StaysNearTheNoiseAtTheCountOfTheDefaultDensity)
{
    // 50 points over seven decades with 0.2 % noise: 7 per decade gives 47 time constants, with
    // the capacitance and the inductance 49 of the 50 equations of the imaginary part. The real
    // part "Imag -> Real" predicts stays within 10 times the noise, for every seed (with the
    // reactive terms always in the main part it ran to 25-280 %; at 15-25 time constants the
    // prediction's worst is 1.3-5 %, by misfit).
    constexpr int points = 50;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        auto s = testing::MakeSpectrum({.circuit = GetParam(), .points = points, .noisePct = 0.2, .seed = seed});
        const KKFitOutcome out =
            ComputeKKFit(*s, {KKModel::Impedance, TKKTransformKind::kkImagToReal, 1, points, 47, true, true});
        ASSERT_EQ(out.status, FitStatus::Fitted);
        double worst = 0.0;
        for (int p = 1; p <= points; ++p) {
            const double mag = std::hypot(s->ZReData[p], s->ZImData[p]);
            worst = std::max(worst, std::fabs(s->ZReData[p] - out.re[p - 1]) / mag);
        }
        EXPECT_LT(worst, 0.02) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Circuits, OneSidedPredictionTest, ::testing::ValuesIn(testing::AllCircuits),
                         [](const auto& info) { return std::string(testing::CircuitName(info.param)); });

}  // namespace
}  // namespace norvane
