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
#include "solvers/GaussJordan.h"
#include "kk/KKDesignPasses.h"
#include "solvers/LeastSquares.h"
#include "kk/ModelValues.h"
#include "kk/NormalEquations.h"
#include "kk/OneSidedFit.h"
#include "solvers/ScaledCholesky.h"

namespace norvane {

namespace {

constexpr int MaxTau = MaxFitParams - 3;

// The normal equations' solution is kept when one step of iterative refinement would move no
// model value by more than this fraction of |Z| and the chi-square by no more than this fraction
// of itself; otherwise it is refined, or, where that does not settle, the fit is solved again by
// orthogonal transformations in double-double.
// A fifth of the accuracy promised (1e-6): the step measures the error to within a factor of
// about two where it matters.
constexpr double TrustedShift = 2e-7;
// Refinement steps tried on normal equations too inaccurate to keep, before the orthogonal solve:
// where their condition allows refinement at all, each step gains about three digits.
constexpr int MaxRefinements = 3;
// The scaled condition of the normal equations (as the elimination's pivots show it) up to which
// its own row operations solve for refinement steps accurately enough to judge its solution and
// mend it, to a few digits per step; beyond it the fit is solved by orthogonal transformations.
constexpr double TrustedCondition = 1e14;
// Chi-squares are compared relative to at least that of residuals of 1e-10 |Z|: below it, the
// chi-square is rounding noise of the model values, whatever solved for them.
constexpr double RoundingResidual = 1e-10;

using FitRequest = KKFitSpec;
using FitOutcome = KKFitOutcome;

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
    // Entries that are not numbers (terms overflowing at extreme frequencies) are refused
    // before the solve; a term no equation constrains is the solver's second singular case.
    if (ls.status == LeastSquaresStatus::InvalidInput) return FitStatus::NotFinite;
    if (ls.status != LeastSquaresStatus::Solved) return FitStatus::SingularPause2;
    for (int k = 1; k <= r.parameters(); ++k) out.solution[k] = ls.x[k - 1];
    const int count = r.last - r.first + 1;
    for (int p = 0; p < count; ++p) {
        out.re[p] = ls.fitted[p];
        out.im[p] = ls.fitted[count + p];
    }
    return FitStatus::Fitted;
}

// The normal equations in `a`, solved by the full-pivoting elimination, which gives GAUSSJ's
// solution to the bit at about half the work. For a checked fit, `design` keeps the RC terms
// and `steps` the elimination's row operations, to solve for the refinement steps that check
// it. An unchecked fit (both null) is only compared by its chi-square: a Cholesky factor solves
// it at a sixth of the elimination's work.
FitStatus solveNormalEquations(const SharedState& s, const FitRequest& r, FitOutcome& out, TFitMatrix& a,
                               KKDesignPasses* design, GaussJordanSteps* steps)
{
    const int m = r.numTau;
    SetTauValues(s.FreqData, r.first, r.last, r.numTau, out.tau);
    TFitVector& b = out.solution;
    ClearNormalEquations(a, b, AccumulatedSize(m));
    AccumulateNormalEquations(r.model, s, r.first, r.last, out.tau, m, a, b, design ? design->terms() : nullptr);
    MirrorNormalEquations(a, m + 3);
    const int n = RemoveAbsentTerms(a, b, m, r.addCap, r.addInd);
    if (steps != nullptr) return solveStatus(GaussJordanSolve(a, n, b, *steps));
    if (const ScaledCholesky factor(a, n); factor.ok()) {
        factor.solve(std::span<double>(b.data(), static_cast<std::size_t>(n)));
        return FitStatus::Fitted;
    }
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

// Model values point by point (Z, or Y for the admittance model), with the RC terms added in
// the order of their time constants.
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
    AddRcTerms(r.model, f, count, b.data(), out.tau.data(), m, out.re.data(), out.im.data());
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

/// The model on the fit's own scale (Z, or Y for the admittance model) in the order of the
/// design's rows: the real parts, then the imaginary parts.
std::vector<double> linearModel(const FitRequest& r, const FitOutcome& out)
{
    const auto count = static_cast<std::ptrdiff_t>(r.last - r.first + 1);
    std::vector<double> model(out.re.begin(), out.re.begin() + count);
    model.insert(model.end(), out.im.begin(), out.im.begin() + count);
    return model;
}

/// How far moved model values lie from the impedance model in `out`: the largest change
/// relative to |Z|, and the change of the chi-square relative to itself.
struct Shift {
    double model = 0.0;
    double chiSq = 0.0;
    bool within(double limit) const { return model <= limit && chiSq <= limit; }
    // A comparison with a NaN is false: such a shift is never within a limit.
    Shift guarded() const { return std::isnan(model) || std::isnan(chiSq) ? Shift{HUGE_VAL, HUGE_VAL} : *this; }
};

// |Z| at point p as a model change is measured against: the larger of the data's and the model's.
double magnitudeAt(const SharedState& s, const FitOutcome& out, int first, int p)
{
    const int q = p - first;
    return std::sqrt(std::max(s.ZReData[p] * s.ZReData[p] + s.ZImData[p] * s.ZImData[p],
                              out.re[q] * out.re[q] + out.im[q] * out.im[q]));
}

/// What the shifts of the model in `out` are measured against, found once per step.
struct ShiftScale {
    /// The least over the points of min(weights) |Z|^2.
    double least = HUGE_VAL;
    /// The chi-square a change of it is relative to: out's, but at least that of residuals of
    /// RoundingResidual |Z| at every point, below which a change is rounding noise.
    double chiSq = 0.0;
};

ShiftScale shiftScale(const SharedState& s, const FitRequest& r, const FitOutcome& out)
{
    ShiftScale scale;
    double sum = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        const double mag = magnitudeAt(s, out, r.first, p);
        scale.least = std::min(scale.least, std::min(s.WeightRe[p], s.WeightIm[p]) * mag * mag);
        sum += (s.WeightRe[p] + s.WeightIm[p]) * mag * mag;
    }
    scale.chiSq = std::max(out.chiSq, RoundingResidual * RoundingResidual * sum / (r.last - r.first + 1));
    return scale;
}

Shift shiftTo(const SharedState& s, const FitRequest& r, const FitOutcome& out, const ShiftScale& scale,
              const std::vector<double>& moved)
{
    const int count = r.last - r.first + 1;
    Shift shift;
    double sum = 0.0;
    for (int q = 0; q < count; ++q) {
        const int p = r.first + q;
        double re = moved[q], im = moved[count + q];
        if (r.model == KKModel::Admittance) {
            const double mag = re * re + im * im;
            re = re / mag, im = -im / mag;
        }
        const double dRe = s.ZReData[p] - re, dIm = s.ZImData[p] - im;
        sum += s.WeightRe[p] * dRe * dRe + s.WeightIm[p] * dIm * dIm;
        const double mag = magnitudeAt(s, out, r.first, p);
        const double change = std::max(std::fabs(re - out.re[q]), std::fabs(im - out.im[q]));
        if (mag > 0.0) shift.model = std::max(shift.model, change / mag);
    }
    shift.chiSq = std::fabs(sum / count - out.chiSq) / scale.chiSq;
    return shift.guarded();
}

/// One step of iterative refinement: the gradient of the weighted residuals and the change of
/// the unknowns it asks for.
struct RefinementStep {
    std::vector<double> gradient;
    std::vector<double> change;
    /// gradient . change: the weighted sum of squares of the change of the model values, and
    /// the amount by which the step lowers the sum of weighted squared residuals.
    double reduction = 0.0;
};

RefinementStep refinementStep(const KKDesignPasses& design, const GaussJordanSteps& steps,
                              const std::vector<double>& model)
{
    RefinementStep step;
    step.gradient.resize(static_cast<std::size_t>(design.cols()));
    design.gradient(model, step.gradient);
    step.change = step.gradient;
    steps.solve(step.change);
    for (int k = 0; k < design.cols(); ++k) step.reduction += step.gradient[k] * step.change[k];
    return step;
}

// The shift of the impedance model bounded from the step's reduction alone. As the weighted
// squares of the model's changes add up to the reduction, no point's change exceeds
// sqrt(reduction / weight); and the impedance model's chi-square falls by reduction / count.
Shift boundedShift(const FitRequest& r, const ShiftScale& scale, double reduction)
{
    const double amount = std::fabs(reduction);
    Shift shift;
    shift.model = scale.least > 0.0 ? std::sqrt(amount / scale.least) : HUGE_VAL;
    shift.chiSq = amount / (r.last - r.first + 1) / scale.chiSq;
    return shift.guarded();
}

// True when the step would move no model value of `out` by more than `limit` of |Z| and its
// chi-square by no more than `limit` of itself. The impedance model is judged from the bound
// when that settles it, else, as the admittance model always is, from the moved model values.
bool settles(const SharedState& s, const FitRequest& r, const KKDesignPasses& design, const FitOutcome& out,
             const std::vector<double>& model, const RefinementStep& step, double limit)
{
    const ShiftScale scale = shiftScale(s, r, out);
    if (r.model == KKModel::Impedance) {
        const Shift bound = boundedShift(r, scale, step.reduction);
        if (bound.chiSq > limit) return false;
        if (bound.model <= limit) return true;
    }
    std::vector<double> moved = model;
    design.move(moved, step.change);
    return shiftTo(s, r, out, scale, moved).within(limit);
}

// Impedance model values and chi-square from the model on the fit's own scale.
void finish(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    if (r.model == KKModel::Admittance) toImpedance(r, out);
    chiSquare(s, r, out);
}

// True when `out` holds an accurate fit: the normal equations' own solution when a refinement
// step would not move it, or else the solution after a few steps, once a step moves nothing
// that matters. `model` is the model of out's solution on the fit's own scale; `steps` solve
// with the normal equations.
bool refine(const SharedState& s, const FitRequest& r, FitOutcome& out, const KKDesignPasses& design,
            const GaussJordanSteps& steps, std::vector<double> model)
{
    if (!(steps.conditionEstimate() <= TrustedCondition)) return false;
    RefinementStep step = refinementStep(design, steps, model);
    if (settles(s, r, design, out, model, step, TrustedShift)) return true;
    // A mended solution must fit no worse than the one it mends: the least-squares solution
    // fits best of all.
    const double before = design.weightedSquares(model);
    const double slack =
        TrustedShift * std::max(before, RoundingResidual * RoundingResidual * design.weightedTargetSquares());
    auto candidate = std::make_unique<FitOutcome>(out);
    for (int iteration = 0; iteration < MaxRefinements; ++iteration) {
        for (int k = 1; k <= r.parameters(); ++k) candidate->solution[k] += step.change[k - 1];
        evaluate(s, r, *candidate);
        model = linearModel(r, *candidate);
        finish(s, r, *candidate);
        step = refinementStep(design, steps, model);
        if (settles(s, r, design, *candidate, model, step, TrustedShift / 10)) {
            if (!(design.weightedSquares(model) <= before + slack)) return false;
            out = std::move(*candidate);
            return true;
        }
    }
    return false;
}

// The complex test: the normal equations, checked and if need be mended by refinement steps,
// else the orthogonal solve.
FitStatus fitComplex(const SharedState& s, const FitRequest& r, FitOutcome& out)
{
    // Cleared where the accumulation reads it; clearing all of it would cost about as much as
    // the check of a small fit.
    TFitMatrix a(UnsetEntries{});
    std::optional<KKDesignPasses> design;
    std::optional<GaussJordanSteps> steps;
    if (r.checked) {
        design.emplace(r.model, s, r.first, r.last, r.numTau, r.addCap, r.addInd);
        steps.emplace();
    }
    const FitStatus solved =
        solveNormalEquations(s, r, out, a, design ? &*design : nullptr, steps ? &*steps : nullptr);
    if (solved != FitStatus::Fitted) return solved;
    evaluate(s, r, out);
    std::vector<double> model = linearModel(r, out);
    finish(s, r, out);
    if (r.checked && !refine(s, r, out, *design, *steps, std::move(model))) {
        if (const FitStatus again = solveOrthogonal(s, r, out); again != FitStatus::Fitted) return again;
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
void computeWithExclusions(const SharedState& s, const FitRequest& r, FitOutcome& full)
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
    if (n == 0) {
        full.status = FitStatus::EmptySelection;
        return;
    }
    FitRequest inner = r;
    inner.first = 1;
    inner.last = n;
    ComputeKKFit(*kept, inner, full);
    if (full.status != FitStatus::Fitted) return;
    evaluate(s, r, full);
    if (r.model == KKModel::Admittance) toImpedance(r, full);
    double sum = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        if (s.Excluded[p] != 0) continue;
        const double dRe = s.ZReData[p] - full.re[p - r.first];
        const double dIm = s.ZImData[p] - full.im[p - r.first];
        sum += s.WeightRe[p] * dRe * dRe + s.WeightIm[p] * dIm * dIm;
    }
    full.chiSq = sum / n;
    if (!allFinite(r, full)) full.status = FitStatus::NotFinite;
}

}  // namespace

KKFitOutcome ComputeKKFit(const SharedState& s, const KKFitSpec& r)
{
    KKFitOutcome out;
    ComputeKKFit(s, r, out);
    return out;
}

void ComputeKKFit(const SharedState& s, const KKFitSpec& r, KKFitOutcome& out)
{
    out.chiSq = 0.0;
    if (anyExcluded(s, r)) {
        computeWithExclusions(s, r, out);
        return;
    }
    out.status = checkDomain(s, r);
    if (out.status != FitStatus::Fitted) return;
    out.status = r.kind == TKKTransformKind::kkComplex ? fitComplex(s, r, out) : fitOneSided(s, r, out);
    if (out.status == FitStatus::Fitted && !allFinite(r, out)) out.status = FitStatus::NotFinite;
}

FitStatus RunKKFit(SharedState& s, const KKFitSpec& spec)
{
    // Everything is computed apart from the state first, so that a failure leaves the last
    // results intact.
    const auto out = std::make_unique<KKFitOutcome>();
    ComputeKKFit(s, spec, *out);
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
