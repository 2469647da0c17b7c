// The linear KK fits: domain checks, the solve of the normal equations, model values and
// chi-square, stored only when every value is a finite number.
#include "kk/KKFit.h"

#include <array>
#include <cmath>
#include <memory>

#include "core/Messages.h"
#include "kk/ConditionEstimate.h"
#include "kk/GaussJordan.h"
#include "kk/LeastSquares.h"
#include "kk/NormalEquations.h"
#include "kk/OneSidedFit.h"

namespace norvane {

namespace {

constexpr int MaxTau = MaxFitParams - 3;

// Above this estimated condition of the scaled normal equations their solution in double is no
// longer trusted, and the fit is solved again by orthogonal transformations in double-double.
// The normal equations lose about log10(condition) of the 16 digits; this keeps the model values
// within 1e-6 and chooses the fast path for every spectrum at the default density.
constexpr double TrustedCondition = 2e13;

using FitRequest = KKFitSpec;
using FitOutcome = KKFitOutcome;

FitStatus checkDomain(const SharedState& s, const FitRequest& r)
{
    if (r.first < 1 || r.last > MaxPoints || r.first > r.last) return FitStatus::EmptySelection;
    if (r.numTau == 0) return FitStatus::NoTimeConstants;
    if (r.numTau > MaxTau) return FitStatus::TooManyTimeConstants;
    // A one-sided test solves its main part from one equation per point.
    const int equationsPerPoint = r.kind == TKKTransformKind::kkComplex ? 2 : 1;
    if (equationsPerPoint * (r.last - r.first + 1) < r.parameters()) return FitStatus::TooFewEquations;
    for (int p = r.first; p <= r.last; ++p) {
        if (s.FreqData[p] == 0.0) return FitStatus::ZeroFrequency;
        if (r.model != KKModel::Admittance) continue;
        if (s.ZReData[p] == 0.0 && s.ZImData[p] == 0.0) return FitStatus::ZeroImpedance;
        if (s.WeightRe[p] == 0.0 && s.WeightIm[p] == 0.0) return FitStatus::ZeroWeights;
    }
    return FitStatus::Fitted;
}

FitStatus solveStatus(GaussJResult r)
{
    switch (r) {
    case GaussJResult::Solved: return FitStatus::Fitted;
    case GaussJResult::SingularPause1: return FitStatus::SingularPause1;
    case GaussJResult::SingularPause2: return FitStatus::SingularPause2;
    }
    return FitStatus::SingularPause2;
}

// The model's real and imaginary parts (Z' and Z'', or G and B) as the orthogonal solve formed
// them, with the unknowns in the layout of the normal equations' solution.
FitStatus solveOrthogonal(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    const KKDesign d = BuildKKDesign(r.model, s, r.first, r.last, out.tau, r.numTau, r.addCap, r.addInd);
    const LeastSquaresSolution ls = SolveWeightedLeastSquares(d.a, d.target, d.weight);
    if (ls.status != LeastSquaresStatus::Solved) return FitStatus::SingularPause2;
    for (int k = 1; k <= r.parameters(); ++k) out.solution[k] = ls.x[k - 1];
    for (int p = 0; p <= r.last - r.first; ++p) {
        out.re[p] = ls.fitted[2 * p];
        out.im[p] = ls.fitted[2 * p + 1];
    }
    out.evaluated = true;
    return FitStatus::Fitted;
}

FitStatus solve(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    const int m = r.numTau;
    SetTauValues(s.FreqData, r.first, r.last, r.numTau, out.tau);
    if (r.kind != TKKTransformKind::kkComplex) return SolveOneSided(s, r, out.tau, out.solution);
    TFitMatrix a;  // all zeros, also beyond m + 3 where the accumulation reads
    TFitVector& b = out.solution;
    ClearNormalEquations(a, b, m + 3);
    AccumulateNormalEquations(r.model, s, r.first, r.last, out.tau, m, a, b);
    MirrorNormalEquations(a, m + 3);
    const int n = RemoveAbsentTerms(a, b, m, r.addCap, r.addInd);
    const bool trusted = ScaledConditionEstimate(a, n) <= TrustedCondition;
    // Only the solution is used: the full-pivoting elimination without forming the inverse,
    // which gives GAUSSJ's solution to the bit at about half the work.
    const FitStatus status = solveStatus(GaussJordanSolve(a, n, b));
    if (status != FitStatus::Fitted || trusted) return status;
    return solveOrthogonal(s, r, out);
}

// The admittance model's G + jB at each point turned into Z' + jZ''.
void toImpedance(const FitRequest& r, FitOutcome& out)
{
    for (int p = 0; p <= r.last - r.first; ++p) {
        const double g = out.re[p];
        const double bb = out.im[p];
        const double mag = g * g + bb * bb;
        out.re[p] = g / mag;
        out.im[p] = -bb / mag;
    }
}

// Model values point by point, with the RC terms added in the order of their time constants;
// the loop over the points is innermost so that it runs on whole vectors.
void evaluate(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    const int count = r.last - r.first + 1;
    const int m = r.numTau;
    const int n = r.parameters();
    const double* f = s.FreqData.data() + (r.first - 1);
    const TFitVector& b = out.solution;
    const bool imp = r.model == KKModel::Impedance;
    // Real part (Z' or G) and imaginary part (Z'' or B) of the model at each point.
    for (int p = 0; p < count; ++p) {
        out.re[p] = b[m + 1];
        double cap = 0.0, ind = 0.0;
        if (r.addCap) cap = imp ? -b[m + 2] / f[p] : b[m + 2] * f[p];
        if (r.addInd) ind = imp ? b[n] * f[p] : -b[n] / f[p];
        out.im[p] = cap + ind;
    }
    for (int k = 1; k <= m; ++k) {
        const double bk = b[k];
        const double tk = out.tau[k];
        if (imp) {
            for (int p = 0; p < count; ++p) {
                const double x = f[p] * tk;
                const double d = 1.0 + x * x;
                out.re[p] += bk / d;
                out.im[p] -= bk * x / d;
            }
        } else {
            for (int p = 0; p < count; ++p) {
                const double x = f[p] * tk;
                const double d = 1.0 + x * x;
                out.re[p] += bk * x * x / d;
                out.im[p] += bk * x / d;
            }
        }
    }
    if (!imp) toImpedance(r, out);
}

void chiSquare(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    double sum = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        const double dRe = s.ZReData[p] - out.re[p - r.first];
        const double dIm = s.ZImData[p] - out.im[p - r.first];
        sum += s.WeightRe[p] * dRe * dRe + s.WeightIm[p] * dIm * dIm;
    }
    out.chiSq = sum / (r.last - r.first + 1);
}

bool allFinite(const FitRequest& r, const FitOutcome& out)
{
    bool finite = std::isfinite(out.chiSq);
    for (int k = 1; k <= r.parameters(); ++k) finite = finite && std::isfinite(out.solution[k]);
    for (int p = 0; p <= r.last - r.first; ++p) finite = finite && std::isfinite(out.re[p]) && std::isfinite(out.im[p]);
    return finite;
}

void store(SharedState& s, const FitRequest& r, const FitOutcome& out)
{
    for (int p = r.first; p <= r.last; ++p) {
        s.FitRe[p] = out.re[p - r.first];
        s.FitIm[p] = out.im[p - r.first];
    }
    s.ChiSq = out.chiSq;
    const int m = r.numTau;
    for (int k = 1; k <= m; ++k) s.FitTau[k] = out.tau[k];
    if (r.model == KKModel::Impedance) {
        // Entries above the parameters solved for would otherwise hold stale values.
        for (int k = 1; k <= MaxFitParams; ++k) s.FitParam[k] = k <= r.parameters() ? out.solution[k] : 0.0;
    } else {
        s.FitParamCount = m;
        for (int k = 1; k <= m; ++k) s.FitParam[k] = out.solution[k] / out.tau[k];
        s.FitParam[m + 1] = out.solution[m + 1];
    }
}

}  // namespace

KKFitOutcome ComputeKKFit(const SharedState& s, const KKFitSpec& r)
{
    FitOutcome out;
    out.status = checkDomain(s, r);
    if (out.status != FitStatus::Fitted) return out;
    out.status = solve(s, r, out);
    if (out.status != FitStatus::Fitted) return out;
    if (!out.evaluated) {
        evaluate(s, r, out);
    } else if (r.model == KKModel::Admittance) {
        toImpedance(r, out);
    }
    chiSquare(s, r, out);
    if (!allFinite(r, out)) out.status = FitStatus::NotFinite;
    return out;
}

FitStatus RunKKFit(SharedState& s, const KKFitSpec& spec)
{
    // Everything is computed apart from the state first, so that a failure leaves the last
    // results intact.
    const auto out = std::make_unique<KKFitOutcome>(ComputeKKFit(s, spec));
    if (out->status == FitStatus::Fitted) store(s, spec, *out);
    return out->status;
}

void StoreKKFit(SharedState& s, const KKFitSpec& spec, const KKFitOutcome& fit)
{
    store(s, spec, fit);
}

KKModel ModelOf(TTransformMode mode)
{
    return mode == TTransformMode::tmAdmittance ? KKModel::Admittance : KKModel::Impedance;
}

std::string_view FitStatusText(FitStatus status)
{
    switch (status) {
    case FitStatus::Fitted: return {};
    case FitStatus::EmptySelection: return msg::FitEmptySelection;
    case FitStatus::NoTimeConstants: return msg::FitNoTau;
    case FitStatus::TooManyTimeConstants: return msg::FitTooManyTau;
    case FitStatus::TooFewEquations: return msg::FitTooFewData;
    case FitStatus::ZeroFrequency: return msg::FitZeroFreq;
    case FitStatus::ZeroImpedance: return msg::FitZeroImpedance;
    case FitStatus::ZeroWeights: return msg::FitZeroWeights;
    case FitStatus::SingularPause1: return msg::SingularPause1;
    case FitStatus::SingularPause2: return msg::SingularPause2;
    case FitStatus::NotFinite: return msg::FitNotFinite;
    }
    return {};
}

FitStatus KKTransformImpedance(SharedState& s, std::uint16_t first, std::uint16_t last, std::uint16_t numTau,
                               bool addCap, bool addInd)
{
    return RunKKFit(s, {KKModel::Impedance, TKKTransformKind::kkComplex, first, last, numTau, addCap, addInd});
}

FitStatus KKTransformAdmittance(SharedState& s, std::uint16_t first, std::uint16_t last, std::uint16_t numTau,
                                bool addCap, bool addInd)
{
    return RunKKFit(s, {KKModel::Admittance, TKKTransformKind::kkComplex, first, last, numTau, addCap, addInd});
}

}  // namespace norvane
