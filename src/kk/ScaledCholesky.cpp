// Cholesky factorisation of a unit-diagonal scaled symmetric matrix, and its solve.
#include "kk/ScaledCholesky.h"

#include <cassert>
#include <cmath>

#include "kk/KernelPath.h"
#include "kk/VectorLanes.h"

// Each product and each sum is rounded on its own, on every compiler and processor, so that
// every code path gives the same factor.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// Columns k+1.. of the lower triangle (column j at l + j n, rows j..n-1) less column k times
// its entry in row j: the right-looking update of one step, a vector of rows at a time.
template <class L>
NORVANE_KK_INLINE void updateTrailing(double* l, int n, int k)
{
    using D = typename L::D;
    const double* ck = l + static_cast<std::size_t>(k) * n;
    for (int j = k + 1; j < n; ++j) {
        double* cj = l + static_cast<std::size_t>(j) * n;
        const double ljk = ck[j];
        int i = j;
        if constexpr (L::W > 1) {
            const D f = D{} + ljk;
            D x, y;
            for (; i + L::W <= n; i += L::W) {
                lanes::load<L>(x, ck + i);
                lanes::load<L>(y, cj + i);
                y -= x * f;
                lanes::store<L>(cj + i, y);
            }
        }
        for (; i < n; ++i) cj[i] -= ck[i] * ljk;
    }
}

void updatePortable(double* l, int n, int k) { updateTrailing<lanes::Portable>(l, n, k); }

#if NORVANE_KK_HAVE_AVX2_PATH
NORVANE_KK_AVX2_TARGET void updateAvx2(double* l, int n, int k) { updateTrailing<lanes::Four>(l, n, k); }
#endif

}  // namespace

ScaledCholesky::ScaledCholesky(const TFitMatrix& a, int n)
    : m_n(n), m_scale(static_cast<std::size_t>(n)), m_l(static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
{
    m_ok = factor(a);
}

bool ScaledCholesky::factor(const TFitMatrix& a)
{
    const int n = m_n;
    auto update = updatePortable;
#if NORVANE_KK_HAVE_AVX2_PATH
    if (BestKernelPath() == KernelPath::Avx2) update = updateAvx2;
#endif
    for (int i = 0; i < n; ++i) {
        const double aii = a[i + 1][i + 1];
        if (!(aii > 0.0) || !std::isfinite(aii)) return false;
        m_scale[i] = 1.0 / std::sqrt(aii);
    }
    // Column j of the lower triangle at m_l[j * n + i], i >= j: the updates below then run along
    // contiguous memory and do not depend on one another, which keeps the processor busy.
    for (int j = 0; j < n; ++j) {
        double* col = &m_l[static_cast<std::size_t>(j) * n];
        for (int i = j; i < n; ++i) {
            col[i] = a[i + 1][j + 1] * m_scale[i] * m_scale[j];
            if (!std::isfinite(col[i])) return false;
        }
    }
    for (int k = 0; k < n; ++k) {
        double* ck = &m_l[static_cast<std::size_t>(k) * n];
        if (!(ck[k] > 0.0)) return false;
        const double root = std::sqrt(ck[k]);
        ck[k] = root;
        const double inv = 1.0 / root;
        for (int i = k + 1; i < n; ++i) ck[i] *= inv;
        update(m_l.data(), n, k);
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
