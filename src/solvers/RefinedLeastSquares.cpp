// Double-double least squares by refinement: the design preconditioned by a double-precision
// factor in double-double, the sweeps' sums in double-double, a vector of rows at a time.
#include "solvers/RefinedLeastSquares.h"

#include <cmath>
#include <vector>

#include <Eigen/Cholesky>

#include "solvers/DoubleDoubleEigen.h"
#include "solvers/KernelPath.h"
#include "solvers/VectorLanes.h"

// The error-free transformations below need every product and sum rounded on its own: this file
// is compiled with -ffp-contract=off (cmake/NorvaneLayers.cmake); Clang is told so here too.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// Dekker's splitting constant, 2^27 + 1: a double's upper and lower 26 bits, whose products are
// exact.
constexpr double Splitter = 134217729.0;

// A sweep must shrink the change at least this much, and the last change must fall below this
// fraction of the unknowns (in the coordinates of the preconditioned design, where they are the
// weighted model values' coefficients in an orthonormal basis, to within 1e-14).
constexpr double MinimumContraction = 0.1;
constexpr double ConvergedChange = 1e-15;
constexpr int MaxSweeps = 8;
// The largest ratio of the diagonal entries of the Cholesky factor of C's normal equations: a
// bound below on C's condition, which lies within 10 on the KK fits' designs.
constexpr double MaximumCondition = 1e4;

template <class D>
NORVANE_KK_INLINE void split(const D& a, D& hi, D& lo)
{
    const D t = a * Splitter;
    hi = t - (t - a);
    lo = a - hi;
}

// p + e = a b exactly (Dekker), with b's halves given.
template <class D, class B>
NORVANE_KK_INLINE void twoProduct(const D& a, const B& b, const B& bHi, const B& bLo, D& p, D& e)
{
    D aHi, aLo;
    split(a, aHi, aLo);
    p = a * b;
    e = ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo;
}

// (hi, lo) += (p, e), the high parts added without error (Knuth), the low parts then added and
// the pair renormalised: QD's addition of double-doubles.
template <class D>
NORVANE_KK_INLINE void addTo(D& hi, D& lo, const D& p, const D& e)
{
    const D s = hi + p;
    const D bb = s - hi;
    D err = (hi - (s - bb)) + (p - bb);
    err += lo + e;
    hi = s + err;
    lo = err - (hi - s);
}

// s += a x for a column a (double-double when aLo is given) and a double-double x.
template <class L, bool WithLow>
NORVANE_KK_INLINE void addScaled(double* sHi, double* sLo, const double* aHi, const double* aLo, double xHi, double xLo,
                                 int m)
{
    double xHiHi, xHiLo;
    split(xHi, xHiHi, xHiLo);
    auto step = [&]<class M>(int i) {
        typename M::D a, hi, lo, p, e;
        lanes::load<M>(a, aHi + i);
        twoProduct(a, xHi, xHiHi, xHiLo, p, e);
        e += a * xLo;
        if constexpr (WithLow) {
            typename M::D low;
            lanes::load<M>(low, aLo + i);
            e += low * xHi;
        }
        lanes::load<M>(hi, sHi + i);
        lanes::load<M>(lo, sLo + i);
        addTo(hi, lo, p, e);
        lanes::store<M>(sHi + i, hi);
        lanes::store<M>(sLo + i, lo);
    };
    int i = 0;
    for (; i + L::W <= m; i += L::W) step.template operator()<L>(i);
    for (; i < m; ++i) step.template operator()<lanes::One>(i);
}

// (hi, lo) /= r, element by element: QD's division of a double-double by a double.
template <class L>
NORVANE_KK_INLINE void divide(double* hi, double* lo, double r, int m)
{
    double rHi, rLo;
    split(r, rHi, rLo);
    auto step = [&]<class M>(int i) {
        typename M::D h, l, p, e;
        lanes::load<M>(h, hi + i);
        lanes::load<M>(l, lo + i);
        const typename M::D q1 = h / r;
        twoProduct(q1, r, rHi, rLo, p, e);
        const typename M::D q2 = (((h - p) - e) + l) / r;
        h = q1 + q2;
        l = q2 - (h - q1);
        lanes::store<M>(hi + i, h);
        lanes::store<M>(lo + i, l);
    };
    int i = 0;
    for (; i + L::W <= m; i += L::W) step.template operator()<L>(i);
    for (; i < m; ++i) step.template operator()<lanes::One>(i);
}

// The sum of a[i] u[i] over the m rows, for a double column a and a double-double u; each lane
// sums its rows, and the lanes are added at the end.
template <class L>
NORVANE_KK_INLINE DoubleDouble dot(const double* a, const double* uHi, const double* uLo, int m)
{
    auto step = [&]<class M>(int i, typename M::D& accHi, typename M::D& accLo) {
        typename M::D x, xHi, xLo, h, l, p, e;
        lanes::load<M>(x, a + i);
        lanes::load<M>(h, uHi + i);
        lanes::load<M>(l, uLo + i);
        split(x, xHi, xLo);
        twoProduct(h, x, xHi, xLo, p, e);
        e += l * x;
        addTo(accHi, accLo, p, e);
    };
    typename L::D accHi{}, accLo{};
    int i = 0;
    for (; i + L::W <= m; i += L::W) step.template operator()<L>(i, accHi, accLo);
    DoubleDouble sum;
    for (int q = 0; q < L::W; ++q) sum += dd_real(lanes::lane(accHi, q), lanes::lane(accLo, q));
    double tailHi = 0.0, tailLo = 0.0;
    for (; i < m; ++i) step.template operator()<lanes::One>(i, tailHi, tailLo);
    return sum + dd_real(tailHi, tailLo);
}

/// The kernels of one code path.
struct Kernels {
    void (*addColumn)(double*, double*, const double*, double, double, int);
    void (*addDdColumn)(double*, double*, const double*, const double*, double, double, int);
    void (*divide)(double*, double*, double, int);
    DoubleDouble (*dot)(const double*, const double*, const double*, int);
};

template <class L>
void addColumnOn(double* sHi, double* sLo, const double* a, double xHi, double xLo, int m)
{
    addScaled<L, false>(sHi, sLo, a, nullptr, xHi, xLo, m);
}

template <class L>
void addDdColumnOn(double* sHi, double* sLo, const double* aHi, const double* aLo, double xHi, double xLo, int m)
{
    addScaled<L, true>(sHi, sLo, aHi, aLo, xHi, xLo, m);
}

template <class L>
void divideOn(double* hi, double* lo, double r, int m)
{
    divide<L>(hi, lo, r, m);
}

template <class L>
DoubleDouble dotOn(const double* a, const double* uHi, const double* uLo, int m)
{
    return dot<L>(a, uHi, uLo, m);
}

#if NORVANE_KK_HAVE_AVX512_PATH
NORVANE_KK_AVX512_TARGET void addColumnAvx512(double* sHi, double* sLo, const double* a, double xHi, double xLo, int m)
{
    addScaled<lanes::Eight, false>(sHi, sLo, a, nullptr, xHi, xLo, m);
}

NORVANE_KK_AVX512_TARGET void addDdColumnAvx512(double* sHi, double* sLo, const double* aHi, const double* aLo,
                                                double xHi, double xLo, int m)
{
    addScaled<lanes::Eight, true>(sHi, sLo, aHi, aLo, xHi, xLo, m);
}

NORVANE_KK_AVX512_TARGET void divideAvx512(double* hi, double* lo, double r, int m)
{
    divide<lanes::Eight>(hi, lo, r, m);
}

NORVANE_KK_AVX512_TARGET DoubleDouble dotAvx512(const double* a, const double* uHi, const double* uLo, int m)
{
    return dot<lanes::Eight>(a, uHi, uLo, m);
}
#endif

#if NORVANE_KK_HAVE_AVX2_PATH
NORVANE_KK_AVX2_TARGET void addColumnAvx2(double* sHi, double* sLo, const double* a, double xHi, double xLo, int m)
{
    addScaled<lanes::Four, false>(sHi, sLo, a, nullptr, xHi, xLo, m);
}

NORVANE_KK_AVX2_TARGET void addDdColumnAvx2(double* sHi, double* sLo, const double* aHi, const double* aLo, double xHi,
                                            double xLo, int m)
{
    addScaled<lanes::Four, true>(sHi, sLo, aHi, aLo, xHi, xLo, m);
}

NORVANE_KK_AVX2_TARGET void divideAvx2(double* hi, double* lo, double r, int m)
{
    divide<lanes::Four>(hi, lo, r, m);
}

NORVANE_KK_AVX2_TARGET DoubleDouble dotAvx2(const double* a, const double* uHi, const double* uLo, int m)
{
    return dot<lanes::Four>(a, uHi, uLo, m);
}
#endif

const Kernels& kernels()
{
    static const Kernels portable{addColumnOn<lanes::Portable>, addDdColumnOn<lanes::Portable>,
                                  divideOn<lanes::Portable>, dotOn<lanes::Portable>};
#if NORVANE_KK_HAVE_AVX512_PATH
    static const Kernels avx512{addColumnAvx512, addDdColumnAvx512, divideAvx512, dotAvx512};
    if (BestKernelPath() == KernelPath::Avx512) return avx512;
#endif
#if NORVANE_KK_HAVE_AVX2_PATH
    static const Kernels avx2{addColumnAvx2, addDdColumnAvx2, divideAvx2, dotAvx2};
    if (BestKernelPath() == KernelPath::Avx2) return avx2;
#endif
    return portable;
}

/// A matrix or vector of double-doubles as its high and low parts, column by column.
struct DdArray {
    std::vector<double> hi, lo;
    void assign(std::size_t size)
    {
        hi.assign(size, 0.0);
        lo.assign(size, 0.0);
    }
    DoubleDouble at(std::size_t i) const { return dd_real(hi[i], lo[i]); }
    void set(std::size_t i, const DoubleDouble& x) { hi[i] = x.x[0], lo[i] = x.x[1]; }
};

// C = sqrt(W) A diag(scale) P R^-1, row by row a forward substitution through R, made column by
// column so that each step runs down a whole column.
void formPreconditioned(const WeightedProblem& p, const Eigen::VectorXd& root, const Eigen::VectorXd& scale,
                        const Eigen::MatrixXd& r, const Eigen::VectorXi& order, DdArray& c)
{
    const Kernels& k = kernels();
    const auto m = static_cast<int>(p.a.rows()), n = static_cast<int>(p.a.cols());
    c.assign(static_cast<std::size_t>(m) * n);
    for (int j = 0; j < n; ++j) {
        double* hi = c.hi.data() + static_cast<std::size_t>(j) * m;
        double* lo = c.lo.data() + static_cast<std::size_t>(j) * m;
        // The weighted design's entry, exactly: the scale is a power of two.
        const int column = order[j];
        for (int i = 0; i < m; ++i) {
            const DoubleDouble b = DoubleDouble(root[i]) * (p.a(i, column) * scale[column]);
            hi[i] = b.x[0], lo[i] = b.x[1];
        }
        for (int q = 0; q < j; ++q) {
            const std::size_t at = static_cast<std::size_t>(q) * m;
            k.addDdColumn(hi, lo, c.hi.data() + at, c.lo.data() + at, -r(q, j), 0.0, m);
        }
        k.divide(hi, lo, r(j, j), m);
    }
}

// s = A x for the double-double unknowns x, each row summed in double-double.
void designProduct(const WeightedProblem& p, const DdArray& x, DdArray& s)
{
    const Kernels& k = kernels();
    const auto m = static_cast<int>(p.a.rows());
    s.assign(static_cast<std::size_t>(m));
    for (Eigen::Index j = 0; j < p.a.cols(); ++j)
        k.addColumn(s.hi.data(), s.lo.data(), p.a.col(j).data(), x.hi[j], x.lo[j], m);
}

// g = diag(scale) A^T W (target - model), in double-double; u holds W (target - model).
void gradient(const WeightedProblem& p, const Eigen::VectorXd& scale, const DdArray& model, DdArray& u,
              std::vector<DoubleDouble>& g)
{
    const Kernels& k = kernels();
    const auto m = static_cast<int>(p.a.rows());
    u.assign(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) u.set(i, (DoubleDouble(p.target[i]) - model.at(i)) * p.weight[i]);
    g.resize(static_cast<std::size_t>(p.a.cols()));
    for (Eigen::Index j = 0; j < p.a.cols(); ++j)
        g[j] = k.dot(p.a.col(j).data(), u.hi.data(), u.lo.data(), m) * scale[j];
}

// h = R^-T P^T g by forward substitution in double-double; g is overwritten.
Eigen::VectorXd throughFactorTransposed(const Eigen::MatrixXd& r, const Eigen::VectorXi& order,
                                        std::vector<DoubleDouble>& g)
{
    const auto n = static_cast<int>(r.cols());
    std::vector<DoubleDouble> h(static_cast<std::size_t>(n));
    Eigen::VectorXd rounded(n);
    for (int j = 0; j < n; ++j) {
        DoubleDouble sum = g[order[j]];
        for (int q = 0; q < j; ++q) sum -= h[q] * r(q, j);
        h[j] = sum / r(j, j);
        rounded[j] = to_double(h[j]);
    }
    return rounded;
}

// x += diag(scale) P R^-1 z by back substitution in double-double.
void addThroughFactor(const Eigen::MatrixXd& r, const Eigen::VectorXd& scale, const Eigen::VectorXi& order,
                      const Eigen::VectorXd& z, DdArray& x)
{
    const auto n = static_cast<int>(r.cols());
    std::vector<DoubleDouble> w(static_cast<std::size_t>(n));
    for (int j = n - 1; j >= 0; --j) {
        DoubleDouble sum = z[j];
        for (int q = j + 1; q < n; ++q) sum -= w[q] * r(j, q);
        w[j] = sum / r(j, j);
        const int column = order[j];
        x.set(column, x.at(column) + w[j] * scale[column]);
    }
}

// The Cholesky factor of the normal equations of C rounded to double; empty where C's columns
// are not nearly orthonormal, as they are where R is the factor of the same design: a factor of
// other columns, or columns of which some combination vanishes, would show here.
std::optional<Eigen::LLT<Eigen::MatrixXd>> preconditionedNormal(const DdArray& c, int m, int n)
{
    const Eigen::Map<const Eigen::MatrixXd> rounded(c.hi.data(), m, n);
    Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(n, n);
    normal.selfadjointView<Eigen::Lower>().rankUpdate(rounded.transpose());
    Eigen::LLT<Eigen::MatrixXd> llt(normal.selfadjointView<Eigen::Lower>());
    if (llt.info() != Eigen::Success) return std::nullopt;
    const Eigen::VectorXd diagonal = llt.matrixLLT().diagonal();
    if (!(diagonal.maxCoeff() <= MaximumCondition * diagonal.minCoeff())) return std::nullopt;
    return llt;
}

// The unknowns x from zero, each sweep solving for the change the gradient asks for; false
// where the sweeps do not converge.
bool refine(const WeightedProblem& p, const Eigen::VectorXd& scale, const Eigen::MatrixXd& factor,
            const Eigen::VectorXi& order, const Eigen::LLT<Eigen::MatrixXd>& normal, DdArray& x)
{
    const auto n = static_cast<int>(p.a.cols());
    DdArray model, weighted;
    x.assign(static_cast<std::size_t>(n));
    model.assign(static_cast<std::size_t>(p.a.rows()));
    std::vector<DoubleDouble> g;
    Eigen::VectorXd z = Eigen::VectorXd::Zero(n);
    double previous = HUGE_VAL;
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        if (sweep > 0) designProduct(p, x, model);
        gradient(p, scale, model, weighted, g);
        const Eigen::VectorXd change = normal.solve(throughFactorTransposed(factor, order, g));
        addThroughFactor(factor, scale, order, change, x);
        z += change;
        const double size = change.norm();
        if (!(size <= MinimumContraction * previous)) return false;
        if (size <= ConvergedChange * z.norm()) return true;
        previous = size;
    }
    return false;
}

}  // namespace

std::optional<LeastSquaresSolution> RefineToExtended(const WeightedProblem& problem, const Eigen::VectorXd& scale,
                                                     const Eigen::MatrixXd& factor, const Eigen::VectorXi& order)
{
    const auto m = static_cast<int>(problem.a.rows()), n = static_cast<int>(problem.a.cols());
    for (int j = 0; j < n; ++j)
        if (!(factor(j, j) != 0.0) || !std::isfinite(factor(j, j))) return std::nullopt;
    thread_local DdArray c;
    formPreconditioned(problem, problem.weight.cwiseSqrt(), scale, factor, order, c);
    const auto normal = preconditionedNormal(c, m, n);
    DdArray x, model;
    if (!normal || !refine(problem, scale, factor, order, *normal, x)) return std::nullopt;
    designProduct(problem, x, model);
    LeastSquaresSolution out;
    out.x = Eigen::Map<const Eigen::VectorXd>(x.hi.data(), n);
    out.fitted = Eigen::Map<const Eigen::VectorXd>(model.hi.data(), m);
    if (!out.x.allFinite() || !out.fitted.allFinite()) return std::nullopt;
    out.rank = n;
    out.extended = true;
    out.refined = true;
    out.status = LeastSquaresStatus::Solved;
    return out;
}

}  // namespace norvane
