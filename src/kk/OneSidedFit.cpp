// The one-sided KK tests: design rows of one part, their weighted least-squares solve, and the
// second step that fills in the terms the first part cannot see.
#include "kk/OneSidedFit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "solvers/GaussJordan.h"
#include "solvers/LeastSquares.h"
#include "solvers/ScaledCholesky.h"

namespace norvane {

namespace {

// The normal equations' solution is kept when one step of iterative refinement would move no
// fitted value by more than this fraction of its point's |Z| (or |Y|), the limit the complex
// test keeps too; otherwise the part is solved again by orthogonal transformations.
constexpr double TrustedShift = 2e-7;

/// A point's frequency, its weights and its target values in the model's own quantity.
struct PointData {
    double f, wRe, wIm, tRe, tIm;
    /// |Z| of the point, or |Y| in the admittance model.
    double magnitude() const { return std::hypot(tRe, tIm); }
};

PointData pointAt(KKModel model, const SharedState& s, int p)
{
    const double f = s.FreqData[p];
    if (model == KKModel::Impedance) return {f, s.WeightRe[p], s.WeightIm[p], s.ZReData[p], s.ZImData[p]};
    // The admittance of the point, with the weights carried over as the complex test does.
    const double wSq = s.WeightRe[p] * s.WeightRe[p] + s.WeightIm[p] * s.WeightIm[p];
    const double zSq = s.ZReData[p] * s.ZReData[p] + s.ZImData[p] * s.ZImData[p];
    return {f, s.WeightRe[p] / wSq, s.WeightIm[p] / wSq, s.ZReData[p] / zSq, -s.ZImData[p] / zSq};
}

/// Real and imaginary part of one RC term per unit amplitude, x = F tau.
double rcReal(KKModel model, double x) { return model == KKModel::Impedance ? 1.0 / (1.0 + x * x) : x * x / (1.0 + x * x); }
double rcImag(KKModel model, double x) { return model == KKModel::Impedance ? -x / (1.0 + x * x) : x / (1.0 + x * x); }
/// Imaginary part of the capacitive and the inductive term per unit parameter.
double capImag(KKModel model, double f) { return model == KKModel::Impedance ? -1.0 / f : f; }
double indImag(KKModel model, double f) { return model == KKModel::Impedance ? f : -1.0 / f; }

/// A weighted linear least-squares problem, filled one row at a time.
class WeightedRows {
public:
    explicit WeightedRows(int columns) : m_columns(columns) {}
    /// One equation; `magnitude` is the size its fitted value is measured against.
    void add(const double* values, double weight, double target, double magnitude)
    {
        m_values.insert(m_values.end(), values, values + m_columns);
        m_weights.push_back(weight);
        m_targets.push_back(target);
        m_magnitudes.push_back(magnitude);
    }
    /// The minimiser of sum weight * (values . x - target)^2 into x[1..columns]: by the normal
    /// equations where one refinement step confirms them, else by the orthogonal solve; with
    /// `checked` false by the normal equations alone.
    [[nodiscard]] FitStatus solve(TFitVector& x, bool checked) const
    {
        bool trusted = true;
        const FitStatus st = solveNormal(x, checked, trusted);
        if (st != FitStatus::Fitted || trusted) return st;
        return solveOrthogonal(x);
    }

private:
    FitStatus solveNormal(TFitVector& x, bool checked, bool& trusted) const
    {
        auto a = std::make_unique<TFitMatrix>();
        for (int j = 1; j <= m_columns; ++j) x[j] = 0.0;
        for (std::size_t r = 0; r < m_weights.size(); ++r) {
            const double* g = m_values.data() + r * static_cast<std::size_t>(m_columns);
            for (int i = 0; i < m_columns; ++i) {
                const double wg = m_weights[r] * g[i];
                for (int j = i; j < m_columns; ++j) (*a)[i + 1][j + 1] += wg * g[j];
                x[i + 1] += wg * m_targets[r];
            }
        }
        MirrorNormalEquations(*a, m_columns);
        const ScaledCholesky factor(*a, m_columns);
        switch (GaussJordanSolve(*a, m_columns, x)) {
        case GaussJResult::Solved: break;
        case GaussJResult::SingularPause1: return FitStatus::SingularPause1;
        case GaussJResult::SingularPause2: return FitStatus::SingularPause2;
        }
        trusted = !checked || (factor.ok() && refinementKeeps(factor, x));
        return FitStatus::Fitted;
    }

    double fitted(std::size_t row, const double* x) const
    {
        const double* g = m_values.data() + row * static_cast<std::size_t>(m_columns);
        double sum = 0.0;
        for (int j = 0; j < m_columns; ++j) sum += g[j] * x[j];
        return sum;
    }

    // Whether one step of iterative refinement leaves every fitted value where it is.
    bool refinementKeeps(const ScaledCholesky& factor, const TFitVector& x) const
    {
        std::vector<double> step(static_cast<std::size_t>(m_columns), 0.0);
        for (std::size_t r = 0; r < m_weights.size(); ++r) {
            const double residual = m_weights[r] * (m_targets[r] - fitted(r, x.data()));
            const double* g = m_values.data() + r * static_cast<std::size_t>(m_columns);
            for (int j = 0; j < m_columns; ++j) step[static_cast<std::size_t>(j)] += g[j] * residual;
        }
        factor.solve(step);
        for (std::size_t r = 0; r < m_weights.size(); ++r) {
            const double shift = std::fabs(fitted(r, step.data()));
            if (!(shift <= TrustedShift * m_magnitudes[r])) return false;
        }
        return true;
    }

    FitStatus solveOrthogonal(TFitVector& x) const
    {
        const int rows = static_cast<int>(m_weights.size());
        DesignMatrix a(rows, m_columns);
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < m_columns; ++j) a(r, j) = m_values[static_cast<std::size_t>(r * m_columns + j)];
        const LeastSquaresSolution ls = SolveWeightedLeastSquares(a, m_targets, m_weights);
        if (ls.status != LeastSquaresStatus::Solved) return FitStatus::SingularPause2;
        for (int j = 0; j < m_columns; ++j) x[j + 1] = ls.x[static_cast<std::size_t>(j)];
        return FitStatus::Fitted;
    }

    int m_columns;
    std::vector<double> m_values;
    std::vector<double> m_weights;
    std::vector<double> m_targets;
    std::vector<double> m_magnitudes;
};

int reactiveCount(const KKFitSpec& r) { return (r.addCap ? 1 : 0) + (r.addInd ? 1 : 0); }

// The reactive terms' values at a point, in the order of the parameters.
int reactiveValues(const KKFitSpec& r, double f, double* out)
{
    int n = 0;
    if (r.addCap) out[n++] = capImag(r.model, f);
    if (r.addInd) out[n++] = indImag(r.model, f);
    return n;
}

FitStatus realToImag(const SharedState& s, const KKFitSpec& r, const TFitVector& tau, TFitVector& solution)
{
    const int m = r.numTau;
    WeightedRows real(m + 1);
    double g[MaxFitParams];
    for (int p = r.first; p <= r.last; ++p) {
        const PointData d = pointAt(r.model, s, p);
        for (int k = 0; k < m; ++k) g[k] = rcReal(r.model, d.f * tau[k + 1]);
        g[m] = 1.0;
        real.add(g, d.wRe, d.tRe, d.magnitude());
    }
    if (const FitStatus st = real.solve(solution, r.checked); st != FitStatus::Fitted) return st;
    const int reactive = reactiveCount(r);
    if (reactive == 0) return FitStatus::Fitted;
    WeightedRows imag(reactive);
    for (int p = r.first; p <= r.last; ++p) {
        const PointData d = pointAt(r.model, s, p);
        double left = d.tIm;
        for (int k = 1; k <= m; ++k) left -= solution[k] * rcImag(r.model, d.f * tau[k]);
        reactiveValues(r, d.f, g);
        imag.add(g, d.wIm, left, d.magnitude());
    }
    TFitVector terms;
    if (const FitStatus st = imag.solve(terms, r.checked); st != FitStatus::Fitted) return st;
    for (int j = 1; j <= reactive; ++j) solution[m + 1 + j] = terms[j];
    return FitStatus::Fitted;
}

FitStatus imagToReal(const SharedState& s, const KKFitSpec& r, const TFitVector& tau, TFitVector& solution)
{
    const int m = r.numTau;
    const int reactive = reactiveCount(r);
    WeightedRows imag(m + reactive);
    double g[MaxFitParams];
    for (int p = r.first; p <= r.last; ++p) {
        const PointData d = pointAt(r.model, s, p);
        for (int k = 0; k < m; ++k) g[k] = rcImag(r.model, d.f * tau[k + 1]);
        reactiveValues(r, d.f, g + m);
        imag.add(g, d.wIm, d.tIm, d.magnitude());
    }
    TFitVector x;
    if (const FitStatus st = imag.solve(x, r.checked); st != FitStatus::Fitted) return st;
    double weighted = 0.0, weights = 0.0, plain = 0.0;
    for (int p = r.first; p <= r.last; ++p) {
        const PointData d = pointAt(r.model, s, p);
        double left = d.tRe;
        for (int k = 1; k <= m; ++k) left -= x[k] * rcReal(r.model, d.f * tau[k]);
        weighted += d.wRe * left;
        weights += d.wRe;
        plain += left;
    }
    for (int k = 1; k <= m; ++k) solution[k] = x[k];
    solution[m + 1] = weights != 0.0 ? weighted / weights : plain / (r.last - r.first + 1);
    for (int j = 1; j <= reactive; ++j) solution[m + 1 + j] = x[m + j];
    return FitStatus::Fitted;
}

}  // namespace

FitStatus SolveOneSided(const SharedState& s, const KKFitSpec& spec, const TFitVector& tau, TFitVector& solution)
{
    return spec.kind == TKKTransformKind::kkRealToImag ? realToImag(s, spec, tau, solution)
                                                       : imagToReal(s, spec, tau, solution);
}

}  // namespace norvane
