// Householder QR with column pivoting in double-double arithmetic, and the weighted
// least-squares solve built on it.
#include "solvers/DoubleDoubleQR.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "solvers/KernelPath.h"
#include "solvers/VectorLanes.h"

// The error-free transformations below rely on every product and sum being rounded on its own:
// GCC does not fuse them in ISO C++ mode, Clang is told so here.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// ----- Double-double arithmetic, on doubles or on vectors of them (each lane alike) -----
// Vectors are passed by reference, as everywhere in the kernels (see VectorLanes.h).

/// An unevaluated sum hi + lo with |lo| <= half an ulp of hi: about 106 significant bits.
template <class D>
struct DDT {
    D hi, lo;
};
using DD = DDT<double>;

template <class D>
NORVANE_KK_INLINE DDT<D> quickTwoSum(const D& a, const D& b)
{
    const D s = a + b;
    return {s, b - (s - a)};
}

template <class D>
NORVANE_KK_INLINE DDT<D> twoSum(const D& a, const D& b)
{
    const D s = a + b;
    const D bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's product: exact, without a fused multiply-add, so the bits are the same everywhere.
template <class D>
NORVANE_KK_INLINE DDT<D> twoProd(const D& a, const D& b)
{
    constexpr double Splitter = 134217729.0;  // 2^27 + 1
    const D p = a * b;
    const D ca = Splitter * a, cb = Splitter * b;
    const D ah = ca - (ca - a), al = a - ah;
    const D bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

template <class D>
NORVANE_KK_INLINE DDT<D> add(const DDT<D>& a, const DDT<D>& b)
{
    DDT<D> s = twoSum(a.hi, b.hi);
    const DDT<D> t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

template <class D>
NORVANE_KK_INLINE DDT<D> mul(const DDT<D>& a, const DDT<D>& b)
{
    DDT<D> p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

template <class D>
NORVANE_KK_INLINE DDT<D> mul(const DDT<D>& a, const D& b)
{
    DDT<D> p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}

DD neg(DD a)
{
    return {-a.hi, -a.lo};
}
DD sub(DD a, DD b)
{
    return add(a, neg(b));
}

DD div(DD a, DD b)
{
    const double q1 = a.hi / b.hi;
    DD r = sub(a, mul(b, q1));
    const double q2 = r.hi / b.hi;
    r = sub(r, mul(b, q2));
    const double q3 = r.hi / b.hi;
    return add(quickTwoSum(q1, q2), DD{q3, 0.0});
}

DD ddSqrt(DD a)
{
    if (a.hi <= 0.0) return {0.0, 0.0};
    const double x = std::sqrt(a.hi);
    const DD r = sub(a, twoProd(x, x));
    return quickTwoSum(x, r.hi / (2.0 * x));
}

// ----- Kernels over a column's rows, stored as separate arrays of high and low parts -----

/// A column (or the target) of the reduction: element i is hi[i] + lo[i].
struct Column {
    double* hi;
    double* lo;
    DD at(int i) const { return {hi[i], lo[i]}; }
    void set(int i, DD v) const { hi[i] = v.hi, lo[i] = v.lo; }
};

template <class L>
NORVANE_KK_INLINE DDT<typename L::D> loadDD(const Column& c, int i)
{
    DDT<typename L::D> v;
    lanes::load<L>(v.hi, c.hi + i);
    lanes::load<L>(v.lo, c.lo + i);
    return v;
}

template <class L>
NORVANE_KK_INLINE void storeDD(const Column& c, int i, const DDT<typename L::D>& v)
{
    lanes::store<L>(c.hi + i, v.hi);
    lanes::store<L>(c.lo + i, v.lo);
}

// The products of rows from..to-1 summed in four interleaved partial sums (row i into sum
// i - from mod 4), added up as (s0 + s1) + (s2 + s3): the same order on every path.
template <class L>
NORVANE_KK_INLINE DD dotRows(const Column& a, const Column& b, int from, int to)
{
    using D = typename L::D;
    constexpr int Groups = 4 / L::W;
    DDT<D> acc[Groups];
    for (auto& g : acc) g = {D{} + 0.0, D{} + 0.0};
    int i = from;
    for (; i + 4 <= to; i += 4)
        for (int g = 0; g < Groups; ++g)
            acc[g] = add(acc[g], mul(loadDD<L>(a, i + g * L::W), loadDD<L>(b, i + g * L::W)));
    DD part[4];
    for (int g = 0; g < Groups; ++g)
        for (int q = 0; q < L::W; ++q) part[g * L::W + q] = {lanes::lane(acc[g].hi, q), lanes::lane(acc[g].lo, q)};
    for (int q = 0; i < to; ++i, ++q) part[q] = add(part[q], mul(a.at(i), b.at(i)));
    return add(add(part[0], part[1]), add(part[2], part[3]));
}

// x[i] -= t v[i] for rows from..to-1.
template <class L>
NORVANE_KK_INLINE void subtractScaled(const Column& x, const Column& v, DD t, int from, int to)
{
    using D = typename L::D;
    const DDT<D> tv = {D{} + t.hi, D{} + t.lo};
    int i = from;
    for (; i + L::W <= to; i += L::W) {
        const DDT<D> p = mul(tv, loadDD<L>(v, i));
        storeDD<L>(x, i, add(loadDD<L>(x, i), DDT<D>{-p.hi, -p.lo}));
    }
    for (; i < to; ++i) x.set(i, sub(x.at(i), mul(t, v.at(i))));
}

// x[i] *= t for rows from..to-1.
template <class L>
NORVANE_KK_INLINE void scaleRows(const Column& x, DD t, int from, int to)
{
    using D = typename L::D;
    const DDT<D> tv = {D{} + t.hi, D{} + t.lo};
    int i = from;
    for (; i + L::W <= to; i += L::W) storeDD<L>(x, i, mul(loadDD<L>(x, i), tv));
    for (; i < to; ++i) x.set(i, mul(x.at(i), t));
}

/// The kernels of one code path.
struct Kernels {
    DD (*dot)(const Column&, const Column&, int, int);
    void (*subtractScaled)(const Column&, const Column&, DD, int, int);
    void (*scale)(const Column&, DD, int, int);
};

DD dotPortable(const Column& a, const Column& b, int f, int t)
{
    return dotRows<lanes::Portable>(a, b, f, t);
}
void subPortable(const Column& x, const Column& v, DD s, int f, int t)
{
    subtractScaled<lanes::Portable>(x, v, s, f, t);
}
void scalePortable(const Column& x, DD s, int f, int t)
{
    scaleRows<lanes::Portable>(x, s, f, t);
}

#if NORVANE_KK_HAVE_AVX2_PATH
NORVANE_KK_AVX2_TARGET DD dotAvx2(const Column& a, const Column& b, int f, int t)
{
    return dotRows<lanes::Four>(a, b, f, t);
}
NORVANE_KK_AVX2_TARGET void subAvx2(const Column& x, const Column& v, DD s, int f, int t)
{
    subtractScaled<lanes::Four>(x, v, s, f, t);
}
NORVANE_KK_AVX2_TARGET void scaleAvx2(const Column& x, DD s, int f, int t)
{
    scaleRows<lanes::Four>(x, s, f, t);
}
#endif

Kernels kernelsFor(KernelPath path)
{
#if NORVANE_KK_HAVE_AVX2_PATH
    if (path == KernelPath::Avx2 && KernelPathAvailable(path)) return {dotAvx2, subAvx2, scaleAvx2};
#else
    (void)path;
#endif
    return {dotPortable, subPortable, scalePortable};
}

// ----- The reduction -----

/// The weighted, column-scaled design and target, reduced in place to R and Q^T target.
struct Work {
    int rows = 0, cols = 0;
    std::vector<double> hi, lo;  // column by column; the target is column `cols`
    std::vector<int> perm;       // perm[k]: the original column now at position k
    std::vector<int> scale;      // column j (original) was multiplied by 2^-scale[j]
    Kernels k{};
    Column col(int j)
    {
        const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(rows);
        return {hi.data() + at, lo.data() + at};
    }
    Column target() { return col(cols); }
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
Work weightedDesign(const DesignMatrix& d, std::span<const double> target, std::span<const double> weight,
                    KernelPath path)
{
    Work w;
    w.k = kernelsFor(path);
    w.rows = d.rows();
    w.cols = d.cols();
    const std::size_t size = static_cast<std::size_t>(w.rows) * static_cast<std::size_t>(w.cols + 1);
    w.hi.resize(size);
    w.lo.resize(size);
    std::vector<DD> root(static_cast<std::size_t>(w.rows));
    for (int i = 0; i < w.rows; ++i) {
        root[i] = ddSqrt({weight[i], 0.0});
        w.target().set(i, mul(root[i], target[i]));
    }
    for (int j = 0; j < w.cols; ++j) {
        const double* in = d.column(j);
        const Column out = w.col(j);
        double norm2 = 0.0;
        for (int i = 0; i < w.rows; ++i) {
            out.set(i, mul(root[i], in[i]));
            norm2 += out.hi[i] * out.hi[i];
        }
        int e = 0;
        if (norm2 > 0.0 && std::isfinite(norm2)) std::frexp(std::sqrt(norm2), &e);
        w.scale.push_back(e);
        for (int i = 0; i < w.rows; ++i) out.set(i, {std::ldexp(out.hi[i], -e), std::ldexp(out.lo[i], -e)});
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
        const double* c = w.col(j).hi;
        double s = 0.0;
        for (int i = k; i < w.rows; ++i) s += c[i] * c[i];
        if (s > norm2) norm2 = s, best = j;
    }
    return best;
}

void swapColumns(Work& w, int j, int k)
{
    if (j == k) return;
    const Column a = w.col(j), b = w.col(k);
    std::swap_ranges(a.hi, a.hi + w.rows, b.hi);
    std::swap_ranges(a.lo, a.lo + w.rows, b.lo);
    std::swap(w.perm[j], w.perm[k]);
}

// One Householder step on column k: R[k][k] = alpha, the vector stored below it (v[k] = 1
// implied), then applied (I - tau v v^T) to the columns right of it and to the target.
void householderStep(Work& w, int k)
{
    const Column c = w.col(k);
    const DD ck = c.at(k);
    const DD norm = ddSqrt(w.k.dot(c, c, k, w.rows));
    const DD alpha = ck.hi > 0.0 ? neg(norm) : norm;
    const DD tau = div(sub(alpha, ck), alpha);
    w.k.scale(c, div(DD{1.0, 0.0}, sub(ck, alpha)), k + 1, w.rows);
    c.set(k, {1.0, 0.0});
    for (int j = k + 1; j <= w.cols; ++j) {
        const Column x = w.col(j);
        w.k.subtractScaled(x, c, mul(tau, w.k.dot(c, x, k, w.rows)), k, w.rows);
    }
    c.set(k, alpha);
}

// Back substitution on the leading rank x rank block of R; the unknowns beyond it stay 0.
std::vector<DD> backSubstitute(Work& w, int rank)
{
    std::vector<DD> z(static_cast<std::size_t>(w.cols), DD{0.0, 0.0});
    for (int k = rank - 1; k >= 0; --k) {
        DD s = w.target().at(k);
        for (int j = k + 1; j < rank; ++j) s = sub(s, mul(w.col(j).at(k), z[j]));
        z[k] = div(s, w.col(k).at(k));
    }
    return z;
}

}  // namespace

DoubleDoubleSolution SolveWeightedLeastSquares(const DesignMatrix& a, std::span<const double> target,
                                               std::span<const double> weight)
{
    return SolveWeightedLeastSquares(a, target, weight, BestKernelPath());
}

DoubleDoubleSolution SolveWeightedLeastSquares(const DesignMatrix& a, std::span<const double> target,
                                               std::span<const double> weight, KernelPath path)
{
    DoubleDoubleSolution out;
    if (!validInput(a, target, weight)) return out;
    Work w = weightedDesign(a, target, weight, path);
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
    std::vector<DD> fitted(static_cast<std::size_t>(a.rows()), DD{0.0, 0.0});
    for (int j = 0; j < a.cols(); ++j) {
        const double* c = a.column(j);
        for (int i = 0; i < a.rows(); ++i) fitted[i] = add(fitted[i], mul(x[j], c[i]));
    }
    out.fitted.resize(fitted.size());
    for (std::size_t i = 0; i < fitted.size(); ++i) out.fitted[i] = fitted[i].hi + fitted[i].lo;
    out.rank = rank;
    out.status = rank == a.cols() ? DoubleDoubleStatus::Solved : DoubleDoubleStatus::RankDeficient;
    return out;
}

}  // namespace norvane
