// The linear KK fits: domain checks, the solve of the normal equations, model values and
// chi-square, stored only when every value is a finite number.
#include "kk/KKFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/Messages.h"
#include "kk/GaussJordan.h"
#include "kk/LeastSquares.h"
#include "kk/NormalEquations.h"
#include "kk/OneSidedFit.h"
#include "kk/ScaledCholesky.h"

namespace norvane {

namespace {

constexpr int MaxTau = MaxFitParams - 3;

// The normal equations' solution is kept when one step of iterative refinement would move no
// model value by more than this fraction of |Z| and the chi-square by no more than this fraction
// of itself; otherwise the fit is solved again by orthogonal transformations in double-double.
// A fifth of the accuracy promised (1e-6): the step measures the error to within a factor of
// about two where it matters.
constexpr double TrustedShift = 2e-7;
// Chi-squares are compared relative to at least that of residuals of 1e-10 |Z|: below it, the
// chi-square is rounding noise of the model values, whatever solved for them.
constexpr double RoundingResidual = 1e-10;

using FitRequest = KKFitSpec;

/// What one fit computes before anything is stored.
struct FitOutcome : KKFitOutcome {
    // The normal equations' factor, made before the elimination overwrites them; empty when
    // they were not solved.
    std::optional<ScaledCholesky> factor;
};

FitStatus checkDomain(const SharedState& s, const FitRequest& r)
{
    if (r.first < 1 || r.last > MaxPoints || r.first > r.last) return FitStatus::EmptySelection;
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
    const int count = r.last - r.first + 1;
    for (int p = 0; p < count; ++p) {
        out.re[p] = ls.fitted[p];
        out.im[p] = ls.fitted[count + p];
    }
    return FitStatus::Fitted;
}

FitStatus solveNormalEquations(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    const int m = r.numTau;
    SetTauValues(s.FreqData, r.first, r.last, r.numTau, out.tau);
    TFitMatrix a;  // all zeros, also beyond m + 3 where the accumulation reads
    TFitVector& b = out.solution;
    ClearNormalEquations(a, b, m + 3);
    AccumulateNormalEquations(r.model, s, r.first, r.last, out.tau, m, a, b);
    MirrorNormalEquations(a, m + 3);
    const int n = RemoveAbsentTerms(a, b, m, r.addCap, r.addInd);
    out.factor.emplace(a, n);
    // An unchecked fit is only compared by its chi-square: the factor solves it at a sixth of
    // the elimination's work.
    if (!r.checked && out.factor->ok()) {
        out.factor->solve(std::span<double>(b.data(), static_cast<std::size_t>(n)));
        return FitStatus::Fitted;
    }
    // Only the solution is used: the full-pivoting elimination without forming the inverse,
    // which gives GAUSSJ's solution to the bit at about half the work.
    return solveStatus(GaussJordanSolve(a, n, b));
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

// Model values point by point (Z, or Y for the admittance model), with the RC terms added in the order of their time constants;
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

bool allFinite(const FitRequest& r, const KKFitOutcome& out)
{
    bool finite = std::isfinite(out.chiSq);
    for (int k = 1; k <= r.parameters(); ++k) finite = finite && std::isfinite(out.solution[k]);
    for (int p = 0; p <= r.last - r.first; ++p) finite = finite && std::isfinite(out.re[p]) && std::isfinite(out.im[p]);
    return finite;
}

void store(SharedState& s, const FitRequest& r, const KKFitOutcome& out)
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

/// The model on the fit's own scale (Z, or Y for the admittance model), one pair per point.
struct LinearModel {
    std::vector<double> re, im;
};

LinearModel linearModel(const FitRequest& r, const FitOutcome& out)
{
    const auto count = static_cast<std::ptrdiff_t>(r.last - r.first + 1);
    return {std::vector<double>(out.re.begin(), out.re.begin() + count),
            std::vector<double>(out.im.begin(), out.im.begin() + count)};
}

// Sum of a[i] b[i] in four interleaved partial sums, which do not wait on one another.
double dot(const double* a, const double* b, int count)
{
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        for (int q = 0; q < 4; ++q) s[q] += a[i + q] * b[i + q];
    for (; i < count; ++i) s[0] += a[i] * b[i];
    return (s[0] + s[1]) + (s[2] + s[3]);
}

// The model after one step of iterative refinement: the weighted residuals' gradient, taken
// from the design matrix itself (where the residuals are small, so it is accurate), solved with
// the normal equations' factor and added to the model.
LinearModel refinedModel(const SharedState& s, const FitRequest& r, const FitOutcome& out, const LinearModel& model)
{
    const KKDesign d = BuildKKDesign(r.model, s, r.first, r.last, out.tau, r.numTau, r.addCap, r.addInd);
    const int rows = d.a.rows(), count = rows / 2;
    std::vector<double> moved(model.re);
    moved.insert(moved.end(), model.im.begin(), model.im.end());
    std::vector<double> weighted(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) weighted[i] = d.weight[i] * (d.target[i] - moved[i]);
    std::vector<double> step(static_cast<std::size_t>(d.a.cols()));
    for (int j = 0; j < d.a.cols(); ++j) step[j] = dot(d.a.column(j), weighted.data(), rows);
    out.factor->solve(step);
    for (int j = 0; j < d.a.cols(); ++j) {
        const double* column = d.a.column(j);
        for (int i = 0; i < rows; ++i) moved[i] += column[i] * step[j];
    }
    return {std::vector<double>(moved.begin(), moved.begin() + count), std::vector<double>(moved.begin() + count, moved.end())};
}

// Whether the refinement step leaves the model values and the chi-square as they are, to the
// accuracy promised; `out` holds the impedance model and its chi-square.
bool refinementKeeps(const SharedState& s, const FitRequest& r, const FitOutcome& out, const LinearModel& model)
{
    if (!out.factor || !out.factor->ok()) return false;
    LinearModel moved = refinedModel(s, r, out, model);
    double worst = 0.0, scale = 0.0, sum = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        const int q = p - r.first;
        double re = moved.re[q], im = moved.im[q];
        if (r.model == KKModel::Admittance) {
            const double mag = re * re + im * im;
            re = re / mag, im = -im / mag;
        }
        const double dRe = s.ZReData[p] - re, dIm = s.ZImData[p] - im;
        sum += s.WeightRe[p] * dRe * dRe + s.WeightIm[p] * dIm * dIm;
        const double mag = std::max(std::hypot(s.ZReData[p], s.ZImData[p]), std::hypot(out.re[q], out.im[q]));
        const double shift = std::max(std::fabs(re - out.re[q]), std::fabs(im - out.im[q]));
        if (mag > 0.0) worst = std::max(worst, shift / mag);
        scale += (s.WeightRe[p] + s.WeightIm[p]) * mag * mag;
    }
    const int count = r.last - r.first + 1;
    const double floor = RoundingResidual * RoundingResidual * scale / count;
    const double chiShift = std::fabs(sum / count - out.chiSq) / std::max(out.chiSq, floor);
    return worst <= TrustedShift && chiShift <= TrustedShift;
}

// Impedance model values and chi-square from the model on the fit's own scale.
void finish(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    if (r.model == KKModel::Admittance) toImpedance(r, out);
    chiSquare(s, r, out);
}

// The complex test: the normal equations, checked by one refinement step, else the orthogonal
// solve.
FitStatus fitComplex(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    if (const FitStatus solved = solveNormalEquations(s, r, out); solved != FitStatus::Fitted) return solved;
    evaluate(s, r, out);
    const LinearModel model = linearModel(r, out);
    finish(s, r, out);
    if (r.checked && !refinementKeeps(s, r, out, model)) {
        if (const FitStatus solved = solveOrthogonal(s, r, out); solved != FitStatus::Fitted) return solved;
        finish(s, r, out);
    }
    return FitStatus::Fitted;
}

// A one-sided test, which checks its own solves (OneSidedFit.h).
FitStatus fitOneSided(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    SetTauValues(s.FreqData, r.first, r.last, r.numTau, out.tau);
    if (const FitStatus solved = SolveOneSided(s, r, out.tau, out.solution); solved != FitStatus::Fitted) return solved;
    evaluate(s, r, out);
    finish(s, r, out);
    return FitStatus::Fitted;
}

}  // namespace

KKFitOutcome ComputeKKFit(const SharedState& s, const KKFitSpec& r)
{
    FitOutcome out;
    out.status = checkDomain(s, r);
    if (out.status != FitStatus::Fitted) return out;
    out.status = r.kind == TKKTransformKind::kkComplex ? fitComplex(s, r, out) : fitOneSided(s, r, out);
    if (out.status == FitStatus::Fitted && !allFinite(r, out)) out.status = FitStatus::NotFinite;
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
