// The linear KK fits: domain checks, the solve of the normal equations, model values and
// chi-square, stored only when every value is a finite number.
#include "kk/KKFit.h"

#include <array>
#include <cmath>
#include <memory>

#include "core/Messages.h"
#include "kk/GaussJordan.h"
#include "kk/NormalEquations.h"

namespace norvane {

namespace {

constexpr int MaxTau = MaxFitParams - 3;

struct FitRequest {
    KKModel model;
    std::uint16_t first, last, numTau;
    bool addCap, addInd;
    int parameters() const { return numTau + 1 + (addCap ? 1 : 0) + (addInd ? 1 : 0); }
};

/// What one fit computes before anything is stored.
struct FitOutcome {
    TFitVector solution;
    TFitVector tau;
    std::array<double, MaxPoints> re{};  // index 0 is point `first`
    std::array<double, MaxPoints> im{};
    double chiSq = 0.0;
};

FitStatus checkDomain(const SharedState& s, const FitRequest& r)
{
    if (r.first < 1 || r.last > MaxPoints || r.first > r.last) return FitStatus::EmptySelection;
    if (r.numTau == 0) return FitStatus::NoTimeConstants;
    if (r.numTau > MaxTau) return FitStatus::TooManyTimeConstants;
    if (2 * (r.last - r.first + 1) < r.parameters()) return FitStatus::TooFewEquations;
    for (int p = r.first; p <= r.last; ++p) {
        if (s.FreqData[p] == 0.0) return FitStatus::ZeroFrequency;
        if (r.model != KKModel::Admittance) continue;
        if (s.ZReData[p] == 0.0 && s.ZImData[p] == 0.0) return FitStatus::ZeroImpedance;
        if (s.WeightRe[p] == 0.0 && s.WeightIm[p] == 0.0) return FitStatus::ZeroWeights;
    }
    return FitStatus::Fitted;
}

FitStatus solve(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    const int m = r.numTau;
    SetTauValues(s.FreqData, r.first, r.last, r.numTau, out.tau);
    TFitMatrix a;  // all zeros, also beyond m + 3 where the accumulation reads
    TFitVector& b = out.solution;
    ClearNormalEquations(a, b, m + 3);
    AccumulateNormalEquations(r.model, s, r.first, r.last, out.tau, m, a, b);
    MirrorNormalEquations(a, m + 3);
    const int n = RemoveAbsentTerms(a, b, m, r.addCap, r.addInd);
    // Only the solution is used: the full-pivoting elimination without forming the inverse,
    // which gives GAUSSJ's solution to the bit at about half the work.
    switch (GaussJordanSolve(a, n, b)) {
    case GaussJResult::Solved: return FitStatus::Fitted;
    case GaussJResult::SingularPause1: return FitStatus::SingularPause1;
    case GaussJResult::SingularPause2: return FitStatus::SingularPause2;
    }
    return FitStatus::SingularPause2;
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
    if (!imp) {
        for (int p = 0; p < count; ++p) {
            const double g = out.re[p];
            const double bb = out.im[p];
            const double mag = g * g + bb * bb;
            out.re[p] = g / mag;
            out.im[p] = -bb / mag;
        }
    }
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

bool anyExcluded(const SharedState& s, const FitRequest& r)
{
    if (r.first < 1 || r.last > MaxPoints || r.first > r.last) return false;
    for (int p = r.first; p <= r.last; ++p)
        if (s.Excluded[p] != 0) return true;
    return false;
}

// Excluded points take no part in the fit: the included points of first..last are fitted as one
// contiguous selection of a copy (so the time constants span the included points), and the model
// is then evaluated at every point of the selection, so that excluded points still show it. The
// chi-square is the mean over the included points.
FitStatus runFitWithExclusions(SharedState& s, const FitRequest& r)
{
    auto kept = std::make_unique<SharedState>();
    std::uint16_t n = 0;
    for (int p = r.first; p <= r.last; ++p) {
        if (s.Excluded[p] != 0) continue;
        ++n;
        kept->FreqData[n] = s.FreqData[p];
        kept->ZReData[n] = s.ZReData[p];
        kept->ZImData[n] = s.ZImData[p];
        kept->WeightRe[n] = s.WeightRe[p];
        kept->WeightIm[n] = s.WeightIm[p];
    }
    if (n == 0) return FitStatus::EmptySelection;
    FitRequest inner = r;
    inner.first = 1;
    inner.last = n;
    if (const FitStatus domain = checkDomain(*kept, inner); domain != FitStatus::Fitted) return domain;
    FitOutcome out;
    if (const FitStatus solved = solve(*kept, inner, out); solved != FitStatus::Fitted) return solved;
    evaluate(s, r, out);
    double sum = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        if (s.Excluded[p] != 0) continue;
        const double dRe = s.ZReData[p] - out.re[p - r.first];
        const double dIm = s.ZImData[p] - out.im[p - r.first];
        sum += s.WeightRe[p] * dRe * dRe + s.WeightIm[p] * dIm * dIm;
    }
    out.chiSq = sum / n;
    if (!allFinite(r, out)) return FitStatus::NotFinite;
    store(s, r, out);
    return FitStatus::Fitted;
}

FitStatus runFit(SharedState& s, const FitRequest& r)
{
    if (anyExcluded(s, r)) return runFitWithExclusions(s, r);
    if (const FitStatus domain = checkDomain(s, r); domain != FitStatus::Fitted) return domain;
    // Everything is computed into locals first, so that a failure leaves the last results intact.
    FitOutcome out;
    if (const FitStatus solved = solve(s, r, out); solved != FitStatus::Fitted) return solved;
    evaluate(s, r, out);
    chiSquare(s, r, out);
    if (!allFinite(r, out)) return FitStatus::NotFinite;
    store(s, r, out);
    return FitStatus::Fitted;
}

}  // namespace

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
    return runFit(s, {KKModel::Impedance, first, last, numTau, addCap, addInd});
}

FitStatus KKTransformAdmittance(SharedState& s, std::uint16_t first, std::uint16_t last, std::uint16_t numTau,
                                bool addCap, bool addInd)
{
    return runFit(s, {KKModel::Admittance, first, last, numTau, addCap, addInd});
}

}  // namespace norvane
