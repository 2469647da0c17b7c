// The one-sided KK tests: design rows of one part, and the second step that fills in the terms
// the first part cannot see.
#include "kk/OneSidedFit.h"

#include <cmath>

#include "kk/ModelTerms.h"
#include "kk/NormalEquations.h"

namespace norvane {

namespace {

int reactiveCount(const KKFitSpec& r)
{
    return (r.addCap ? 1 : 0) + (r.addInd ? 1 : 0);
}

// The reactive terms' values at a point, per unit parameter, in the order of the parameters;
// those `apart` alone, or all the others.
template <class Row>
void reactiveValues(const KKFitSpec& r, double f, Row&& row, int from, ReactiveApart apart = {}, bool theApart = false)
{
    if (r.addCap && apart.capacitance == theApart) row(from++) = CapacitiveTerm(r.model, f, 1.0);
    if (r.addInd && apart.inductance == theApart) row(from) = InductiveTerm(r.model, f, 1.0);
}

// One RC term per unit amplitude at x = F tau.
double rcPart(KKModel model, double x, bool imaginary)
{
    double re = 0.0, im = 0.0;
    RcTerm(model, x, 1.0, re, im);
    return imaginary ? im : re;
}

constexpr double kTailShare = 0.05;

int apartCount(const KKFitSpec& r, ReactiveApart apart)
{
    return (r.addCap && apart.capacitance ? 1 : 0) + (r.addInd && apart.inductance ? 1 : 0);
}

// The reactive terms `apart` of "Imag -> Real" from what the RC terms and the reactive terms of
// the main part (x) leave of the imaginary part, into `solution`.
FitStatus fitApart(const DataView& s, const KKFitSpec& r, const TFitVector& tau, const Eigen::VectorXd& x,
                   ReactiveApart apart, TFitVector& solution)
{
    const int m = r.numTau;
    const int count = r.last - r.first + 1;
    const int inMain = reactiveCount(r) - apartCount(r, apart);
    WeightedProblem left{Eigen::MatrixXd::Zero(count, apartCount(r, apart)), Eigen::VectorXd(count),
                         Eigen::VectorXd(count)};
    Eigen::RowVectorXd main(inMain);
    for (int q = 0; q < count; ++q) {
        const int p = r.first + q;
        const double f = s.FreqData[p];
        const KKPointWeights w = KKWeightsAt(r.model, s, p);
        double target = w.targetIm;
        for (int k = 1; k <= m; ++k) target -= x[k - 1] * rcPart(r.model, f * tau[k], true);
        reactiveValues(r, f, main, 0, apart, false);
        for (int j = 0; j < inMain; ++j) target -= x[m + j] * main[j];
        reactiveValues(r, f, left.a.row(q), 0, apart, true);
        left.weight[q] = w.wIm;
        left.target[q] = target;
    }
    const LeastSquaresSolution ls = SolveExactLeastSquares(left);
    if (ls.status != LeastSquaresStatus::Solved) return FitStatus::NotFinite;
    if (ls.rank < apartCount(r, apart)) return FitStatus::SingularPause2;
    // Back into the layout: the capacitance before the inductance, each from where it was fitted.
    int fromMain = 0, fromApart = 0, slot = m + 2;
    if (r.addCap) solution[slot++] = apart.capacitance ? ls.x[fromApart++] : x[m + fromMain++];
    if (r.addInd) solution[slot] = apart.inductance ? ls.x[fromApart] : x[m + fromMain];
    return FitStatus::Fitted;
}

}  // namespace

ReactiveApart OneSidedReactiveApart(const DataView& s, const KKFitSpec& r)
{
    if (r.kind != TKKTransformKind::kkImagToReal || r.model != KKModel::Impedance || r.last <= r.first) return {};
    // The frequencies ascend: the first point is the lowest. A capacitive tail rises towards it
    // and stands out of the noise there (at least 5 % of |Z|, a phase of about 3 degrees).
    const double lowest = -s.ZImData[r.first];
    const bool capacitiveTail =
        lowest > -s.ZImData[r.first + 1] && lowest > kTailShare * std::hypot(s.ZReData[r.first], s.ZImData[r.first]);
    return {r.addCap && !capacitiveTail, r.addInd && !(s.ZImData[r.last] > 0.0)};
}

WeightedProblem OneSidedMainProblem(const DataView& s, const KKFitSpec& r, const TFitVector& tau, ReactiveApart apart)
{
    const int m = r.numTau;
    const bool real = r.kind == TKKTransformKind::kkRealToImag;
    const int count = r.last - r.first + 1;
    const int cols = real ? m + 1 : m + reactiveCount(r) - apartCount(r, apart);
    WeightedProblem main{Eigen::MatrixXd::Zero(count, cols), Eigen::VectorXd(count), Eigen::VectorXd(count)};
    for (int q = 0; q < count; ++q) {
        const int p = r.first + q;
        const double f = s.FreqData[p];
        const KKPointWeights w = KKWeightsAt(r.model, s, p);
        auto row = main.a.row(q);
        for (int k = 0; k < m; ++k) row(k) = rcPart(r.model, f * tau[k + 1], !real);
        if (real)
            row(m) = ResistiveTerm(1.0);
        else
            reactiveValues(r, f, row, m, apart, false);
        main.weight[q] = real ? w.wRe : w.wIm;
        main.target[q] = real ? w.targetRe : w.targetIm;
    }
    return main;
}

void OneSidedNormalEquations(const WeightedProblem& main, TFitMatrix& a, TFitVector& b)
{
    const auto cols = static_cast<int>(main.a.cols());
    for (int i = 1; i <= cols; ++i) {
        b[i] = 0.0;
        for (int j = 1; j <= cols; ++j) a[i][j] = 0.0;
    }
    for (Eigen::Index q = 0; q < main.a.rows(); ++q) {
        for (int i = 0; i < cols; ++i) {
            const double wg = main.weight[q] * main.a(q, i);
            for (int j = i; j < cols; ++j) a[i + 1][j + 1] += wg * main.a(q, j);
            b[i + 1] += wg * main.target[q];
        }
    }
    MirrorNormalEquations(a, cols);
}

FitStatus CompleteOneSided(const DataView& s, const KKFitSpec& r, const TFitVector& tau, const Eigen::VectorXd& x,
                           TFitVector& solution, ReactiveApart apart)
{
    const int m = r.numTau;
    const int reactive = reactiveCount(r);
    const int count = r.last - r.first + 1;
    for (int k = 1; k <= m; ++k) solution[k] = x[k - 1];
    if (r.kind == TKKTransformKind::kkRealToImag) {
        solution[m + 1] = x[m];
        if (reactive == 0) return FitStatus::Fitted;
        // The reactive terms from what the RC terms leave of the imaginary part.
        WeightedProblem imag{Eigen::MatrixXd::Zero(count, reactive), Eigen::VectorXd(count), Eigen::VectorXd(count)};
        for (int q = 0; q < count; ++q) {
            const int p = r.first + q;
            const double f = s.FreqData[p];
            const KKPointWeights w = KKWeightsAt(r.model, s, p);
            double left = w.targetIm;
            for (int k = 1; k <= m; ++k) left -= solution[k] * rcPart(r.model, f * tau[k], true);
            reactiveValues(r, f, imag.a.row(q), 0);
            imag.weight[q] = w.wIm;
            imag.target[q] = left;
        }
        const LeastSquaresSolution ls = SolveExactLeastSquares(imag);
        if (ls.status != LeastSquaresStatus::Solved) return FitStatus::NotFinite;
        if (ls.rank < reactive) return FitStatus::SingularPause2;
        for (int j = 1; j <= reactive; ++j) solution[m + 1 + j] = ls.x[j - 1];
        return FitStatus::Fitted;
    }
    // The resistive term: the weighted mean of what the RC terms leave of the real part.
    double weighted = 0.0, weights = 0.0, plain = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        const KKPointWeights w = KKWeightsAt(r.model, s, p);
        double left = w.targetRe;
        for (int k = 1; k <= m; ++k) left -= x[k - 1] * rcPart(r.model, s.FreqData[p] * tau[k], false);
        weighted += w.wRe * left;
        weights += w.wRe;
        plain += left;
    }
    solution[m + 1] = weights != 0.0 ? weighted / weights : plain / count;
    if (apartCount(r, apart) > 0) return fitApart(s, r, tau, x, apart, solution);
    for (int j = 1; j <= reactive; ++j) solution[m + 1 + j] = x[m + j - 1];
    return FitStatus::Fitted;
}

}  // namespace norvane
