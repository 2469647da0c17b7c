// Cholesky factorisation of a unit-diagonal scaled symmetric matrix, and its solve.
#include "solvers/ScaledCholesky.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "solvers/KernelPath.h"
#include "solvers/VectorLanes.h"

// Each product and each sum is rounded on its own, on every compiler and processor, so that
// every code path gives the same factor.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// The lower triangle stores column j at l + j n, rows j..n-1.
constexpr int Panel = 4;

// Rows from..n-1 of column j less columns k0..k0+W-1 times their entries in row j, subtracted
// one after the other in that order for each entry (the order of single right-looking steps),
// a vector of rows at a time.
template <class L, int W>
NORVANE_KK_INLINE void updateColumn(double* l, int n, int k0, int j, int from)
{
    using D = typename L::D;
    double* cj = l + static_cast<std::size_t>(j) * n;
    const double* c[W];
    double f[W];
    for (int q = 0; q < W; ++q) {
        c[q] = l + static_cast<std::size_t>(k0 + q) * n;
        f[q] = c[q][j];
    }
    int i = from;
    if constexpr (L::W > 1) {
        D fv[W], x, y;
        for (int q = 0; q < W; ++q) fv[q] = D{} + f[q];
        for (; i + L::W <= n; i += L::W) {
            lanes::load<L>(y, cj + i);
            for (int q = 0; q < W; ++q) {
                lanes::load<L>(x, c[q] + i);
                y -= x * fv[q];
            }
            lanes::store<L>(cj + i, y);
        }
    }
    for (; i < n; ++i) {
        double y = cj[i];
        for (int q = 0; q < W; ++q) y -= c[q][i] * f[q];
        cj[i] = y;
    }
}

// Columns k0 + Panel.. updated by the finished panel k0..k0+Panel-1.
template <class L>
NORVANE_KK_INLINE void updateTrailing(double* l, int n, int k0)
{
    for (int j = k0 + Panel; j < n; ++j) updateColumn<L, Panel>(l, n, k0, j, j);
}

// Columns k+1..end-1 (rows from their diagonal) updated by column k alone.
template <class L>
NORVANE_KK_INLINE void updateRange(double* l, int n, int k, int end)
{
    for (int j = k + 1; j < end; ++j) updateColumn<L, 1>(l, n, k, j, j);
}

struct Updates {
    void (*trailing)(double*, int, int);
    void (*range)(double*, int, int, int);
};

void trailingPortable(double* l, int n, int k0) { updateTrailing<lanes::Portable>(l, n, k0); }
void rangePortable(double* l, int n, int k, int end) { updateRange<lanes::Portable>(l, n, k, end); }

#if NORVANE_KK_HAVE_AVX2_PATH
NORVANE_KK_AVX2_TARGET void trailingAvx2(double* l, int n, int k0) { updateTrailing<lanes::Four>(l, n, k0); }
NORVANE_KK_AVX2_TARGET void rangeAvx2(double* l, int n, int k, int end) { updateRange<lanes::Four>(l, n, k, end); }
#endif

Updates chooseUpdates()
{
#if NORVANE_KK_HAVE_AVX2_PATH
    if (BestKernelPath() == KernelPath::Avx2) return {trailingAvx2, rangeAvx2};
#endif
    return {trailingPortable, rangePortable};
}

// Column k's diagonal becomes the root of its pivot, the entries below are divided by it.
bool finishColumn(double* l, int n, int k)
{
    double* ck = l + static_cast<std::size_t>(k) * n;
    if (!(ck[k] > 0.0)) return false;
    const double root = std::sqrt(ck[k]);
    ck[k] = root;
    const double inv = 1.0 / root;
    for (int i = k + 1; i < n; ++i) ck[i] *= inv;
    return true;
}

}  // namespace

ScaledCholesky::ScaledCholesky(const TFitMatrix& a, int n)
    : m_n(n), m_scale(static_cast<std::size_t>(n)), m_l(static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
{
    m_ok = factor(a);
}

bool ScaledCholesky::factor(const TFitMatrix& a)
{
    const int n = m_n;
    for (int i = 0; i < n; ++i) {
        const double aii = a[i + 1][i + 1];
        if (!(aii > 0.0) || !std::isfinite(aii)) return false;
        m_scale[i] = 1.0 / std::sqrt(aii);
    }
    double* l = m_l.data();
    for (int j = 0; j < n; ++j) {
        double* col = l + static_cast<std::size_t>(j) * n;
        for (int i = j; i < n; ++i) {
            col[i] = a[i + 1][j + 1] * m_scale[i] * m_scale[j];
            if (!std::isfinite(col[i])) return false;
        }
    }
    // Right-looking, a panel of columns at a time: the panel's columns one by one, then the
    // trailing columns by the whole panel in one pass over each, which reads and writes them a
    // quarter as often as single steps would, with the same operations on every entry.
    const Updates update = chooseUpdates();
    for (int k0 = 0; k0 < n; k0 += Panel) {
        const int end = std::min(k0 + Panel, n);
        for (int k = k0; k < end; ++k) {
            if (!finishColumn(l, n, k)) return false;
            update.range(l, n, k, end);
        }
        // A panel shorter than Panel is the last one, with no columns after it.
        if (end < n) update.trailing(l, n, k0);
    }
    return true;
}

void ScaledCholesky::solve(std::span<double> x) const
{
    assert(m_ok && x.size() >= static_cast<std::size_t>(m_n));
    const int n = m_n;
    for (int i = 0; i < n; ++i) x[i] *= m_scale[i];
    // L y = x, column by column; then L^T z = y, as dot products down the columns.
    for (int k = 0; k < n; ++k) {
        const double* ck = &m_l[static_cast<std::size_t>(k) * n];
        x[k] /= ck[k];
        for (int i = k + 1; i < n; ++i) x[i] -= ck[i] * x[k];
    }
    for (int k = n - 1; k >= 0; --k) {
        const double* ck = &m_l[static_cast<std::size_t>(k) * n];
        double s = x[k];
        for (int i = k + 1; i < n; ++i) s -= ck[i] * x[i];
        x[k] = s / ck[k];
    }
    for (int i = 0; i < n; ++i) x[i] *= m_scale[i];
}

}  // namespace norvane
