// Accuracy of the one-sided KK tests against an independent solve in quadruple precision: the
// part fitted, the second step and the chi-square over both parts, at the default density and
// beyond it, in both models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "SyntheticSpectra.h"
#include "WideLeastSquares.h"
#include "kk/KKFit.h"
#include "kk/NormalEquations.h"
#include "kk/OneSidedFit.h"

namespace norvane {
namespace {

using testing::Wide;

// Checks the one-sided fits of ComputeKKFit against a separately coded solution of the same
// problem. ReferenceOneSided fits one part of the spectrum, keeps those amplitudes while it fits
// what is left of the other part, and returns model values and chi-square in a Reference, which
// ExpectExact compares with the fit. Both the table-driven and the random test synthesise a
// spectrum, fit it, rebuild the time constants from the same selection and count, then compare.
// Spectrum and tau arrays are read from index 1, while the result vectors start at 0 for the first
// selected point.
struct Reference {
    std::vector<double> re, im;
    double chiSq = 0.0;
};

/// The one-sided fit of spec, every step in quadruple precision, from the model's formulas; with
/// `apart`, "Imag -> Real" fits those reactive terms after the main part.
Reference ReferenceOneSided(const SharedState& s, const KKFitSpec& r, const TFitVector& tau, ReactiveApart apart)
{
    const int m = r.numTau, count = r.last - r.first + 1;
    const bool imp = r.model == KKModel::Impedance;
    const bool realFirst = r.kind == TKKTransformKind::kkRealToImag;
    const int reactive = (r.addCap ? 1 : 0) + (r.addInd ? 1 : 0);
    std::vector<Wide> f(count), wRe(count), wIm(count), tRe(count), tIm(count);
    std::vector<std::vector<Wide>> u(m, std::vector<Wide>(count)), v(m, std::vector<Wide>(count));
    std::vector<std::vector<Wide>> react;  // the reactive terms' imaginary parts
    for (int j = 0; j < reactive; ++j) react.emplace_back(count);
    for (int q = 0; q < count; ++q) {
        const int p = r.first + q;
        double wr = s.WeightRe[p], wi = s.WeightIm[p], zr = s.ZReData[p], zi = s.ZImData[p];
        if (!imp) {
            const double ws = wr * wr + wi * wi, zs = zr * zr + zi * zi;
            wr /= ws, wi /= ws, zr /= zs, zi = -zi / zs;
        }
        const double fp = s.FreqData[p];
        f[q] = fp, wRe[q] = wr, wIm[q] = wi, tRe[q] = zr, tIm[q] = zi;
        for (int k = 0; k < m; ++k) {
            const double x = fp * tau[k + 1];
            u[k][q] = imp ? 1 / (1 + x * x) : x * x / (1 + x * x);
            v[k][q] = imp ? -x / (1 + x * x) : x / (1 + x * x);
        }
        int j = 0;
        if (r.addCap) react[j++][q] = imp ? -1 / fp : fp;
        if (r.addInd) react[j][q] = imp ? fp : -1 / fp;
    }
    std::vector<Wide> amp(m), reactiveAmp(reactive);
    Wide resistive = 0;
    if (realFirst) {
        std::vector<std::vector<Wide>> a = u;
        a.emplace_back(count, Wide(1));
        const std::vector<Wide> x = testing::WideLeastSquares(a, tRe, wRe);
        std::copy_n(x.begin(), m, amp.begin());
        resistive = x[m];
        if (reactive > 0) {
            std::vector<Wide> left = tIm;
            for (int k = 0; k < m; ++k)
                for (int q = 0; q < count; ++q) left[q] -= amp[k] * v[k][q];
            reactiveAmp = testing::WideLeastSquares(react, left, wIm);
        }
    } else {
        // The reactive terms in the main part, then those apart from what the main part leaves.
        std::vector<int> inMain, later;
        for (int j = 0; j < reactive; ++j)
            ((r.addCap && j == 0) ? apart.capacitance : apart.inductance) ? later.push_back(j) : inMain.push_back(j);
        std::vector<std::vector<Wide>> a = v;
        for (const int j : inMain) a.push_back(react[j]);
        const std::vector<Wide> x = testing::WideLeastSquares(a, tIm, wIm);
        std::copy_n(x.begin(), m, amp.begin());
        for (std::size_t i = 0; i < inMain.size(); ++i) reactiveAmp[inMain[i]] = x[m + i];
        if (!later.empty()) {
            std::vector<Wide> left = tIm;
            for (int q = 0; q < count; ++q) {
                for (int k = 0; k < m; ++k) left[q] -= amp[k] * v[k][q];
                for (const int j : inMain) left[q] -= reactiveAmp[j] * react[j][q];
            }
            std::vector<std::vector<Wide>> cols;
            for (const int j : later) cols.push_back(react[j]);
            const std::vector<Wide> y = testing::WideLeastSquares(cols, left, wIm);
            for (std::size_t i = 0; i < later.size(); ++i) reactiveAmp[later[i]] = y[i];
        }
        Wide weighted = 0, weights = 0, plain = 0;
        for (int q = 0; q < count; ++q) {
            Wide left = tRe[q];
            for (int k = 0; k < m; ++k) left -= amp[k] * u[k][q];
            weighted += wRe[q] * left, weights += wRe[q], plain += left;
        }
        resistive = weights != 0 ? weighted / weights : plain / count;
    }
    Reference ref;
    Wide chi = 0;
    for (int q = 0; q < count; ++q) {
        Wide re = resistive, im = 0;
        for (int k = 0; k < m; ++k) re += amp[k] * u[k][q], im += amp[k] * v[k][q];
        for (int j = 0; j < reactive; ++j) im += reactiveAmp[j] * react[j][q];
        if (!imp) {
            const Wide mag = re * re + im * im;
            re = re / mag;
            im = -im / mag;
        }
        const int p = r.first + q;
        const Wide dRe = s.ZReData[p] - re, dIm = s.ZImData[p] - im;
        chi += s.WeightRe[p] * dRe * dRe + s.WeightIm[p] * dIm * dIm;
        ref.re.push_back(static_cast<double>(re));
        ref.im.push_back(static_cast<double>(im));
    }
    ref.chiSq = static_cast<double>(chi / count);
    return ref;
}

/// The one-sided fit as the program chooses it: reactive terms after the main part where
/// OneSidedReactiveApart says so, unless all of them in the main part leave imaginary residuals
/// below 1e-8 of |Z| (root mean square) and the split more than 4 times their mean square.
Reference ReferenceOneSided(const SharedState& s, const KKFitSpec& r, const TFitVector& tau)
{
    Reference inMain = ReferenceOneSided(s, r, tau, ReactiveApart{});
    const ReactiveApart split = OneSidedReactiveApart(s, r);
    if (!split.any()) return inMain;
    Reference apart = ReferenceOneSided(s, r, tau, split);
    auto squares = [&](const Reference& ref) {
        double sum = 0;
        for (int p = r.first; p <= r.last; ++p) {
            const double d = (s.ZImData[p] - ref.im[p - r.first]) / std::hypot(s.ZReData[p], s.ZImData[p]);
            sum += d * d;
        }
        return sum / (r.last - r.first + 1);
    };
    const double joint = squares(inMain);
    return joint > 1e-16 || squares(apart) <= 4 * joint ? apart : inMain;
}

/// Model values within 1e-6 |Z| of the exact ones and the chi-square within 1e-6 of the exact one.
void ExpectExact(const SharedState& s, const KKFitSpec& r, const KKFitOutcome& out, const Reference& ref)
{
    for (int q = 0; q <= r.last - r.first; ++q) {
        const int p = r.first + q;
        // Scaling by |Z| instead of by the part itself keeps the tolerance meaningful where one
        // part is close to zero: |Z| = 100 allows 1e-4 in either part.
        const double mag = std::hypot(s.ZReData[p], s.ZImData[p]);
        EXPECT_NEAR(out.re[q], ref.re[q], 1e-6 * mag) << p;
        EXPECT_NEAR(out.im[q], ref.im[q], 1e-6 * mag) << p;
    }
    EXPECT_NEAR(out.chiSq, ref.chiSq, 1e-6 * ref.chiSq);
}

struct OneSidedAccuracyCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    KKModel model;
    TKKTransformKind kind;
    int points;
    double fMin, fMax, noisePct;
    int numTau;
    bool addCap, addInd;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const OneSidedAccuracyCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr auto Imp = KKModel::Impedance;
constexpr auto Adm = KKModel::Admittance;
constexpr auto RealToImag = TKKTransformKind::kkRealToImag;
constexpr auto ImagToReal = TKKTransformKind::kkImagToReal;

// A noisy 57-point spectrum over seven decades at 50 time constants (about 7 per decade), the
// default density on 50 points, and nine per decade, each test kind in each model.
const OneSidedAccuracyCase kCases[] = {
    {"ImpRealToImag57Points50Tau", Imp, RealToImag, 57, 0.01, 1e5, 0.5, 50, true, true},
    {"ImpImagToReal57Points50Tau", Imp, ImagToReal, 57, 0.01, 1e5, 0.5, 50, true, true},
    {"AdmRealToImag57Points50Tau", Adm, RealToImag, 57, 0.01, 1e5, 0.5, 50, true, true},
    {"AdmImagToReal57Points50Tau", Adm, ImagToReal, 57, 0.01, 1e5, 0.5, 50, true, true},
    {"ImpRealToImagDefault", Imp, RealToImag, 50, 0.1, 1e5, 0.05, 36, true, true},
    {"ImpImagToRealDefaultNoReactive", Imp, ImagToReal, 50, 0.1, 1e5, 0.05, 36, false, false},
    {"AdmRealToImagDefaultCapacitance", Adm, RealToImag, 50, 0.1, 1e5, 0.05, 36, true, false},
    {"AdmImagToRealDefaultInductance", Adm, ImagToReal, 50, 0.1, 1e5, 0.05, 36, false, true},
    {"ImpRealToImagNinePerDecade", Imp, RealToImag, 120, 0.01, 1e5, 0.1, 64, true, true},
    {"AdmImagToRealNinePerDecade", Adm, ImagToReal, 120, 0.01, 1e5, 0.1, 64, true, true},
};

class OneSidedAccuracyTest : public ::testing::TestWithParam<OneSidedAccuracyCase> {};

TEST_P(OneSidedAccuracyTest, AgreesWithTheExactSolve)
{
    const OneSidedAccuracyCase& c = GetParam();
    auto s = testing::MakeSpectrum({.circuit = testing::Circuit::ConstantPhase,
                                    .points = c.points,
                                    .fMin = c.fMin,
                                    .fMax = c.fMax,
                                    .noisePct = c.noisePct});
    const KKFitSpec spec{
        c.model,  c.kind,  1, static_cast<std::uint16_t>(c.points), static_cast<std::uint16_t>(c.numTau),
        c.addCap, c.addInd};
    const KKFitOutcome out = ComputeKKFit(*s, spec);
    // Stops here on failure, since ExpectExact indexes the fitted vectors without checking their
    // size.
    ASSERT_EQ(out.status, FitStatus::Fitted);
    TFitVector tau;
    // Amplitudes are tied to their time constants, so the reference needs the grid belonging to
    // this selection and count.
    SetTauValues(s->FreqData, spec.first, spec.last, spec.numTau, tau);
    ExpectExact(*s, spec, out, ReferenceOneSided(*s, spec, tau));
}

INSTANTIATE_TEST_SUITE_P(Densities, OneSidedAccuracyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneSidedAccuracy, SeededRandomSettingsAgreeWithTheExactSolve)
{
    // Selections, terms, noise, models, kinds and numbers of time constants up to one per
    // equation of the part fitted or twelve per decade, drawn at random: every fit within 1e-6 of the exact solve.
    std::mt19937 rng(77);
    // Every setting comes from this one stream, so adding, removing or reordering a draw changes
    // the later trials too. The distribution's output may also differ between standard libraries,
    // even with the fixed seed.
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        // Gives 12 to 131 points.
        const int points = 12 + static_cast<int>(u(rng) * 120);
        const double decades = 2 + u(rng) * 6;
        auto s = testing::MakeSpectrum({.circuit = testing::AllCircuits[trial % 3],
                                        .points = points,
                                        .fMin = 0.01,
                                        .fMax = 0.01 * std::pow(10.0, decades),
                                        .noisePct = std::pow(10.0, -3 + 3 * u(rng)),
                                        .seed = static_cast<std::uint64_t>(trial + 1)});
        // Trims up to about a fifth from either end, so the selection cannot cross over: 100
        // points give first in 1..20 and last in 81..100.
        const auto first = static_cast<std::uint16_t>(1 + u(rng) * points * 0.2);
        const auto last = static_cast<std::uint16_t>(points - static_cast<int>(u(rng) * points * 0.2));
        const bool addCap = u(rng) < 0.6, addInd = u(rng) < 0.6;
        const TKKTransformKind kind = u(rng) < 0.5 ? RealToImag : ImagToReal;
        // The fit asks one equation of the part per parameter of the whole model. Beyond about
        // twelve per decade the predicted part is a sum of amplitudes that cancel by more than
        // double precision holds (OneSidedFit.h).
        const double selected = std::log10(s->FreqData[last] / s->FreqData[first]);
        const int densest = 1 + static_cast<int>(12 * selected);
        // The parameters are numTau, the resistance and the chosen reactive terms, and may not
        // outnumber the points. Twenty selected points with both terms leave 20 - 1 - 2 = 17,
        // unless 77 or the density limit is lower.
        const int maxTau = std::min({77, (last - first + 1) - 1 - addCap - addInd, densest});
        // Draws from 0 to maxTau inclusive; the outer minimum covers a product that rounds up to
        // maxTau + 1.
        const auto numTau = static_cast<std::uint16_t>(std::min(maxTau, static_cast<int>(u(rng) * (maxTau + 1))));
        const KKFitSpec spec{u(rng) < 0.5 ? Adm : Imp, kind, first, last, numTau, addCap, addInd};
        SCOPED_TRACE(::testing::Message() << (spec.model == Imp ? "impedance " : "admittance ")
                                          << (kind == RealToImag ? "real->imag " : "imag->real ") << first << ".."
                                          << last << " of " << points << " over " << decades << " decades, " << numTau
                                          << " tau, C " << addCap << " L " << addInd);
        const KKFitOutcome out = ComputeKKFit(*s, spec);
        // A failed status ends the whole test, skipping the remaining trials, whereas mismatches
        // reported by ExpectExact let the loop go on.
        ASSERT_EQ(out.status, FitStatus::Fitted);
        TFitVector tau;
        SetTauValues(s->FreqData, first, last, numTau, tau);
        ExpectExact(*s, spec, out, ReferenceOneSided(*s, spec, tau));
    }
}

}  // namespace
}  // namespace norvane
