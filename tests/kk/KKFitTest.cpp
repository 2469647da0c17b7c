// Tests of the KK fits: model spectra reproduced and their parameters recovered, terms removed,
// sub-ranges, a drifting spectrum flagged, and the domain errors that leave the results alone.
#include "kk/KKFit.h"

#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "core/Messages.h"
#include "kk/NormalEquations.h"

namespace norvane {
namespace {

using Complex = std::complex<double>;

/// `points` frequencies spaced evenly on a log scale from fMin to fMax, weights 1/|Z|^2 set later.
std::unique_ptr<SharedState> LogSweep(int points, double fMin, double fMax)
{
    // Index 1 gets exactly fMin because the exponent starts at 0. At least two points are needed,
    // since points - 1 is the divisor. LogSweep(40, 0.1, 1e4) covers five decades in 39 equal
    // ratios and ends at 1e4 up to rounding.
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    for (int i = 1; i <= points; ++i) s->FreqData[i] = fMin * std::pow(fMax / fMin, (i - 1) / double(points - 1));
    return s;
}

// Stores z as point p and weights both parts by 1/|z|^2, so that a squared residual counts
// relative to the magnitude: 3 - 4i has std::norm 25 and gets weights of 0.04. z must not be zero.
// Tests that want other weights, or a spoiled point, change the arrays after this call.
void SetImpedance(SharedState& s, int p, Complex z)
{
    s.ZReData[p] = z.real();
    s.ZImData[p] = z.imag();
    s.WeightRe[p] = s.WeightIm[p] = 1.0 / std::norm(z);
}

/// The parameters a spectrum is generated from: amplitudes of the RC terms on the fit's own time
/// constants, the resistive term and the two reactive terms (0 when absent).
struct ModelParams {
    std::vector<double> amp;
    // With the impedance model these add in series, cap as -cap/f and ind as ind*f; with the
    // admittance model they add in parallel, cap as cap*f and ind as -ind/f. The same field thus
    // has different units and sizes in the two models.
    double base, cap, ind;
};

// Evaluates the spectrum directly, without the fit's own code. The product f * tau carries no
// factor 2 pi, so a term has its corner at f = 1 / tau: there an impedance term of amplitude 40
// gives 20 - 20i. The result is an impedance for both models, as the data arrays expect.
Complex ModelValue(KKModel model, const ModelParams& mp, const TFitVector& tau, double f)
{
    if (model == KKModel::Impedance) {
        Complex z = mp.base + Complex(0, -mp.cap / f + mp.ind * f);
        for (std::size_t k = 0; k < mp.amp.size(); ++k) z += mp.amp[k] / Complex(1.0, f * tau[k + 1]);
        return z;
    }
    Complex y = mp.base + Complex(0, mp.cap * f - mp.ind / f);
    for (std::size_t k = 0; k < mp.amp.size(); ++k) {
        const Complex jx(0, f * tau[k + 1]);
        y += mp.amp[k] * jx / (1.0 + jx);
    }
    return 1.0 / y;
}

struct ExactCase {
    const char* name;
    KKModel model;
    bool addCap, addInd;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << "}";
}

const ExactCase kExactCases[] = {
    {"ImpedanceBoth", KKModel::Impedance, true, true},        {"ImpedanceNoCap", KKModel::Impedance, false, true},
    {"ImpedanceNoInd", KKModel::Impedance, true, false},      {"ImpedanceNeither", KKModel::Impedance, false, false},
    {"AdmittanceBoth", KKModel::Admittance, true, true},      {"AdmittanceNoCap", KKModel::Admittance, false, true},
    {"AdmittanceNeither", KKModel::Admittance, false, false},
};

FitStatus RunFit(KKModel model, SharedState& s, std::uint16_t first, std::uint16_t last, std::uint16_t numTau,
                 bool addCap, bool addInd)
{
    return model == KKModel::Impedance ? KKTransformImpedance(s, first, last, numTau, addCap, addInd)
                                       : KKTransformAdmittance(s, first, last, numTau, addCap, addInd);
}

class ExactModelTest : public ::testing::TestWithParam<ExactCase> {};

// The spectrum is built on the time constants the fit will choose for the same range, so an exact
// answer exists and what remains is rounding. The 40 points give 80 real equations for at most 9
// unknowns.
TEST_P(ExactModelTest, ReproducesTheSpectrumAndItsParameters)
{
    const ExactCase& c = GetParam();
    constexpr int m = 6;
    auto s = LogSweep(40, 0.1, 1e4);
    TFitVector tau;
    SetTauValues(s->FreqData, 1, 40, m, tau);
    const bool imp = c.model == KKModel::Impedance;
    ModelParams mp{imp ? std::vector<double>{5, 40, 120, 30, 8, 2}
                       : std::vector<double>{1e-3, 4e-2, 1e-2, 5e-3, 2e-2, 1e-3},
                   imp ? 10.0 : 1e-4, c.addCap ? (imp ? 50.0 : 1e-7) : 0.0, c.addInd ? (imp ? 1e-5 : 2e-4) : 0.0};
    for (int p = 1; p <= 40; ++p) SetImpedance(*s, p, ModelValue(c.model, mp, tau, s->FreqData[p]));

    ASSERT_EQ(RunFit(c.model, *s, 1, 40, m, c.addCap, c.addInd), FitStatus::Fitted);
    EXPECT_LT(s->ChiSq, 1e-24);
    for (int p = 1; p <= 40; ++p) {
        // Tolerances scale with |Z| and not with the part itself, which can be much smaller than
        // the magnitude and then carries a larger relative rounding error.
        const double mag = std::hypot(s->ZReData[p], s->ZImData[p]);
        EXPECT_NEAR(s->FitRe[p], s->ZReData[p], 1e-12 * mag) << p;
        EXPECT_NEAR(s->FitIm[p], s->ZImData[p], 1e-12 * mag) << p;
    }
    for (int k = 1; k <= m; ++k) {
        EXPECT_DOUBLE_EQ(s->FitTau[k], tau[k]);
        // The admittance fit reports an amplitude divided by its time constant: for k = 1, tau is
        // 1 / 1e4 = 1e-4, so the amplitude 1e-3 is expected as 10.
        const double expected = imp ? mp.amp[k - 1] : mp.amp[k - 1] / tau[k];
        // Parameters get a wider margin than the curve because neighbouring RC terms overlap, so
        // small errors can move between their amplitudes while the sum hardly changes.
        EXPECT_NEAR(s->FitParam[k], expected, 1e-8 * std::abs(expected)) << k;
    }
    EXPECT_NEAR(s->FitParam[m + 1], mp.base, 1e-8 * mp.base);
    if (imp) {
        // Capacitive term at m+2 when added; the inductance is always the last parameter.
        const int n = m + 1 + c.addCap + c.addInd;
        if (c.addCap) {
            EXPECT_NEAR(s->FitParam[m + 2], mp.cap, 1e-8 * mp.cap);
        }
        // The flags add as 0 or 1, so n is 9 with both terms and 8 with one. Without the
        // capacitive term the inductive one moves down to index m + 2, which is why it is looked
        // up at n.
        if (c.addInd) {
            EXPECT_NEAR(s->FitParam[n], mp.ind, 1e-8 * mp.ind);
        }
        EXPECT_EQ(s->FitParam[n + 1], 0.0);
    } else {
        // The admittance count covers the RC terms alone: it stays 6 even when both reactive terms
        // were fitted.
        EXPECT_EQ(s->FitParamCount, m);
    }
}

TEST_P(ExactModelTest, WithoutTimeConstantsFitsTheOtherTerms)
{
    const ExactCase& c = GetParam();
    auto s = LogSweep(12, 1.0, 1e5);
    const bool imp = c.model == KKModel::Impedance;
    const ModelParams mp{
        {}, imp ? 10.0 : 1e-2, c.addCap ? (imp ? 50.0 : 1e-7) : 0.0, c.addInd ? (imp ? 1e-5 : 2e-4) : 0.0};
    TFitVector unused;
    for (int p = 1; p <= 12; ++p) SetImpedance(*s, p, ModelValue(c.model, mp, unused, s->FreqData[p]));
    // A wrong count planted beforehand shows that an admittance fit with no time constants writes
    // 0 itself instead of leaving the old value.
    s->FitParamCount = 9;

    ASSERT_EQ(RunFit(c.model, *s, 1, 12, 0, c.addCap, c.addInd), FitStatus::Fitted);
    EXPECT_LT(s->ChiSq, 1e-24);
    for (int p = 1; p <= 12; ++p) {
        const double mag = std::hypot(s->ZReData[p], s->ZImData[p]);
        EXPECT_NEAR(s->FitRe[p], s->ZReData[p], 1e-12 * mag) << p;
        EXPECT_NEAR(s->FitIm[p], s->ZImData[p], 1e-12 * mag) << p;
    }
    EXPECT_NEAR(s->FitParam[1], mp.base, 1e-10 * mp.base);
    if (imp) {
        const int n = 1 + c.addCap + c.addInd;
        if (c.addCap) {
            EXPECT_NEAR(s->FitParam[2], mp.cap, 1e-10 * mp.cap);
        }
        if (c.addInd) {
            EXPECT_NEAR(s->FitParam[n], mp.ind, 1e-10 * mp.ind);
        }
    } else {
        EXPECT_EQ(s->FitParamCount, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ExactModelTest, ::testing::ValuesIn(kExactCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KKFit, AccumulationMatchesTheDirectSums)
{
    // 37 points (not a whole number of blocks) and 9 time constants (12 terms, 3 tiles).
    auto s = LogSweep(37, 0.5, 2e5);
    for (int p = 1; p <= 37; ++p) {
        SetImpedance(*s, p, Complex(3.0 + p, -0.2 * p * p));
        // Halving the imaginary weight makes the two weights of a point differ; with equal ones an
        // accumulation that swapped them would still pass.
        s->WeightIm[p] *= 0.5;
    }
    constexpr int m = 9;
    TFitVector tau;
    SetTauValues(s->FreqData, 1, 37, m, tau);
    for (KKModel model : {KKModel::Impedance, KKModel::Admittance}) {
        auto a = std::make_unique<TFitMatrix>();
        TFitVector b;
        AccumulateNormalEquations(model, *s, 1, 37, tau, m, *a, b);
        auto ref = std::make_unique<TFitMatrix>();
        TFitVector refB;
        for (int p = 1; p <= 37; ++p) {
            const double f = s->FreqData[p];
            double u[m + 3], v[m + 3];
            for (int k = 0; k < m; ++k) {
                const double x = f * tau[k + 1];
                // u and v are the real and imaginary parts of one term at one point. For x = 2 the
                // impedance term 1 / (1 + 2i) gives 0.2 and -0.4, the admittance term 2i / (1 +
                // 2i) gives 0.8 and 0.4.
                u[k] = model == KKModel::Impedance ? 1 / (1 + x * x) : x * x / (1 + x * x);
                v[k] = model == KKModel::Impedance ? -x / (1 + x * x) : x / (1 + x * x);
            }
            u[m] = 1, v[m] = 0, u[m + 1] = u[m + 2] = 0;
            v[m + 1] = model == KKModel::Impedance ? -1 / f : f;
            v[m + 2] = model == KKModel::Impedance ? f : -1 / f;
            double wRe = s->WeightRe[p], wIm = s->WeightIm[p], tRe = s->ZReData[p], tIm = s->ZImData[p];
            if (model == KKModel::Admittance) {
                // Turns the target into 1/Z = conj(Z) / |Z|^2 and rescales the weights to match.
                // For Z = 3 - 4i with both weights 0.04, ws is 0.0032, the new weights are 12.5
                // and the target is 0.12 + 0.16i. ws and zs are computed first because the
                // divisions overwrite their inputs.
                const double ws = wRe * wRe + wIm * wIm, zs = tRe * tRe + tIm * tIm;
                wRe /= ws, wIm /= ws, tRe /= zs, tIm = -tIm / zs;
            }
            for (int i = 0; i < m + 3; ++i) {
                for (int j = i; j < m + 3; ++j) (*ref)[i + 1][j + 1] += wRe * u[i] * u[j] + wIm * v[i] * v[j];
                refB[i + 1] += wRe * u[i] * tRe + wIm * v[i] * tIm;
            }
        }
        // The margin is relative to the entry, so where the reference sum is exactly zero, as for
        // the resistive term against a reactive one, the accumulation must give zero too.
        for (int i = 1; i <= m + 3; ++i) {
            for (int j = i; j <= m + 3; ++j)
                EXPECT_NEAR((*a)[i][j], (*ref)[i][j], 1e-14 * std::abs((*ref)[i][j])) << i << "," << j;
            EXPECT_NEAR(b[i], refB[i], 1e-14 * std::abs(refB[i])) << i;
        }
    }
}

TEST(KKFit, TimeConstantsSpanTheSelection)
{
    auto s = LogSweep(20, 1.0, 1000.0);
    TFitVector tau;
    // The constants run upwards from 1 / f of the last selected point to 1 / f of the first, so
    // the ends must follow the selection 3..18 and not the whole sweep.
    SetTauValues(s->FreqData, 3, 18, 2, tau);
    EXPECT_EQ(tau[1], 1.0 / s->FreqData[18]);
    EXPECT_NEAR(tau[2], 1.0 / s->FreqData[3], 1e-15 / s->FreqData[3]);
    SetTauValues(s->FreqData, 3, 18, 1, tau);
    EXPECT_NEAR(tau[1], 1.0 / std::sqrt(s->FreqData[3] * s->FreqData[18]), 1e-16);
    SetTauValues(s->FreqData, 1, 20, 10, tau);
    for (int k = 2; k <= 10; ++k) EXPECT_NEAR(tau[k] / tau[k - 1], std::pow(1000.0, 1.0 / 9), 1e-14);
}

TEST(KKFit, SubRangeLeavesTheOtherPointsAlone)
{
    auto s = LogSweep(30, 1.0, 1e5);
    for (int p = 1; p <= 30; ++p) {
        // The time constant 1e-3 falls between two of the fit's twelve, so the curve is matched
        // approximately, hence the 1 percent margin below. The planted fit values differ from
        // point to point, which also reveals a write to the wrong index.
        SetImpedance(*s, p, 5.0 + 100.0 / Complex(1.0, s->FreqData[p] * 1e-3));
        s->FitRe[p] = -1.0 * p;
        s->FitIm[p] = -2.0 * p;
    }
    ASSERT_EQ(KKTransformImpedance(*s, 6, 25, 12, true, true), FitStatus::Fitted);
    for (int p = 1; p <= 30; ++p) {
        if (p >= 6 && p <= 25) {
            EXPECT_NEAR(s->FitRe[p], s->ZReData[p], 1e-2 * std::abs(s->ZReData[p]));
        } else {
            EXPECT_EQ(s->FitRe[p], -1.0 * p);
            EXPECT_EQ(s->FitIm[p], -2.0 * p);
        }
    }
}

/// A resistance in series with an RC element and a constant-phase element (not on the fit's
/// grid), whose charge-transfer resistance grows by `drift` over the sweep.
std::unique_ptr<SharedState> CellSpectrum(double drift)
{
    constexpr int n = 61;
    auto s = LogSweep(n, 0.01, 1e5);
    for (int p = 1; p <= n; ++p) {
        const double w = TwoPi * s->FreqData[p];
        // drift is the fraction reached at the last point: 0.3 takes the resistance from 250 at p
        // = 1 through 287.5 at p = 31 to 325 at p = 61. The frequencies then see different cells,
        // which no single unchanging system reproduces.
        const double rct = 250.0 * (1.0 + drift * (p - 1) / (n - 1));
        const Complex cpe = 1.0 / (2e-5 * std::pow(Complex(0, w), 0.85));
        const Complex z = 20.0 + 1.0 / (1.0 / rct + 1.0 / cpe) + 80.0 / Complex(1.0, w * 80.0 * 1e-7);
        SetImpedance(*s, p, z);
    }
    return s;
}

// The model's terms all describe a system that does not change with time, so a fit follows the
// steady spectrum closely but cannot follow the drifting one. The steady fit is the yardstick,
// because some misfit remains even there.
TEST(KKFit, DriftIsFlaggedByOrdersOfMagnitude)
{
    for (KKModel model : {KKModel::Impedance, KKModel::Admittance}) {
        auto steady = CellSpectrum(0.0);
        auto drifting = CellSpectrum(0.3);
        const std::uint16_t numTau = 1 + 7 * 7;  // 7 decades, 7 per decade
        ASSERT_EQ(RunFit(model, *steady, 1, 61, numTau, true, true), FitStatus::Fitted);
        ASSERT_EQ(RunFit(model, *drifting, 1, 61, numTau, true, true), FitStatus::Fitted);
        auto maxResidual = [](const SharedState& s) {
            double worst = 0;
            for (int p = 1; p <= 61; ++p) {
                const double mag = std::hypot(s.ZReData[p], s.ZImData[p]);
                worst = std::max(
                    {worst, std::abs(s.ZReData[p] - s.FitRe[p]) / mag, std::abs(s.ZImData[p] - s.FitIm[p]) / mag});
            }
            return worst;
        };
        // Chi-square is quadratic in the residuals, so a factor of 1000 here corresponds to about
        // 32 in the residuals, in line with the factor of 30 asked next.
        EXPECT_GT(drifting->ChiSq, 1e3 * steady->ChiSq);
        EXPECT_GT(maxResidual(*drifting), 30.0 * maxResidual(*steady));
        EXPECT_GT(maxResidual(*drifting), 1e-3);  // visible on the difference graph's percent scale
    }
}

struct DomainCase {
    const char* name;
    KKModel model;
    std::uint16_t first, last, numTau;
    int spoilPoint;  // 0: none
    enum Spoil { None, Freq, Impedance, Weights, WeightsIm } spoil;
    FitStatus expected;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const DomainCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << static_cast<long long>(c.spoilPoint) << "}";
}

// The rows also fix the order of the checks. With 78 time constants, 20 points give 40 equations
// for 81 unknowns, yet the expected answer is TooManyTimeConstants. In TooFewEquations 3 points
// give 6 equations for 4 + 3 = 7 unknowns. The zero impedance and zero weight rows use the
// admittance model, whose conversion divides by both sums of squares.
const DomainCase kDomainCases[] = {
    {"TooManyTau", KKModel::Impedance, 1, 20, 78, 0, DomainCase::None, FitStatus::TooManyTimeConstants},
    {"FirstAfterLast", KKModel::Admittance, 12, 11, 5, 0, DomainCase::None, FitStatus::EmptySelection},
    {"FirstZero", KKModel::Impedance, 0, 11, 5, 0, DomainCase::None, FitStatus::EmptySelection},
    {"TooFewEquations", KKModel::Impedance, 1, 3, 4, 0, DomainCase::None, FitStatus::TooFewEquations},
    {"ZeroFrequency", KKModel::Impedance, 1, 20, 8, 7, DomainCase::Freq, FitStatus::ZeroFrequency},
    {"ZeroImpedance", KKModel::Admittance, 1, 20, 8, 9, DomainCase::Impedance, FitStatus::ZeroImpedance},
    {"ZeroWeights", KKModel::Admittance, 1, 20, 8, 20, DomainCase::Weights, FitStatus::ZeroWeights},
    // No imaginary weight anywhere: no equation constrains the capacitive term.
    {"Unconstrained", KKModel::Impedance, 1, 20, 8, 0, DomainCase::WeightsIm, FitStatus::SingularPause2},
};

class DomainTest : public ::testing::TestWithParam<DomainCase> {};

// Whatever the reason for refusing, the previous results have to survive. That includes a singular
// system, found only after the equations have been built, so a fit may not store results before
// its solve has succeeded.
TEST_P(DomainTest, ReportsAndLeavesTheResults)
{
    const DomainCase& c = GetParam();
    auto s = LogSweep(20, 1.0, 1e4);
    for (int p = 1; p <= 20; ++p) SetImpedance(*s, p, 10.0 + 50.0 / Complex(1.0, s->FreqData[p] * 1e-2));
    const int q = c.spoilPoint;
    // The damage comes after SetImpedance, which would otherwise overwrite it. Zeroing the
    // impedance leaves the weights finite, so such a row has one fault and not two.
    switch (c.spoil) {
    case DomainCase::None: break;
    case DomainCase::Freq: s->FreqData[q] = 0.0; break;
    case DomainCase::Impedance: s->ZReData[q] = s->ZImData[q] = 0.0; break;
    case DomainCase::Weights: s->WeightRe[q] = s->WeightIm[q] = 0.0; break;
    case DomainCase::WeightsIm:
        for (int p = 1; p <= 20; ++p) s->WeightIm[p] = 0.0;
        break;
    }
    s->FitRe.fill(1.5);
    s->FitIm.fill(-2.5);
    s->FitParam.fill(3.5);
    s->FitTau.fill(4.5);
    s->ChiSq = 0.125;
    s->FitParamCount = 17;
    const auto before = std::make_unique<SharedState>(*s);

    const FitStatus status = RunFit(c.model, *s, c.first, c.last, c.numTau, true, true);
    EXPECT_EQ(status, c.expected);
    EXPECT_FALSE(FitStatusText(status).empty());
    EXPECT_TRUE(s->FitRe == before->FitRe && s->FitIm == before->FitIm);
    EXPECT_TRUE(s->FitParam == before->FitParam && s->FitTau == before->FitTau);
    EXPECT_EQ(s->ChiSq, 0.125);
    EXPECT_EQ(s->FitParamCount, 17);
}

INSTANTIATE_TEST_SUITE_P(Errors, DomainTest, ::testing::ValuesIn(kDomainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KKFit, OneTimeConstantFitsAtTheGeometricMean)
{
    // A single RC element whose time constant sits at the middle of the range is fitted exactly.
    auto s = LogSweep(15, 10.0, 1e4);
    const double tau = 1.0 / std::sqrt(10.0 * 1e4);
    for (int p = 1; p <= 15; ++p) SetImpedance(*s, p, 7.0 + 30.0 / Complex(1.0, s->FreqData[p] * tau));
    ASSERT_EQ(KKTransformImpedance(*s, 1, 15, 1, false, false), FitStatus::Fitted);
    EXPECT_NEAR(s->FitTau[1], tau, 1e-16);
    EXPECT_NEAR(s->FitParam[1], 30.0, 1e-10);
    EXPECT_NEAR(s->FitParam[2], 7.0, 1e-10);
    EXPECT_LT(s->ChiSq, 1e-24);
}

TEST(KKFit, RepeatedFitGivesTheSameResult)
{
    auto s = CellSpectrum(0.0);
    ASSERT_EQ(KKTransformImpedance(*s, 1, 61, 50, true, true), FitStatus::Fitted);
    const auto first = std::make_unique<SharedState>(*s);
    ASSERT_EQ(KKTransformImpedance(*s, 1, 61, 50, true, true), FitStatus::Fitted);
    EXPECT_EQ(s->ChiSq, first->ChiSq);
    EXPECT_TRUE(s->FitRe == first->FitRe && s->FitIm == first->FitIm && s->FitParam == first->FitParam);
}

// Excluding a point gives the fit of the data set without it, with the model also at that point.
struct ExclusionCase {
    const char* name;
    KKModel model;
    // Index from 1 to 61 of the point to leave out. Leaving out an end point also narrows the
    // frequency range that the time constants span.
    int excluded;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ExclusionCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << static_cast<long long>(c.excluded) << "}";
}

const ExclusionCase kExclusionCases[] = {
    {"ImpedanceFirst", KKModel::Impedance, 1},     {"ImpedanceMiddle", KKModel::Impedance, 30},
    {"ImpedanceLast", KKModel::Impedance, 61},     {"AdmittanceFirst", KKModel::Admittance, 1},
    {"AdmittanceMiddle", KKModel::Admittance, 30}, {"AdmittanceLast", KKModel::Admittance, 61},
};

class ExclusionTest : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(ExclusionTest, FitsAsIfThePointWereRemoved)
{
    const ExclusionCase& c = GetParam();
    auto marked = CellSpectrum(0.3);
    marked->Excluded[c.excluded] = 1;
    auto removed = std::make_unique<SharedState>();
    int n = 0;
    for (int p = 1; p <= 61; ++p) {
        if (p == c.excluded) continue;
        ++n;
        removed->FreqData[n] = marked->FreqData[p];
        SetImpedance(*removed, n, Complex(marked->ZReData[p], marked->ZImData[p]));
    }
    ASSERT_EQ(RunFit(c.model, *marked, 1, 61, 40, true, true), FitStatus::Fitted);
    ASSERT_EQ(RunFit(c.model, *removed, 1, 60, 40, true, true), FitStatus::Fitted);
    EXPECT_DOUBLE_EQ(marked->ChiSq, removed->ChiSq);
    for (int k = 1; k <= 40; ++k) EXPECT_DOUBLE_EQ(marked->FitTau[k], removed->FitTau[k]) << k;
    // p walks the marked set and q the compacted one: with point 30 excluded, p = 31 is compared
    // with q = 30. The excluded point has no counterpart, so there the test asks just for a finite
    // model value.
    for (int p = 1, q = 0; p <= 61; ++p) {
        if (p == c.excluded) {
            EXPECT_TRUE(std::isfinite(marked->FitRe[p]) && std::isfinite(marked->FitIm[p]));
            continue;
        }
        ++q;
        EXPECT_NEAR(marked->FitRe[p], removed->FitRe[q], 1e-9 * std::abs(removed->FitRe[q])) << p;
        EXPECT_NEAR(marked->FitIm[p], removed->FitIm[q], 1e-9 * std::abs(removed->FitIm[q])) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Points, ExclusionTest, ::testing::ValuesIn(kExclusionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KKFit, ExcludingAnOutlierRestoresTheChiSquare)
{
    auto s = CellSpectrum(0.0);
    ASSERT_EQ(KKTransformImpedance(*s, 1, 61, 45, true, true), FitStatus::Fitted);
    const double clean = s->ChiSq;
    s->ZImData[61] *= 1.5;
    ASSERT_EQ(KKTransformImpedance(*s, 1, 61, 45, true, true), FitStatus::Fitted);
    const double spoiled = s->ChiSq;
    s->Excluded[61] = 1;
    ASSERT_EQ(KKTransformImpedance(*s, 1, 61, 45, true, true), FitStatus::Fitted);
    EXPECT_GT(spoiled, 1e3 * clean);
    EXPECT_LT(s->ChiSq, 10.0 * clean + 1e-20);
    // The model at the excluded point is that of the clean spectrum, far from the spoiled value.
    EXPECT_GT(std::abs(s->ZImData[61] - s->FitIm[61]), 0.2 * std::abs(s->FitIm[61]));
}

TEST(KKFit, AllPointsExcludedIsAnEmptySelection)
{
    auto s = CellSpectrum(0.0);
    // Five points would give 10 equations for 3 unknowns, so it is the exclusion that makes the
    // fit refuse. Points outside 5..9 stay included but do not count.
    for (int p = 5; p <= 9; ++p) s->Excluded[p] = 1;
    s->ChiSq = 42.0;
    EXPECT_EQ(KKTransformImpedance(*s, 5, 9, 2, false, false), FitStatus::EmptySelection);
    EXPECT_EQ(s->ChiSq, 42.0);
}

}  // namespace
}  // namespace norvane
