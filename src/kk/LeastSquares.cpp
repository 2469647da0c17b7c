// Householder QR with column pivoting in double-double arithmetic, and the weighted
// least-squares solve built on it.
#include "kk/LeastSquares.h"

#include <cassert>
#include <cmath>
#include <utility>

// The error-free transformations below rely on every product and sum being rounded on its own:
// GCC does not fuse them in ISO C++ mode, Clang is told so here.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

/// An unevaluated sum hi + lo with |lo| <= half an ulp of hi: about 106 significant bits.
struct DD {
    double hi = 0.0;
    double lo = 0.0;
};

inline DD quickTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

inline DD twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's product: exact, without a fused multiply-add, so the bits are the same everywhere.
inline DD twoProd(double a, double b)
{
    constexpr double Splitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = Splitter * a, cb = Splitter * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DD operator+(DD a, DD b)
{
    DD s = twoSum(a.hi, b.hi);
    const DD t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

inline DD operator-(DD a) { return {-a.hi, -a.lo}; }
inline DD operator-(DD a, DD b) { return a + (-b); }

inline DD operator*(DD a, DD b)
{
    DD p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

inline DD operator*(DD a, double b)
{
    DD p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}

inline DD operator/(DD a, DD b)
{
    const double q1 = a.hi / b.hi;
    DD r = a - b * q1;
    const double q2 = r.hi / b.hi;
    r = r - b * q2;
    const double q3 = r.hi / b.hi;
    return quickTwoSum(q1, q2) + DD{q3, 0.0};
}

inline DD ddSqrt(DD a)
{
    if (a.hi <= 0.0) return {};
    const double x = std::sqrt(a.hi);
    const DD r = a - twoProd(x, x);
    return quickTwoSum(x, r.hi / (2.0 * x));
}

/// The weighted, column-scaled design and target, reduced in place to R and Q^T target.
struct Work {
    int rows = 0, cols = 0;
    std::vector<DD> a;       // column by column
    std::vector<DD> y;       // the weighted target
    std::vector<int> perm;   // perm[k]: the original column now at position k
    std::vector<int> scale;  // column j (original) was multiplied by 2^-scale[j]
    DD* col(int j) { return a.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(rows); }
};

bool validInput(const DesignMatrix& d, std::span<const double> target, std::span<const double> weight)
{
    if (target.size() != static_cast<std::size_t>(d.rows()) || weight.size() != target.size()) return false;
    for (std::size_t i = 0; i < target.size(); ++i)
        if (!std::isfinite(target[i]) || !std::isfinite(weight[i]) || weight[i] < 0.0) return false;
    for (int j = 0; j < d.cols(); ++j)
        for (int i = 0; i < d.rows(); ++i)
            if (!std::isfinite(d(i, j))) return false;
    return true;
}

// Rows times the square roots of their weights; columns scaled by a power of two to a norm
// near 1, which is exact and keeps the pivot choice independent of the units of the unknowns.
Work weightedDesign(const DesignMatrix& d, std::span<const double> target, std::span<const double> weight)
{
    Work w;
    w.rows = d.rows();
    w.cols = d.cols();
    w.a.resize(static_cast<std::size_t>(w.rows) * static_cast<std::size_t>(w.cols));
    w.y.resize(static_cast<std::size_t>(w.rows));
    std::vector<DD> root(static_cast<std::size_t>(w.rows));
    for (int i = 0; i < w.rows; ++i) {
        root[i] = ddSqrt({weight[i], 0.0});
        w.y[i] = root[i] * target[i];
    }
    for (int j = 0; j < w.cols; ++j) {
        const double* in = d.column(j);
        DD* out = w.col(j);
        double norm2 = 0.0;
        for (int i = 0; i < w.rows; ++i) {
            out[i] = root[i] * in[i];
            norm2 += out[i].hi * out[i].hi;
        }
        int e = 0;
        if (norm2 > 0.0 && std::isfinite(norm2)) std::frexp(std::sqrt(norm2), &e);
        w.scale.push_back(e);
        for (int i = 0; i < w.rows; ++i) out[i] = {std::ldexp(out[i].hi, -e), std::ldexp(out[i].lo, -e)};
        w.perm.push_back(j);
    }
    return w;
}

// The column k.. with the largest norm over rows k.., found in double (only the choice depends
// on it); 0 in `norm2` when all of them are zero.
int pivotColumn(Work& w, int k, double& norm2)
{
    int best = k;
    norm2 = -1.0;
    for (int j = k; j < w.cols; ++j) {
        const DD* c = w.col(j);
        double s = 0.0;
        for (int i = k; i < w.rows; ++i) s += c[i].hi * c[i].hi;
        if (s > norm2) norm2 = s, best = j;
    }
    return best;
}

void swapColumns(Work& w, int j, int k)
{
    if (j == k) return;
    std::swap_ranges(w.col(j), w.col(j) + w.rows, w.col(k));
    std::swap(w.perm[j], w.perm[k]);
}

// Applies I - tau v v^T (v over rows k.., v[k] = 1) to x over rows k...
void reflect(const DD* v, DD tau, int k, int rows, DD* x)
{
    DD s = x[k];
    for (int i = k + 1; i < rows; ++i) s = s + v[i] * x[i];
    const DD t = tau * s;
    x[k] = x[k] - t;
    for (int i = k + 1; i < rows; ++i) x[i] = x[i] - t * v[i];
}

// One Householder step on column k: R[k][k] = alpha, the vector stored below it (v[k] = 1
// implied), then applied to the columns right of it and to the target.
void householderStep(Work& w, int k)
{
    DD* c = w.col(k);
    DD norm2 = c[k] * c[k];
    for (int i = k + 1; i < w.rows; ++i) norm2 = norm2 + c[i] * c[i];
    const DD norm = ddSqrt(norm2);
    const DD alpha = c[k].hi > 0.0 ? -norm : norm;
    const DD tau = (alpha - c[k]) / alpha;
    const DD scale = DD{1.0, 0.0} / (c[k] - alpha);
    for (int i = k + 1; i < w.rows; ++i) c[i] = c[i] * scale;
    c[k] = alpha;
    const DD saved = c[k];
    c[k] = {1.0, 0.0};
    for (int j = k + 1; j < w.cols; ++j) reflect(c, tau, k, w.rows, w.col(j));
    reflect(c, tau, k, w.rows, w.y.data());
    c[k] = saved;
}

// Back substitution on the leading rank x rank block of R; the unknowns beyond it stay 0.
std::vector<DD> backSubstitute(Work& w, int rank)
{
    std::vector<DD> z(static_cast<std::size_t>(w.cols));
    for (int k = rank - 1; k >= 0; --k) {
        DD s = w.y[k];
        for (int j = k + 1; j < rank; ++j) s = s - w.col(j)[k] * z[j];
        z[k] = s / w.col(k)[k];
    }
    return z;
}

}  // namespace

LeastSquaresSolution SolveWeightedLeastSquares(const DesignMatrix& a, std::span<const double> target,
                                               std::span<const double> weight)
{
    LeastSquaresSolution out;
    if (!validInput(a, target, weight)) return out;
    Work w = weightedDesign(a, target, weight);
    const int steps = std::min(w.rows, w.cols);
    int rank = 0;
    for (; rank < steps; ++rank) {
        double norm2 = 0.0;
        swapColumns(w, rank, pivotColumn(w, rank, norm2));
        if (!(norm2 > 0.0)) break;
        householderStep(w, rank);
    }
    const std::vector<DD> z = backSubstitute(w, rank);

    // The unknowns in their own units and order, and the model values from them.
    std::vector<DD> x(static_cast<std::size_t>(w.cols));
    for (int k = 0; k < w.cols; ++k) {
        const int j = w.perm[k];
        x[j] = {std::ldexp(z[k].hi, -w.scale[j]), std::ldexp(z[k].lo, -w.scale[j])};
    }
    out.x.resize(x.size());
    for (std::size_t j = 0; j < x.size(); ++j) out.x[j] = x[j].hi + x[j].lo;
    std::vector<DD> fitted(static_cast<std::size_t>(a.rows()));
    for (int j = 0; j < a.cols(); ++j) {
        const double* c = a.column(j);
        for (int i = 0; i < a.rows(); ++i) fitted[i] = fitted[i] + x[j] * c[i];
    }
    out.fitted.resize(fitted.size());
    for (std::size_t i = 0; i < fitted.size(); ++i) out.fitted[i] = fitted[i].hi + fitted[i].lo;
    out.rank = rank;
    out.status = rank == a.cols() ? LeastSquaresStatus::Solved : LeastSquaresStatus::RankDeficient;
    return out;
}

}  // namespace norvane
