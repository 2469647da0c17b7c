// Accuracy of the KK fits against an independent least-squares solve in quadruple precision:
// chi-square and model values at every density the settings allow, in both models, with the
// internal and with unit weights.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "WideLeastSquares.h"
#include "kk/KKFit.h"
#include "kk/NormalEquations.h"
#include "solvers/GaussJordan.h"

namespace norvane {
namespace {

using testing::Wide;

/// The exact fit: the weighted design built from the model's formulas, solved by Householder QR
/// without pivoting in quadruple precision; model values and chi-square formed in it too.
struct Reference {
    std::vector<double> re, im;
    double chiSq = 0.0;
};

Reference ReferenceFit(const SharedState& s, KKModel model, int first, int last, int numTau, bool addCap, bool addInd,
                       const TFitVector& tau)
{
    const int points = last - first + 1;
    const int rows = 2 * points;
    std::vector<int> terms;  // 0..m-1 RC, m resistive, m+1 capacitive, m+2 inductive
    for (int k = 0; k <= numTau; ++k) terms.push_back(k);
    if (addCap) terms.push_back(numTau + 1);
    if (addInd) terms.push_back(numTau + 2);
    const int cols = static_cast<int>(terms.size());
    const bool imp = model == KKModel::Impedance;
    std::vector<std::vector<Wide>> a(cols, std::vector<Wide>(rows));  // unweighted design
    std::vector<Wide> target(rows), weight(rows);
    for (int p = 0; p < points; ++p) {
        const int q = first + p;
        const double f = s.FreqData[q];
        double wRe = s.WeightRe[q], wIm = s.WeightIm[q], tRe = s.ZReData[q], tIm = s.ZImData[q];
        if (!imp) {
            const double ws = wRe * wRe + wIm * wIm, zs = tRe * tRe + tIm * tIm;
            wRe /= ws, wIm /= ws, tRe /= zs, tIm = -tIm / zs;
        }
        for (int j = 0; j < cols; ++j) {
            const int t = terms[j];
            double u = 0, v = 0;
            if (t < numTau) {
                const double x = f * tau[t + 1];
                u = imp ? 1 / (1 + x * x) : x * x / (1 + x * x);
                v = imp ? -x / (1 + x * x) : x / (1 + x * x);
            } else if (t == numTau) {
                u = 1;
            } else if (t == numTau + 1) {
                v = imp ? -1 / f : f;
            } else {
                v = imp ? f : -1 / f;
            }
            a[j][2 * p] = u, a[j][2 * p + 1] = v;
        }
        weight[2 * p] = wRe, weight[2 * p + 1] = wIm;
        target[2 * p] = tRe, target[2 * p + 1] = tIm;
    }
    const std::vector<Wide> x = testing::WideLeastSquares(a, target, weight);
    Reference ref;
    Wide chi = 0;
    for (int p = 0; p < points; ++p) {
        Wide re = 0, im = 0;
        for (int j = 0; j < cols; ++j) re += a[j][2 * p] * x[j], im += a[j][2 * p + 1] * x[j];
        if (!imp) {
            const Wide mag = re * re + im * im;
            const Wide g = re;
            re = g / mag;
            im = -im / mag;
        }
        const int q = first + p;
        const Wide dRe = s.ZReData[q] - re, dIm = s.ZImData[q] - im;
        chi += s.WeightRe[q] * dRe * dRe + s.WeightIm[q] * dIm * dIm;
        ref.re.push_back(static_cast<double>(re));
        ref.im.push_back(static_cast<double>(im));
    }
    ref.chiSq = static_cast<double>(chi / points);
    return ref;
}

using Complex = std::complex<double>;

/// A cell: series resistance, a charge-transfer arc with a constant-phase element, a small
/// high-frequency arc, from 0.01 Hz over `decades`, with seeded relative noise of `level` on
/// both parts; weights 1/|Z|^2 or 1.
std::unique_ptr<SharedState> NoisyCell(int points, bool unitWeights, double decades, double level)
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    std::mt19937 rng(12345);
    std::normal_distribution<double> noise(0.0, level);
    for (int p = 1; p <= points; ++p) {
        const double f = 0.01 * std::pow(std::pow(10.0, decades), (p - 1) / double(points - 1));
        const double w = TwoPi * f;
        const Complex cpe = 1.0 / (2e-5 * std::pow(Complex(0, w), 0.85));
        Complex z = 20.0 + 1.0 / (1.0 / 250.0 + 1.0 / cpe) + 80.0 / Complex(1.0, w * 80.0 * 1e-7);
        z = Complex(z.real() * (1 + noise(rng)), z.imag() * (1 + noise(rng)));
        s->FreqData[p] = f;
        s->ZReData[p] = z.real();
        s->ZImData[p] = z.imag();
        s->WeightRe[p] = s->WeightIm[p] = unitWeights ? 1.0 : 1.0 / std::norm(z);
    }
    return s;
}

struct AccuracyCase {
    const char* name;
    KKModel model;
    bool unitWeights;
    double noise;
    int points;
    double decades;
    int first, last, numTau;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const AccuracyCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << (c.unitWeights ? "true" : "false") << ", " << c.noise << ", " << static_cast<long long>(c.points) << "}";
}

// Densities from the default 7 per decade to the most the spin field admits (77, or all the
// equations less the other terms), on noisy and on nearly noise-free spectra. Each case failed
// by far more than 1e-6 when the normal equations alone were solved, except where noted.
const AccuracyCase kAccuracyCases[] = {
    {"ImpSevenPerDecade", KKModel::Impedance, false, 5e-4, 71, 7, 1, 71, 50},         // NE accurate
    {"ImpSevenPerDecadeNoisy", KKModel::Impedance, false, 1e-2, 200, 5, 1, 200, 36},  // NE within 1e-6
    {"ImpNinePerDecade", KKModel::Impedance, false, 5e-4, 71, 7, 1, 71, 64},
    {"ImpNinePerDecadeUnitWeights", KKModel::Impedance, true, 5e-4, 71, 7, 1, 71, 64},
    {"ImpSpinMaximum", KKModel::Impedance, false, 5e-4, 71, 7, 1, 71, 77},
    {"ImpNarrowSelectionSpinMaximum", KKModel::Impedance, false, 5e-4, 200, 7, 60, 140, 77},
    {"ImpFewPointsAllEquations", KKModel::Impedance, false, 5e-4, 30, 3, 1, 30, 57},
    {"AdmSevenPerDecade", KKModel::Admittance, false, 5e-4, 71, 7, 1, 71, 50},  // NE accurate
    {"AdmSevenPerDecadeUnitWeightsQuiet", KKModel::Admittance, true, 1e-5, 50, 6, 1, 50, 43},
    {"AdmSevenPerDecadeUnitWeights", KKModel::Admittance, true, 5e-4, 71, 7, 1, 71, 50},
    {"AdmNinePerDecade", KKModel::Admittance, false, 5e-4, 71, 7, 1, 71, 64},
    {"AdmNinePerDecadeUnitWeights", KKModel::Admittance, true, 5e-4, 71, 7, 1, 71, 64},
    {"AdmSpinMaximumUnitWeights", KKModel::Admittance, true, 5e-4, 71, 7, 1, 71, 77},
    {"AdmNarrowSelectionSpinMaximum", KKModel::Admittance, false, 5e-4, 200, 7, 60, 140, 77},
};

FitStatus RunFit(const AccuracyCase& c, SharedState& s)
{
    const auto first = static_cast<std::uint16_t>(c.first), last = static_cast<std::uint16_t>(c.last);
    const auto numTau = static_cast<std::uint16_t>(c.numTau);
    return c.model == KKModel::Impedance ? KKTransformImpedance(s, first, last, numTau, true, true)
                                         : KKTransformAdmittance(s, first, last, numTau, true, true);
}

/// Model values within 1e-6 |Z| of the exact ones, and the chi-square within 1e-6 of the exact
/// one. With as many parameters as equations the residuals vanish, and the chi-square is the
/// rounding of the model values (residuals of 1e-16 |Z|): compared above that level only.
void ExpectExact(const SharedState& s, const Reference& ref, int first, int last)
{
    double scale = 0.0;
    for (int p = first; p <= last; ++p) {
        const double mag = std::hypot(s.ZReData[p], s.ZImData[p]);
        EXPECT_NEAR(s.FitRe[p], ref.re[p - first], 1e-6 * mag) << p;
        EXPECT_NEAR(s.FitIm[p], ref.im[p - first], 1e-6 * mag) << p;
        scale += (s.WeightRe[p] + s.WeightIm[p]) * mag * mag;
    }
    const double floor = 1e-20 * scale / (last - first + 1);
    EXPECT_NEAR(s.ChiSq, ref.chiSq, 1e-6 * std::max(ref.chiSq, floor));
}

class FitAccuracyTest : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(FitAccuracyTest, AgreesWithTheExactSolve)
{
    const AccuracyCase& c = GetParam();
    auto s = NoisyCell(c.points, c.unitWeights, c.decades, c.noise);
    ASSERT_EQ(RunFit(c, *s), FitStatus::Fitted);
    TFitVector tau;
    SetTauValues(s->FreqData, c.first, c.last, c.numTau, tau);
    const Reference ref = ReferenceFit(*s, c.model, c.first, c.last, c.numTau, true, true, tau);
    ExpectExact(*s, ref, c.first, c.last);
}

INSTANTIATE_TEST_SUITE_P(Densities, FitAccuracyTest, ::testing::ValuesIn(kAccuracyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitAccuracy, SeededRandomSettingsAgreeWithTheExactSolve)
{
    // Selections, terms, weights, noise and numbers of time constants up to the spin field's
    // maximum drawn at random: every fit within 1e-6 of the exact solve.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const int points = 10 + static_cast<int>(u(rng) * 150);
        auto s = NoisyCell(points, u(rng) < 0.3, 1 + u(rng) * 7, std::pow(10.0, -6 + 5 * u(rng)));
        const auto first = static_cast<std::uint16_t>(1 + u(rng) * points * 0.3);
        const auto last = static_cast<std::uint16_t>(points - static_cast<int>(u(rng) * points * 0.3));
        const bool addCap = u(rng) < 0.7, addInd = u(rng) < 0.7;
        const int maxTau = std::min(77, 2 * (last - first + 1) - 1 - addCap - addInd);
        const int drawn = std::min(maxTau, static_cast<int>(u(rng) * (maxTau + 1)));
        const auto numTau = static_cast<std::uint16_t>(u(rng) < 0.3 ? maxTau : drawn);
        const KKModel model = u(rng) < 0.5 ? KKModel::Admittance : KKModel::Impedance;
        const FitStatus status = model == KKModel::Admittance
            ? KKTransformAdmittance(*s, first, last, numTau, addCap, addInd)
            : KKTransformImpedance(*s, first, last, numTau, addCap, addInd);
        ASSERT_EQ(status, FitStatus::Fitted);
        TFitVector tau;
        SetTauValues(s->FreqData, first, last, numTau, tau);
        ExpectExact(*s, ReferenceFit(*s, model, first, last, numTau, addCap, addInd, tau), first, last);
    }
}

TEST(FitAccuracy, NormalEquationsThatLostEveryDigitAreNotRefinedOntoAWrongSolution)
{
    // Admittance at the spin maximum on 42 points without the capacitance term: the normal
    // equations' scaled condition is about 1e18, and refinement steps solved with them settle,
    // within three steps, on model values far from the exact ones.
    auto s = NoisyCell(93, false, 6.8316112930082022, 6.5321934405336865e-06);
    ASSERT_EQ(KKTransformAdmittance(*s, 27, 68, 77, false, true), FitStatus::Fitted);
    TFitVector tau;
    SetTauValues(s->FreqData, 27, 68, 77, tau);
    ExpectExact(*s, ReferenceFit(*s, KKModel::Admittance, 27, 68, 77, false, true, tau), 27, 68);
}

TEST(FitAccuracy, DefaultDensityKeepsTheNormalEquationsSolutionBitForBit)
{
    // Seven per decade on a measured-like spectrum: the normal equations are accurate, and the
    // fit keeps their solution as the full-pivoting elimination gives it.
    auto s = NoisyCell(71, false, 7, 5e-4);
    constexpr int m = 50;
    ASSERT_EQ(KKTransformImpedance(*s, 1, 71, m, true, true), FitStatus::Fitted);
    TFitVector tau;
    SetTauValues(s->FreqData, 1, 71, m, tau);
    auto a = std::make_unique<TFitMatrix>();
    TFitVector b;
    AccumulateNormalEquations(KKModel::Impedance, *s, 1, 71, tau, m, *a, b);
    MirrorNormalEquations(*a, m + 3);
    const int n = RemoveAbsentTerms(*a, b, m, true, true);
    ASSERT_EQ(GaussJordanSolve(*a, n, b), GaussJResult::Solved);
    for (int k = 1; k <= n; ++k) EXPECT_EQ(s->FitParam[k], b[k]) << k;
}

TEST(FitAccuracy, PointsWithoutWeightKeepTheNormalEquationsSolutionBitForBit)
{
    // A part without weight leaves its point's model values out of the bound on the step's
    // effect; the step's moved model values decide then, and still keep the elimination's
    // solution of accurate normal equations, in both models.
    for (const KKModel model : {KKModel::Impedance, KKModel::Admittance}) {
        SCOPED_TRACE(model == KKModel::Impedance ? "impedance" : "admittance");
        auto s = NoisyCell(71, false, 7, 5e-4);
        s->WeightIm[30] = 0.0;
        s->WeightRe[31] = 0.0;
        constexpr int m = 50;
        ASSERT_EQ(RunKKFit(*s, {model, TKKTransformKind::kkComplex, 1, 71, m, true, true}), FitStatus::Fitted);
        TFitVector tau;
        SetTauValues(s->FreqData, 1, 71, m, tau);
        auto a = std::make_unique<TFitMatrix>();
        TFitVector b;
        AccumulateNormalEquations(model, *s, 1, 71, tau, m, *a, b);
        MirrorNormalEquations(*a, m + 3);
        const int n = RemoveAbsentTerms(*a, b, m, true, true);
        ASSERT_EQ(GaussJordanSolve(*a, n, b), GaussJResult::Solved);
        // The admittance model stores the conductances (b / tau) and the resistive term only.
        const int stored = model == KKModel::Impedance ? n : m + 1;
        for (int k = 1; k <= stored; ++k) {
            const double expected = model == KKModel::Impedance || k > m ? b[k] : b[k] / tau[k];
            EXPECT_EQ(s->FitParam[k], expected) << k;
        }
        ExpectExact(*s, ReferenceFit(*s, model, 1, 71, m, true, true, tau), 1, 71);
    }
}

}  // namespace
}  // namespace norvane
