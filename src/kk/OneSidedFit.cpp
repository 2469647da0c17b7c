// The one-sided KK tests: design rows of one part, and the second step that fills in the terms
// the first part cannot see.
#include "kk/OneSidedFit.h"

#include "kk/ModelTerms.h"
#include "kk/NormalEquations.h"

namespace norvane {

namespace {

int reactiveCount(const KKFitSpec& r)
{
    return (r.addCap ? 1 : 0) + (r.addInd ? 1 : 0);
}

// The reactive terms' values at a point, per unit parameter, in the order of the parameters.
template <class Row>
void reactiveValues(const KKFitSpec& r, double f, Row&& row, int from)
{
    if (r.addCap) row(from++) = CapacitiveTerm(r.model, f, 1.0);
    if (r.addInd) row(from) = InductiveTerm(r.model, f, 1.0);
}

// One RC term per unit amplitude at x = F tau.
double rcPart(KKModel model, double x, bool imaginary)
{
    double re = 0.0, im = 0.0;
    RcTerm(model, x, 1.0, re, im);
    return imaginary ? im : re;
}

}  // namespace

WeightedProblem OneSidedMainProblem(const DataView& s, const KKFitSpec& r, const TFitVector& tau)
{
    const int m = r.numTau;
    const bool real = r.kind == TKKTransformKind::kkRealToImag;
    const int count = r.last - r.first + 1;
    const int cols = real ? m + 1 : m + reactiveCount(r);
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
            reactiveValues(r, f, row, m);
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
                           TFitVector& solution)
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
    for (int j = 1; j <= reactive; ++j) solution[m + 1 + j] = x[m + j - 1];
    return FitStatus::Fitted;
}

}  // namespace norvane
