// The small Cholesky factorisation and its solves as column operations, a vector of rows at a time.
#include "solvers/CholeskyKernels.h"

#include <cmath>
#include <cstddef>

#include "solvers/VectorLanes.h"

// Each product and each sum is rounded on its own, so that the paths agree bit for bit.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// y[i] -= s x[i] for i < count.
template <class L>
NORVANE_KK_INLINE void takeAway(double* y, const double* x, double s, int count)
{
    // `i` carries over from the vector loop to the scalar one: with seven rows and four lanes,
    // rows 0 to 3 go as one vector and rows 4 to 6 singly.
    int i = 0;
    if constexpr (L::W > 1) {
        typename L::D yv, xv;
        for (; i + L::W <= count; i += L::W) {
            lanes::load<L>(yv, y + i);
            lanes::load<L>(xv, x + i);
            yv -= s * xv;
            lanes::store<L>(y + i, yv);
        }
    }
    for (; i < count; ++i) y[i] -= s * x[i];
}

// For the matrix with rows (4, 2) and (2, 5), column 0 becomes (2, 1); the diagonal of column 1 is
// then 5 - 1 * 1 = 4, and its root 2 completes the factor.
template <class L>
NORVANE_KK_INLINE bool factor(double* a, int n, int ld)
{
    const auto stride = static_cast<std::size_t>(ld);
    for (int j = 0; j < n; ++j) {
        double* col = a + stride * j;
        // Starting at row j keeps the strict upper triangle untouched. The columns k < j are
        // already final, so their row j holds the multiplier.
        for (int k = 0; k < j; ++k) takeAway<L>(col + j, a + stride * k + j, a[stride * k + j], n - j);
        // The negated comparison also catches a NaN, which `col[j] <= 0.0` would let through to
        // the root.
        if (!(col[j] > 0.0)) return false;
        const double root = std::sqrt(col[j]);
        col[j] = root;
        for (int i = j + 1; i < n; ++i) col[i] /= root;
    }
    return true;
}

// Solves with L downwards, then with its transpose upwards. With the factor columns (2, 1) and (0,
// 2), the 1 mirrored above the diagonal, y = (4, 6) becomes (2, 2) and then (0.5, 1).
template <class L>
NORVANE_KK_INLINE void solve(const double* a, int n, int ld, double* y)
{
    const auto stride = static_cast<std::size_t>(ld);
    for (int j = 0; j < n; ++j) {
        const double* col = a + stride * j;
        y[j] /= col[j];
        takeAway<L>(y + j + 1, col + j + 1, y[j], n - j - 1);
    }
    for (int j = n - 1; j >= 0; --j) {
        const double* col = a + stride * j;
        y[j] /= col[j];
        // Column j above the diagonal holds row j of L, so this pass also runs through adjacent
        // memory; without the mirrored copy it would read unrelated values.
        takeAway<L>(y, col, y[j], j);
    }
}

bool factorPortable(double* a, int n, int ld)
{
    return factor<lanes::Portable>(a, n, ld);
}

void solvePortable(const double* a, int n, int ld, double* y)
{
    solve<lanes::Portable>(a, n, ld, y);
}

#if NORVANE_KK_HAVE_AVX2_PATH
NORVANE_KK_AVX2_TARGET bool factorAvx2(double* a, int n, int ld)
{
    return factor<lanes::Four>(a, n, ld);
}

NORVANE_KK_AVX2_TARGET void solveAvx2(const double* a, int n, int ld, double* y)
{
    solve<lanes::Four>(a, n, ld, y);
}
#endif

#if NORVANE_KK_HAVE_AVX512_PATH
NORVANE_KK_AVX512_TARGET bool factorAvx512(double* a, int n, int ld)
{
    return factor<lanes::Eight>(a, n, ld);
}

NORVANE_KK_AVX512_TARGET void solveAvx512(const double* a, int n, int ld, double* y)
{
    solve<lanes::Eight>(a, n, ld, y);
}
#endif

}  // namespace

// A requested path that is not compiled in or not available falls through to the portable one; an
// unavailable Avx512 does not try Avx2.
bool FactorCholesky(double* a, int n, int ld, KernelPath path)
{
#if NORVANE_KK_HAVE_AVX512_PATH
    if (path == KernelPath::Avx512 && KernelPathAvailable(path)) return factorAvx512(a, n, ld);
#endif
#if NORVANE_KK_HAVE_AVX2_PATH
    if (path == KernelPath::Avx2 && KernelPathAvailable(path)) return factorAvx2(a, n, ld);
#else
    (void)path;
#endif
    return factorPortable(a, n, ld);
}

void SolveCholesky(const double* a, int n, int ld, double* y, KernelPath path)
{
#if NORVANE_KK_HAVE_AVX512_PATH
    if (path == KernelPath::Avx512 && KernelPathAvailable(path)) return solveAvx512(a, n, ld, y);
#endif
#if NORVANE_KK_HAVE_AVX2_PATH
    if (path == KernelPath::Avx2 && KernelPathAvailable(path)) return solveAvx2(a, n, ld, y);
#else
    (void)path;
#endif
    solvePortable(a, n, ld, y);
}

}  // namespace norvane
