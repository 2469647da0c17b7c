// The design's products with vectors, several columns or rows at a time in vector registers.
#include "solvers/DesignProducts.h"

#include <cstddef>

#include "solvers/VectorLanes.h"

// Each product and each sum is rounded on its own, so that the paths agree bit for bit.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// Rows of y kept in registers at once: eight vectors, whose sums run side by side.
template <class L>
NORVANE_KK_INLINE void addTimes(const double* a, int rows, int cols, const double* x, double* y)
{
    using D = typename L::D;
    constexpr int Vectors = 8;
    // With four lanes a chunk is 32 rows, so 45 rows split into one chunk, three single vectors
    // (rows 32 to 43) and the scalar row 44.
    constexpr int Chunk = Vectors * L::W;
    const auto stride = static_cast<std::size_t>(rows);
    int i = 0;
    for (; i + Chunk <= rows; i += Chunk) {
        D sum[Vectors], c;
        // The sums start from the present y, so the product is added to it; with no columns y is
        // stored back unchanged.
        for (int v = 0; v < Vectors; ++v) lanes::load<L>(sum[v], y + i + v * L::W);
        // Every row takes its columns in the order 0, 1, 2 and so on, here and in the two loops
        // below. Its rounding therefore does not depend on which loop handles it, and changing the
        // order in one loop would break the agreement between the paths.
        for (int j = 0; j < cols; ++j) {
            const double* col = a + stride * j + i;
            const double xj = x[j];
            for (int v = 0; v < Vectors; ++v) lanes::load<L>(c, col + v * L::W), sum[v] += c * xj;
        }
        for (int v = 0; v < Vectors; ++v) lanes::store<L>(y + i + v * L::W, sum[v]);
    }
    for (; i + L::W <= rows; i += L::W) {
        D sum, c;
        lanes::load<L>(sum, y + i);
        for (int j = 0; j < cols; ++j) lanes::load<L>(c, a + stride * j + i), sum += c * x[j];
        lanes::store<L>(y + i, sum);
    }
    for (; i < rows; ++i) {
        double s = y[i];
        for (int j = 0; j < cols; ++j) s += a[stride * j + i] * x[j];
        y[i] = s;
    }
}

// The eight parts of one column's sum over its first `whole` rows (a multiple of eight), joined.
// L::W of the parts sit in one vector; Parts vectors hold all eight.
template <class L>
NORVANE_KK_INLINE double joinParts(const typename L::D (&part)[8 / L::W])
{
    // Entry p[k] is the sum over the rows whose index leaves remainder k on division by eight,
    // whatever the vector width: with four lanes, lane 2 of vector 1 is p[6].
    double p[8];
    for (int v = 0; v < 8 / L::W; ++v)
        for (int q = 0; q < L::W; ++q) p[v * L::W + q] = lanes::lane(part[v], q);
    // The grouping is part of the result, since floating-point addition is not associative;
    // another order could change the last bits.
    return ((p[0] + p[4]) + (p[2] + p[6])) + ((p[1] + p[5]) + (p[3] + p[7]));
}

// Four columns at a time, their sums side by side.
template <class L>
NORVANE_KK_INLINE void transposeTimes(const double* a, int rows, int cols, const double* w, double* g)
{
    using D = typename L::D;
    // The lane count has to divide eight: four lanes need two vectors per column, eight lanes need
    // one.
    constexpr int Parts = 8 / L::W;
    const auto stride = static_cast<std::size_t>(rows);
    // For 21 rows this is 16, leaving five to the tail; below eight rows it is 0 and the tail does
    // all the work from a zero sum.
    const int whole = rows / 8 * 8;
    int j = 0;
    // Adds the leftover rows one by one after the eight parts are joined, in the same order for
    // each width, and overwrites g[col] instead of adding to it.
    auto tail = [&](int col, double sum) {
        for (int i = whole; i < rows; ++i) sum += a[stride * col + i] * w[i];
        g[col] = sum;
    };
    for (; j + 4 <= cols; j += 4) {
        D part[4][Parts] = {};
        D c, wv;
        for (int i = 0; i < whole; i += 8) {
            // Each vector of w is loaded once and serves all four columns.
            for (int v = 0; v < Parts; ++v) {
                lanes::load<L>(wv, w + i + v * L::W);
                for (int k = 0; k < 4; ++k)
                    lanes::load<L>(c, a + stride * (j + k) + i + v * L::W), part[k][v] += c * wv;
            }
        }
        for (int k = 0; k < 4; ++k) tail(j + k, joinParts<L>(part[k]));
    }
    // The up to three columns left over go through the same sums as the groups of four, so a
    // column's result does not depend on its position: of six columns, 4 and 5 end up here.
    for (; j < cols; ++j) {
        D part[Parts] = {};
        D c, wv;
        for (int i = 0; i < whole; i += 8) {
            for (int v = 0; v < Parts; ++v) {
                lanes::load<L>(wv, w + i + v * L::W);
                lanes::load<L>(c, a + stride * j + i + v * L::W), part[v] += c * wv;
            }
        }
        tail(j, joinParts<L>(part));
    }
}

void addTimesPortable(const double* a, int rows, int cols, const double* x, double* y)
{
    addTimes<lanes::Portable>(a, rows, cols, x, y);
}

void transposeTimesPortable(const double* a, int rows, int cols, const double* w, double* g)
{
    transposeTimes<lanes::Portable>(a, rows, cols, w, g);
}

#if NORVANE_KK_HAVE_AVX2_PATH
NORVANE_KK_AVX2_TARGET void addTimesAvx2(const double* a, int rows, int cols, const double* x, double* y)
{
    addTimes<lanes::Four>(a, rows, cols, x, y);
}

NORVANE_KK_AVX2_TARGET void transposeTimesAvx2(const double* a, int rows, int cols, const double* w, double* g)
{
    transposeTimes<lanes::Four>(a, rows, cols, w, g);
}
#endif

#if NORVANE_KK_HAVE_AVX512_PATH
NORVANE_KK_AVX512_TARGET void addTimesAvx512(const double* a, int rows, int cols, const double* x, double* y)
{
    addTimes<lanes::Eight>(a, rows, cols, x, y);
}

NORVANE_KK_AVX512_TARGET void transposeTimesAvx512(const double* a, int rows, int cols, const double* w, double* g)
{
    transposeTimes<lanes::Eight>(a, rows, cols, w, g);
}
#endif

}  // namespace

// Adds a times x to y, with a stored column after column without gaps, so the column stride is
// `rows`. y must not overlap a or x: finished rows are stored before the later ones read a and x
// again.
void AddDesignTimes(const double* a, int rows, int cols, const double* x, double* y, KernelPath path)
{
#if NORVANE_KK_HAVE_AVX512_PATH
    if (path == KernelPath::Avx512 && KernelPathAvailable(path)) return addTimesAvx512(a, rows, cols, x, y);
#endif
#if NORVANE_KK_HAVE_AVX2_PATH
    if (path == KernelPath::Avx2 && KernelPathAvailable(path)) return addTimesAvx2(a, rows, cols, x, y);
#else
    (void)path;
#endif
    addTimesPortable(a, rows, cols, x, y);
}

// Sets g[j] to the product of column j with w, for `cols` entries, each 0 when there are no rows.
// g must not overlap a or w, which are still read after the first entries are written.
void DesignTransposeTimes(const double* a, int rows, int cols, const double* w, double* g, KernelPath path)
{
#if NORVANE_KK_HAVE_AVX512_PATH
    if (path == KernelPath::Avx512 && KernelPathAvailable(path)) return transposeTimesAvx512(a, rows, cols, w, g);
#endif
#if NORVANE_KK_HAVE_AVX2_PATH
    if (path == KernelPath::Avx2 && KernelPathAvailable(path)) return transposeTimesAvx2(a, rows, cols, w, g);
#else
    (void)path;
#endif
    transposeTimesPortable(a, rows, cols, w, g);
}

}  // namespace norvane
