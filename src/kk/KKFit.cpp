// The linear KK fits: domain checks, the solve of the normal equations, one refinement step
// that decides whether their solution stands, the orthogonal solve where it does not, model
// values and chi-square, stored only when every value is a finite number.
#include "kk/KKFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/Messages.h"
#include "kk/FitTolerances.h"
#include "kk/ModelTerms.h"
#include "kk/ModelValues.h"
#include "kk/NormalEquations.h"
#include "kk/OneSidedFit.h"
#include "solvers/GaussJordan.h"
#include "solvers/LeastSquares.h"

namespace norvane {

namespace {

namespace tol = fit_tolerance;

constexpr int MaxTau = MaxFitParams - 3;

using FitRequest = KKFitSpec;
using FitOutcome = KKFitOutcome;

FitStatus checkDomain(const DataView& s, const FitRequest& r)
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

// The orthogonal solve of the design: the unknowns in the layout of the normal equations'
// solution, and the model on the fit's own scale (Z' and Z'', or G and B).
FitStatus solveOrthogonal(const FitRequest& r, const WeightedProblem& design, FitOutcome& out)
{
    const LeastSquaresSolution ls = SolveExactLeastSquares(design);
    // Entries that are not numbers (terms overflowing at extreme frequencies) are refused.
    if (ls.status != LeastSquaresStatus::Solved) return FitStatus::NotFinite;
    for (int k = 1; k <= r.parameters(); ++k) out.solution[k] = ls.x[k - 1];
    const int count = r.last - r.first + 1;
    for (int p = 0; p < count; ++p) {
        out.re[p] = ls.fitted[p];
        out.im[p] = ls.fitted[count + p];
    }
    return FitStatus::Fitted;
}

// The admittance model's G + jB at each point turned into Z' + jZ''.
void toImpedance(const FitRequest& r, FitOutcome& out)
{
    for (int p = 0; p <= r.last - r.first; ++p) AdmittanceToImpedance(out.re[p], out.im[p]);
}

// Model values point by point (Z, or Y for the admittance model), with the RC terms added in
// the order of their time constants.
void evaluate(const DataView& s, const FitRequest& r, FitOutcome& out)
{
    const int count = r.last - r.first + 1;
    const int m = r.numTau;
    const int n = r.parameters();
    const double* f = s.FreqData.data() + (r.first - 1);
    const TFitVector& b = out.solution;
    // Real part (Z' or G) and imaginary part (Z'' or B) of the model at each point.
    for (int p = 0; p < count; ++p) {
        out.re[p] = ResistiveTerm(b[m + 1]);
        double cap = 0.0, ind = 0.0;
        if (r.addCap) cap = CapacitiveTerm(r.model, f[p], b[m + 2]);
        if (r.addInd) ind = InductiveTerm(r.model, f[p], b[n]);
        out.im[p] = cap + ind;
    }
    AddRcTerms(r.model, f, count, b.data(), out.tau.data(), m, out.re.data(), out.im.data());
}

// The same model values as the design's products with the solution, in the design's order of
// columns: where the design is at hand, a product costs far less than forming the terms again.
void evaluate(const FitRequest& r, const WeightedProblem& design, FitOutcome& out)
{
    const int count = r.last - r.first + 1;
    const Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(out.solution.data(), r.parameters());
    Eigen::VectorXd model = Eigen::VectorXd::Zero(2 * count);
    AddDesignProduct(design, x, model);
    for (int p = 0; p < count; ++p) out.re[p] = model[p], out.im[p] = model[count + p];
}

void chiSquare(const DataView& s, const FitRequest& r, FitOutcome& out)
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
        for (int k = 1; k <= m; ++k) s.FitParam[k] = BranchTimeAmplitude(out.solution[k], out.tau[k]);
        s.FitParam[m + 1] = out.solution[m + 1];
    }
}

/// The model on the fit's own scale (Z, or Y for the admittance model) in the order of the
/// design's rows: the real parts, then the imaginary parts.
Eigen::VectorXd linearModel(const FitRequest& r, const FitOutcome& out)
{
    const int count = r.last - r.first + 1;
    Eigen::VectorXd model(2 * count);
    for (int p = 0; p < count; ++p) model[p] = out.re[p], model[count + p] = out.im[p];
    return model;
}

// Impedance model values and chi-square from the model on the fit's own scale.
void finish(const DataView& s, const FitRequest& r, FitOutcome& out)
{
    if (r.model == KKModel::Admittance) toImpedance(r, out);
    chiSquare(s, r, out);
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
double magnitudeAt(const DataView& s, const FitOutcome& out, int first, int p)
{
    const int q = p - first;
    return std::sqrt(std::max(s.ZReData[p] * s.ZReData[p] + s.ZImData[p] * s.ZImData[p],
                              out.re[q] * out.re[q] + out.im[q] * out.im[q]));
}

/// What the shifts of the model in `out` are measured against.
struct ShiftScale {
    /// The least over the points of min(weights) |Z|^2.
    double least = HUGE_VAL;
    /// The chi-square a change of it is relative to: out's, but at least that of residuals of
    /// RoundingResidual |Z| at every point, below which a change is rounding noise.
    double chiSq = 0.0;
};

ShiftScale shiftScale(const DataView& s, const FitRequest& r, const FitOutcome& out)
{
    ShiftScale scale;
    double sum = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        const double mag = magnitudeAt(s, out, r.first, p);
        scale.least = std::min(scale.least, std::min(s.WeightRe[p], s.WeightIm[p]) * mag * mag);
        sum += (s.WeightRe[p] + s.WeightIm[p]) * mag * mag;
    }
    scale.chiSq = std::max(out.chiSq, tol::RoundingResidual * tol::RoundingResidual * sum / (r.last - r.first + 1));
    return scale;
}

Shift shiftTo(const DataView& s, const FitRequest& r, const FitOutcome& out, const ShiftScale& scale,
              const Eigen::VectorXd& moved)
{
    const int count = r.last - r.first + 1;
    Shift shift;
    double sum = 0.0;
    for (int q = 0; q < count; ++q) {
        const int p = r.first + q;
        double re = moved[q], im = moved[count + q];
        if (r.model == KKModel::Admittance) AdmittanceToImpedance(re, im);
        const double dRe = s.ZReData[p] - re, dIm = s.ZImData[p] - im;
        sum += s.WeightRe[p] * dRe * dRe + s.WeightIm[p] * dIm * dIm;
        const double mag = magnitudeAt(s, out, r.first, p);
        const double change = std::max(std::fabs(re - out.re[q]), std::fabs(im - out.im[q]));
        if (mag > 0.0) shift.model = std::max(shift.model, change / mag);
    }
    shift.chiSq = std::fabs(sum / count - out.chiSq) / scale.chiSq;
    return shift.guarded();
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

// How far the step would move the model in `out`. The impedance model is judged from the bound
// when that settles it, else, as the admittance model always is, from the moved model values
// (left in `moved`; empty where the bound settled it).
Shift stepShift(const DataView& s, const FitRequest& r, const WeightedProblem& design, const FitOutcome& out,
                const Eigen::VectorXd& model, const RefinementStep& step, Eigen::VectorXd& moved)
{
    const ShiftScale scale = shiftScale(s, r, out);
    if (r.model == KKModel::Impedance) {
        const Shift bound = boundedShift(r, scale, step.reduction);
        if (bound.within(tol::TrustedShift)) return bound;
    }
    moved = model;
    AddDesignProduct(design, step.change, moved);
    return shiftTo(s, r, out, scale, moved);
}

double weightedSquares(const WeightedProblem& design, const Eigen::VectorXd& model)
{
    return design.weight.dot((design.target - model).cwiseAbs2());
}

// What one refinement step says of the elimination's solution in `out` (whose model on the
// fit's own scale is `model`): true when it stands, or when the step mends it to within the
// trusted shift, which then replaces it; false when the orthogonal solve must decide.
bool oneStepDecides(const DataView& s, const FitRequest& r, const WeightedProblem& design, const NormalFactor& factor,
                    double condition, const Eigen::VectorXd& model, FitOutcome& out)
{
    condition = std::max(condition, factor.conditionBound());
    if (!factor.ok() || !(condition <= tol::TrustedCondition)) return false;
    const RefinementStep step = ComputeRefinementStep(design, model, factor);
    // The moved model values, where the shift was measured from them.
    Eigen::VectorXd moved;
    const Shift shift = stepShift(s, r, design, out, model, step, moved);
    if (shift.within(tol::TrustedShift)) return true;
    // The step's own error is about its size times the factor's relative accuracy, and the
    // chi-square's the square of that.
    const double accuracy = tol::RoundingUnit * tol::StepErrorSafety * condition;
    if (!(shift.model * accuracy <= tol::TrustedShift && shift.chiSq * accuracy * accuracy <= tol::TrustedShift))
        return false;
    auto mended = std::make_unique<FitOutcome>(out);
    for (int k = 1; k <= r.parameters(); ++k) mended->solution[k] += step.change[k - 1];
    if (moved.size() == 0) {
        moved = model;
        AddDesignProduct(design, step.change, moved);
    }
    const int count = r.last - r.first + 1;
    for (int p = 0; p < count; ++p) mended->re[p] = moved[p], mended->im[p] = moved[count + p];
    const Eigen::VectorXd& mendedModel = moved;
    // A mended solution must fit no worse than the one it mends: the least-squares solution
    // fits best of all.
    const double before = weightedSquares(design, model);
    const double slack = tol::TrustedShift *
        std::max(before, tol::RoundingResidual * tol::RoundingResidual * design.weight.dot(design.target.cwiseAbs2()));
    if (!(weightedSquares(design, mendedModel) <= before + slack)) return false;
    finish(s, r, *mended);
    out = std::move(*mended);
    return true;
}

// Time constants per decade of the selection.
double density(const DataView& s, const FitRequest& r)
{
    const double decades = std::fabs(std::log10(s.FreqData[r.last] / s.FreqData[r.first]));
    return r.numTau > 1 && decades > 0.0 ? (r.numTau - 1) / decades : 0.0;
}

// The complex test: the normal equations solved by the elimination and judged by one refinement
// step, else the orthogonal solve; beyond the density the elimination serves, the Cholesky
// solution refined by sweeps (solvedBySweeps), else the orthogonal solve. An unchecked fit solves the normal equations
// by their Cholesky factor (the elimination where that fails) and takes that. The unchecked fit's solve of the leading
// n x n block: by its Cholesky factor, where the block has one; false, with b as it was, where not. The factor (about
// 52 kB) is constructed here directly rather than held in an empty std::optional, whose construction clears all of it.
bool solvedByCholesky(const TFitMatrix& a, int n, TFitVector& b)
{
    const NormalFactor factor(a, n);
    if (!factor.ok()) return false;
    Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(b.data(), n);
    factor.solve(x);
    for (int k = 0; k < n; ++k) b[k + 1] = x[k];
    return true;
}

// The normal equations of the complex test, the RC columns of `design` (where given) filled as
// they are summed; returns the number of unknowns left once the absent terms are removed.
int formNormalEquations(const DataView& s, const FitRequest& r, FitOutcome& out, TFitMatrix& a, WeightedProblem* design)
{
    const int m = r.numTau;
    TFitVector& b = out.solution;
    ClearNormalEquations(a, b, AccumulatedSize(m));
    AccumulateNormalEquations(r.model, s, r.first, r.last, out.tau, m, a, b, design ? design->a.data() : nullptr);
    MirrorNormalEquations(a, m + 3);
    return RemoveAbsentTerms(a, b, m, r.addCap, r.addInd);
}

// Above the density the elimination serves, the normal equations in double lose too many digits
// for one step solved with them to mend their solution. Their Cholesky factor still makes a good
// preconditioner: the solution from it is refined a sweep at a time, each sweep solving for the
// step the weighted residuals' gradient asks for by conjugate gradients through the design
// (ComputePreconditionedStep), until a step would move the model by no more than SweptShift, a
// thousandth of the trusted shift, so that the answer lies as close to the orthogonal solve's as
// rounding lets the model values be compared. Each step must be at most half the one before (a
// small step bounds the error only where the sweeps converge). False where the factor fails, a
// step's solve does not converge, or the sweeps do not get there: the orthogonal solve decides.
constexpr int MaxDenseSweeps = 4;
constexpr double MaxSweepContraction = 0.5;
constexpr double SweptShift = tol::TrustedShift * 1e-3;

bool solvedBySweeps(const DataView& s, const FitRequest& r, const WeightedProblem& design, const TFitMatrix& a, int n,
                    FitOutcome& out)
{
    const NormalFactor factor(a, n);
    if (!factor.ok()) return false;
    Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(out.solution.data(), n);
    factor.solve(x);
    double previous = HUGE_VAL;
    for (int sweep = 0; sweep < MaxDenseSweeps; ++sweep) {
        for (int k = 0; k < n; ++k) out.solution[k + 1] = x[k];
        evaluate(r, design, out);
        const Eigen::VectorXd model = linearModel(r, out);
        finish(s, r, out);
        const RefinementStep step = ComputePreconditionedStep(design, model, factor);
        if (!step.converged) return false;
        Eigen::VectorXd moved;
        const Shift shift = stepShift(s, r, design, out, model, step, moved);
        const bool contracted = shift.model <= MaxSweepContraction * previous;
        if (sweep > 0 && !contracted) return false;
        if (shift.within(SweptShift)) return true;
        x += step.change;
        previous = shift.model;
    }
    return false;
}

FitStatus fitComplex(const DataView& s, const FitRequest& r, FitOutcome& out)
{
    const int m = r.numTau;
    SetTauValues(s.FreqData, r.first, r.last, r.numTau, out.tau);
    if (r.checked && density(s, r) > tol::EliminationDensity) {
        const bool swept = density(s, r) <= tol::SweptDensity;
        // The accumulation fills the design's RC columns where the sweeps are tried.
        WeightedProblem design = BuildKKDesign(r.model, s, r.first, r.last, out.tau, m, r.addCap, r.addInd, !swept);
        if (swept) {
            TFitMatrix a(UnsetEntries{});
            const int n = formNormalEquations(s, r, out, a, &design);
            if (solvedBySweeps(s, r, design, a, n, out)) return FitStatus::Fitted;
        }
        if (const FitStatus st = solveOrthogonal(r, design, out); st != FitStatus::Fitted) return st;
        finish(s, r, out);
        return FitStatus::Fitted;
    }
    // Cleared where the accumulation reads it; clearing all of it would cost about as much as
    // the check of a small fit.
    TFitMatrix a(UnsetEntries{});
    TFitVector& b = out.solution;
    std::optional<WeightedProblem> design;
    if (r.checked) design.emplace(BuildKKDesign(r.model, s, r.first, r.last, out.tau, m, r.addCap, r.addInd, false));
    const int n = formNormalEquations(s, r, out, a, design ? &*design : nullptr);
    double condition = 1.0;
    EliminationPivots pivots;
    if (r.checked || !solvedByCholesky(a, n, b)) {
        if (const FitStatus solved = solveStatus(GaussJordanSolve(a, n, b, condition, pivots));
            solved != FitStatus::Fitted)
            return solved;
    }
    if (design)
        evaluate(r, *design, out);
    else
        evaluate(s, r, out);
    const Eigen::VectorXd model = linearModel(r, out);
    finish(s, r, out);
    if (!r.checked) return FitStatus::Fitted;
    // A checked fit reads the step's factor from what the elimination leaves.
    const NormalFactor factor(a, n, pivots);
    if (oneStepDecides(s, r, *design, factor, condition, model, out)) return FitStatus::Fitted;
    if (const FitStatus again = solveOrthogonal(r, *design, out); again != FitStatus::Fitted) return again;
    finish(s, r, out);
    return FitStatus::Fitted;
}

// How far the impedance model of `moved` lies from that of `out`.
Shift shiftBetween(const DataView& s, const FitRequest& r, const FitOutcome& out, const FitOutcome& moved)
{
    const ShiftScale scale = shiftScale(s, r, out);
    Shift shift;
    for (int q = 0; q <= r.last - r.first; ++q) {
        const double mag = magnitudeAt(s, out, r.first, r.first + q);
        const double change = std::max(std::fabs(moved.re[q] - out.re[q]), std::fabs(moved.im[q] - out.im[q]));
        if (mag > 0.0) shift.model = std::max(shift.model, change / mag);
    }
    shift.chiSq = std::fabs(moved.chiSq - out.chiSq) / scale.chiSq;
    return shift.guarded();
}

// The one-sided fit of the main part's unknowns x: the second step, the model and its
// chi-square.
FitStatus completeOneSided(const DataView& s, const FitRequest& r, const Eigen::VectorXd& x, FitOutcome& out,
                           ReactiveApart apart)
{
    if (const FitStatus st = CompleteOneSided(s, r, out.tau, x, out.solution, apart); st != FitStatus::Fitted)
        return st;
    evaluate(s, r, out);
    finish(s, r, out);
    return FitStatus::Fitted;
}

// A one-sided test (OneSidedFit.h): the main part's normal equations solved by the elimination
// and judged by one refinement step as the complex test is, else solved by the orthogonal
// method. The step is judged by what it does to the whole model, the part the test predicts
// included, whose chi-square changes in proportion to the step (not to its square, as the
// main part is not fitted to the other part's values).
FitStatus fitOneSidedWith(const DataView& s, const FitRequest& r, FitOutcome& out, ReactiveApart apart)
{
    SetTauValues(s.FreqData, r.first, r.last, r.numTau, out.tau);
    const WeightedProblem main = OneSidedMainProblem(s, r, out.tau, apart);
    const auto n = static_cast<int>(main.a.cols());
    auto exact = [&] {
        const LeastSquaresSolution ls = SolveExactLeastSquares(main);
        if (ls.status != LeastSquaresStatus::Solved) return FitStatus::NotFinite;
        return completeOneSided(s, r, ls.x, out, apart);
    };
    if (r.checked && density(s, r) > tol::EliminationDensity) return exact();
    auto a = std::make_unique<TFitMatrix>();
    TFitVector b;
    OneSidedNormalEquations(main, *a, b);
    double condition = 1.0;
    EliminationPivots pivots;
    if (r.checked || !solvedByCholesky(*a, n, b)) {
        if (const FitStatus st = solveStatus(GaussJordanSolve(*a, n, b, condition, pivots)); st != FitStatus::Fitted)
            return st;
    }
    const Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(b.data(), n);
    if (const FitStatus st = completeOneSided(s, r, x, out, apart); st != FitStatus::Fitted || !r.checked) return st;
    const NormalFactor factor(*a, n, pivots);
    condition = std::max(condition, factor.conditionBound());
    if (!factor.ok() || !(condition <= tol::TrustedCondition)) return exact();
    const RefinementStep step = ComputeRefinementStep(main, main.a * x, factor);
    auto moved = std::make_unique<FitOutcome>(out);
    if (completeOneSided(s, r, x + step.change, *moved, apart) != FitStatus::Fitted) return exact();
    const Shift shift = shiftBetween(s, r, out, *moved);
    if (shift.within(tol::TrustedShift)) return FitStatus::Fitted;
    const double accuracy = tol::RoundingUnit * tol::StepErrorSafety * condition;
    if (shift.model * accuracy <= tol::TrustedShift && shift.chiSq * accuracy <= tol::TrustedShift) {
        out = std::move(*moved);
        return FitStatus::Fitted;
    }
    return exact();
}

// The mean square of the imaginary residuals of an impedance fit relative to the measured |Z|.
double imaginarySquares(const DataView& s, const FitRequest& r, const FitOutcome& out)
{
    double sum = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        const double mag = std::hypot(s.ZReData[p], s.ZImData[p]);
        const double d = mag > 0.0 ? (s.ZImData[p] - out.im[p - r.first]) / mag : 0.0;
        sum += d * d;
    }
    return sum / (r.last - r.first + 1);
}

// "Imag -> Real" fits the reactive terms after the main part where OneSidedFit.h says so, except
// where all of them in the main part follow the imaginary part to within rounding
// (kExactResidual of |Z|, root mean square) and the split leaves clearly more (over kApartSlack
// times the mean square): a spectrum built from the model itself, whose terms are there to be
// seen. The trade that the split avoids grows with the noise, about 3000 times it at one degree
// of freedom, where the fit follows the imaginary part to a tenth of the noise or less: so the
// limit lies far below any instrument's noise (at 1e-5, 0.3 % noise let 1-2 % of 50-point
// spectra run to 100-900 %).
FitStatus fitOneSided(const DataView& s, const FitRequest& r, FitOutcome& out)
{
    const ReactiveApart apart = OneSidedReactiveApart(s, r);
    if (!apart.any()) return fitOneSidedWith(s, r, out, {});
    constexpr double kApartSlack = 4.0;
    constexpr double kExactResidual = 1e-8;
    const FitStatus split = fitOneSidedWith(s, r, out, apart);
    auto inMain = std::make_unique<FitOutcome>();
    if (fitOneSidedWith(s, r, *inMain, {}) != FitStatus::Fitted) return split;
    const double joint = imaginarySquares(s, r, *inMain);
    if (split == FitStatus::Fitted &&
        (joint > kExactResidual * kExactResidual || imaginarySquares(s, r, out) <= kApartSlack * joint))
        return split;
    out = std::move(*inMain);
    return FitStatus::Fitted;
}

bool anyExcluded(const DataView& s, const FitRequest& r)
{
    if (r.first < 1 || r.last > MaxPoints || r.first > r.last) return false;
    for (int p = r.first; p <= r.last; ++p)
        if (s.Excluded[p] != 0) return true;
    return false;
}

// Excluded points take no part in the fit: the included points of first..last are fitted as one
// contiguous selection of a copy (so the time constants span the included points), and the model
// is then evaluated at the excluded points, so that they still show it. The chi-square is the
// fit's, the mean over the included points.
void computeWithExclusions(const DataView& s, const FitRequest& r, FitOutcome& full)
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
    // The included points keep the fit's own model values (and so its chi-square); only the
    // excluded ones are evaluated anew.
    const std::vector<double> fitRe(full.re.begin(), full.re.begin() + n), fitIm(full.im.begin(), full.im.begin() + n);
    evaluate(s, r, full);
    if (r.model == KKModel::Admittance) toImpedance(r, full);
    for (int p = r.first, q = 0; p <= r.last; ++p) {
        if (s.Excluded[p] != 0) continue;
        full.re[p - r.first] = fitRe[q];
        full.im[p - r.first] = fitIm[q++];
    }
    if (!allFinite(r, full)) full.status = FitStatus::NotFinite;
}

}  // namespace

KKFitOutcome ComputeKKFit(const DataView& s, const KKFitSpec& r)
{
    KKFitOutcome out;
    ComputeKKFit(s, r, out);
    return out;
}

void ComputeKKFit(const DataView& s, const KKFitSpec& r, KKFitOutcome& out)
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
