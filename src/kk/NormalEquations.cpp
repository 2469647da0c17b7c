// Time constants and normal equations of the KK fit, accumulated block by block of points.
#include "kk/NormalEquations.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "solvers/VectorLanes.h"

// Each product and each sum is rounded on its own, on every compiler and processor: GCC does
// not fuse them in ISO C++ mode, Clang is told so here.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// Points are turned into term values a few at a time, so that the values of one block stay in
// the first-level cache while every tile of the matrix sweeps over them. The portable path works
// on tiles of 4 x 4 entries in pairs, the AVX2 path on tiles of 4 rows x 8 columns in fours.
constexpr int BlockPoints = 8;
constexpr int TileSize = 4;
constexpr int WideTileCols = 8;

/// Per point of a block: the real and imaginary parts u, v of every term, the same times the
/// point's weights, and the point's targets.
struct TermBlock {
    alignas(64) double u[BlockPoints][MaxFitParams];
    alignas(64) double v[BlockPoints][MaxFitParams];
    alignas(64) double wu[BlockPoints][MaxFitParams];
    alignas(64) double wv[BlockPoints][MaxFitParams];
    // The weighted values once more, each twice in a row, to be loaded as a pair (the portable
    // path: SSE2 has no load that repeats one double).
    alignas(64) double wuPairs[BlockPoints][MaxFitParams][2];
    alignas(64) double wvPairs[BlockPoints][MaxFitParams][2];
    double targetRe[BlockPoints];
    double targetIm[BlockPoints];
};

// The terms' values at point p, into row `row` of the block, zero from m + 3 up to `padded`.
NORVANE_KK_INLINE void fillTerms(KKModel model, const DataView& s, int p, const double* tau, int m, int padded,
                                 TermBlock& blk, int row)
{
    const double f = s.FreqData[p];
    double* u = blk.u[row];
    double* v = blk.v[row];
    if (model == KKModel::Impedance) {
        for (int k = 0; k < m; ++k) RcTerm<KKModel::Impedance>(f * tau[k], 1.0, u[k], v[k]);
    } else {
        for (int k = 0; k < m; ++k) RcTerm<KKModel::Admittance>(f * tau[k], 1.0, u[k], v[k]);
    }
    u[m] = ResistiveTerm(1.0), v[m] = 0.0;
    u[m + 1] = 0.0, v[m + 1] = CapacitiveTerm(model, f, 1.0);
    u[m + 2] = 0.0, v[m + 2] = InductiveTerm(model, f, 1.0);
    for (int k = m + 3; k < padded; ++k) u[k] = v[k] = 0.0;

    const KKPointWeights w = KKWeightsAt(model, s, p);
    for (int k = 0; k < padded; ++k) {
        blk.wu[row][k] = w.wRe * u[k];
        blk.wv[row][k] = w.wIm * v[k];
    }
    blk.targetRe[row] = w.targetRe;
    blk.targetIm[row] = w.targetIm;
}

// The block's RC terms at its `points` points kept for the points from index `point` (from 0)
// of the `count` points of the selection on, in the design's columns: column by column, so that
// each column's values of the block are written one after the other.
NORVANE_KK_INLINE void keepTerms(const TermBlock& blk, int points, int m, double* terms, int point, int count)
{
    if (terms == nullptr) return;
    const std::size_t rows = 2 * static_cast<std::size_t>(count);
    for (int k = 0; k < m; ++k) {
        double* re = terms + rows * static_cast<std::size_t>(k) + point;
        double* im = re + count;
        for (int r = 0; r < points; ++r) re[r] = blk.u[r][k], im[r] = blk.v[r][k];
    }
}

void fillPairs(TermBlock& blk, int row, int padded)
{
    for (int k = 0; k < padded; ++k) {
        blk.wuPairs[row][k][0] = blk.wuPairs[row][k][1] = blk.wu[row][k];
        blk.wvPairs[row][k][0] = blk.wvPairs[row][k][1] = blk.wv[row][k];
    }
}

#if NORVANE_KK_VECTOR_EXTENSIONS
// One 4 x 4 tile of the matrix, rows i0.., columns j0.. (0-based), over the block's points.
// Each entry adds its points in order, (wu * u + wv * v) at a time, as the plain loop would.
void accumulateTile(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    using L = lanes::Two;
    using Pair = L::D;
    Pair lo[TileSize], hi[TileSize];
    for (int r = 0; r < TileSize; ++r) {
        const double* row = a[i0 + r + 1].data() + j0;
        lanes::load<L>(lo[r], row);
        lanes::load<L>(hi[r], row + 2);
    }
    Pair u0, u1, v0, v1, wu, wv;
    for (int p = 0; p < count; ++p) {
        lanes::load<L>(u0, &blk.u[p][j0]), lanes::load<L>(u1, &blk.u[p][j0 + 2]);
        lanes::load<L>(v0, &blk.v[p][j0]), lanes::load<L>(v1, &blk.v[p][j0 + 2]);
        for (int r = 0; r < TileSize; ++r) {
            lanes::load<L>(wu, blk.wuPairs[p][i0 + r]);
            lanes::load<L>(wv, blk.wvPairs[p][i0 + r]);
            lo[r] += wu * u0 + wv * v0;
            hi[r] += wu * u1 + wv * v1;
        }
    }
    for (int r = 0; r < TileSize; ++r) {
        double* row = a[i0 + r + 1].data() + j0;
        lanes::store<L>(row, lo[r]);
        lanes::store<L>(row + 2, hi[r]);
    }
}
#else
// One 4 x 4 tile of the matrix, rows i0.., columns j0.. (0-based), over the block's points.
void accumulateTile(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    double acc[TileSize][TileSize];
    for (int r = 0; r < TileSize; ++r)
        for (int c = 0; c < TileSize; ++c) acc[r][c] = a[i0 + r + 1][j0 + c + 1];
    for (int p = 0; p < count; ++p) {
        const double* u = &blk.u[p][j0];
        const double* v = &blk.v[p][j0];
        for (int r = 0; r < TileSize; ++r) {
            const double wu = blk.wu[p][i0 + r];
            const double wv = blk.wv[p][i0 + r];
            for (int c = 0; c < TileSize; ++c) acc[r][c] += wu * u[c] + wv * v[c];
        }
    }
    for (int r = 0; r < TileSize; ++r)
        for (int c = 0; c < TileSize; ++c) a[i0 + r + 1][j0 + c + 1] = acc[r][c];
}
#endif

// b[k] += wu[k] * t' + wv[k] * t'' for every point of the block in turn.
template <class L>
NORVANE_KK_INLINE void accumulateRightSide(TFitVector& b, const TermBlock& blk, int count, int padded)
{
    using D = typename L::D;
    double* bb = b.data();
    D acc, wu, wv;
    for (int k = 0; k < padded; k += L::W) {
        lanes::load<L>(acc, bb + k);
        for (int p = 0; p < count; ++p) {
            lanes::load<L>(wu, &blk.wu[p][k]);
            lanes::load<L>(wv, &blk.wv[p][k]);
            acc += wu * blk.targetRe[p] + wv * blk.targetIm[p];
        }
        lanes::store<L>(bb + k, acc);
    }
}

void accumulateBlock(TFitMatrix& a, TFitVector& b, const TermBlock& blk, int count, int padded)
{
    for (int i0 = 0; i0 < padded; i0 += TileSize)
        for (int j0 = i0; j0 < padded; j0 += TileSize) accumulateTile(a, i0, j0, blk, count);
    accumulateRightSide<lanes::Portable>(b, blk, count, padded);
}

void accumulatePortable(KKModel model, const DataView& s, int first, int last, const TFitVector& tau, int m,
                        TFitMatrix& a, TFitVector& b, double* terms)
{
    const int padded = (m + 3 + TileSize - 1) / TileSize * TileSize;
    TermBlock blk;
    for (int p0 = first; p0 <= last; p0 += BlockPoints) {
        const int count = std::min(BlockPoints, last - p0 + 1);
        for (int r = 0; r < count; ++r) {
            fillTerms(model, s, p0 + r, tau.data(), m, padded, blk, r);
            fillPairs(blk, r, padded);
        }
        keepTerms(blk, count, m, terms, p0 - first, last - first + 1);
        accumulateBlock(a, b, blk, count, padded);
    }
}

#if NORVANE_KK_HAVE_AVX2_PATH
// One row of a wide tile at one point: acc += wu * u + wv * v in each of its two halves.
NORVANE_KK_INLINE void wideTileRow(lanes::Four::D& lo, lanes::Four::D& hi, double x, double y, const lanes::Four::D& u0,
                                   const lanes::Four::D& u1, const lanes::Four::D& v0, const lanes::Four::D& v1)
{
    const lanes::Four::D wu = {x, x, x, x}, wv = {y, y, y, y};
    lo += wu * u0 + wv * v0;
    hi += wu * u1 + wv * v1;
}

// One tile of 4 rows x 8 columns, rows i0.., columns j0.. (0-based), over the block's points,
// in the same order of operations per entry as the tile above. The eight sums are named, not
// an array, so that they stay in registers.
NORVANE_KK_AVX2_TARGET void accumulateWideTile(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    using L = lanes::Four;
    double* r0 = a[i0 + 1].data() + j0;
    double* r1 = a[i0 + 2].data() + j0;
    double* r2 = a[i0 + 3].data() + j0;
    double* r3 = a[i0 + 4].data() + j0;
    L::D lo0, hi0, lo1, hi1, lo2, hi2, lo3, hi3, u0, u1, v0, v1;
    lanes::load<L>(lo0, r0), lanes::load<L>(hi0, r0 + 4), lanes::load<L>(lo1, r1), lanes::load<L>(hi1, r1 + 4);
    lanes::load<L>(lo2, r2), lanes::load<L>(hi2, r2 + 4), lanes::load<L>(lo3, r3), lanes::load<L>(hi3, r3 + 4);
    for (int p = 0; p < count; ++p) {
        lanes::load<L>(u0, &blk.u[p][j0]), lanes::load<L>(u1, &blk.u[p][j0 + 4]);
        lanes::load<L>(v0, &blk.v[p][j0]), lanes::load<L>(v1, &blk.v[p][j0 + 4]);
        const double* wu = &blk.wu[p][i0];
        const double* wv = &blk.wv[p][i0];
        wideTileRow(lo0, hi0, wu[0], wv[0], u0, u1, v0, v1);
        wideTileRow(lo1, hi1, wu[1], wv[1], u0, u1, v0, v1);
        wideTileRow(lo2, hi2, wu[2], wv[2], u0, u1, v0, v1);
        wideTileRow(lo3, hi3, wu[3], wv[3], u0, u1, v0, v1);
    }
    lanes::store<L>(r0, lo0), lanes::store<L>(r0 + 4, hi0), lanes::store<L>(r1, lo1), lanes::store<L>(r1 + 4, hi1);
    lanes::store<L>(r2, lo2), lanes::store<L>(r2 + 4, hi2), lanes::store<L>(r3, lo3), lanes::store<L>(r3 + 4, hi3);
}

// One row of a narrow tile at one point: acc += wu * u + wv * v.
NORVANE_KK_INLINE void narrowTileRow(lanes::Four::D& acc, double x, double y, const lanes::Four::D& u,
                                     const lanes::Four::D& v)
{
    const lanes::Four::D wu = {x, x, x, x}, wv = {y, y, y, y};
    acc += wu * u + wv * v;
}

// The same on a tile of 4 x 4, for a band of rows whose diagonal lies in the second half of a
// wide tile: the first half would lie wholly below the diagonal.
NORVANE_KK_AVX2_TARGET void accumulateNarrowTile(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    using L = lanes::Four;
    double* r0 = a[i0 + 1].data() + j0;
    double* r1 = a[i0 + 2].data() + j0;
    double* r2 = a[i0 + 3].data() + j0;
    double* r3 = a[i0 + 4].data() + j0;
    L::D s0, s1, s2, s3, u, v;
    lanes::load<L>(s0, r0), lanes::load<L>(s1, r1), lanes::load<L>(s2, r2), lanes::load<L>(s3, r3);
    for (int p = 0; p < count; ++p) {
        lanes::load<L>(u, &blk.u[p][j0]);
        lanes::load<L>(v, &blk.v[p][j0]);
        const double* wu = &blk.wu[p][i0];
        const double* wv = &blk.wv[p][i0];
        narrowTileRow(s0, wu[0], wv[0], u, v);
        narrowTileRow(s1, wu[1], wv[1], u, v);
        narrowTileRow(s2, wu[2], wv[2], u, v);
        narrowTileRow(s3, wu[3], wv[3], u, v);
    }
    lanes::store<L>(r0, s0), lanes::store<L>(r1, s1), lanes::store<L>(r2, s2), lanes::store<L>(r3, s3);
}

NORVANE_KK_AVX2_TARGET void accumulateAvx2(KKModel model, const DataView& s, int first, int last, const TFitVector& tau,
                                           int m, TFitMatrix& a, TFitVector& b, double* terms)
{
    const int padded = (m + 3 + WideTileCols - 1) / WideTileCols * WideTileCols;
    const int rows = (m + 3 + TileSize - 1) / TileSize * TileSize;
    TermBlock blk;
    for (int p0 = first; p0 <= last; p0 += BlockPoints) {
        const int count = std::min(BlockPoints, last - p0 + 1);
        for (int r = 0; r < count; ++r) fillTerms(model, s, p0 + r, tau.data(), m, padded, blk, r);
        keepTerms(blk, count, m, terms, p0 - first, last - first + 1);
        // The tiles of a band of rows start at the tile holding its diagonal.
        for (int i0 = 0; i0 < rows; i0 += TileSize) {
            int j0 = i0 / WideTileCols * WideTileCols;
            if (j0 != i0) {
                accumulateNarrowTile(a, i0, i0, blk, count);
                j0 += WideTileCols;
            }
            for (; j0 < padded; j0 += WideTileCols) accumulateWideTile(a, i0, j0, blk, count);
        }
        accumulateRightSide<lanes::Four>(b, blk, count, padded);
    }
}
#endif

}  // namespace

void SetTauValues(OneBasedView<double> F, std::uint16_t first, std::uint16_t last, std::uint16_t count, TFitVector& tau)
{
    if (count == 0) return;
    if (count == 1) {
        tau[1] = 1.0 / std::sqrt(F[first] * F[last]);
        return;
    }
    const double q = std::exp(std::log(F[last] / F[first]) / (count - 1));
    tau[1] = 1.0 / F[last];
    for (int i = 1; i < count; ++i) tau[i + 1] = tau[i] * q;
}

void ClearNormalEquations(TFitMatrix& a, TFitVector& b, int count)
{
    for (int i = 1; i <= count; ++i) {
        for (int j = 1; j <= count; ++j) a[i][j] = 0.0;
        b[i] = 0.0;
    }
}

void AccumulateNormalEquations(KKModel model, const DataView& s, std::uint16_t first, std::uint16_t last,
                               const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b, double* terms)
{
    AccumulateNormalEquations(model, s, first, last, tau, m, a, b, BestKernelPath(), terms);
}

void AccumulateNormalEquations(KKModel model, const DataView& s, std::uint16_t first, std::uint16_t last,
                               const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b, KernelPath path,
                               double* terms)
{
    assert(m >= 0 && m + 3 <= MaxFitParams);
#if NORVANE_KK_HAVE_AVX2_PATH
    if (path == KernelPath::Avx2 && KernelPathAvailable(path)) {
        accumulateAvx2(model, s, first, last, tau, m, a, b, terms);
        return;
    }
#else
    (void)path;
#endif
    accumulatePortable(model, s, first, last, tau, m, a, b, terms);
}

namespace {

// One column of the design: the RC term with time constant tau at the count points from f,
// real parts into re, imaginary parts into im.
template <KKModel Model>
void rcColumn(const double* f, int count, double tau, double* re, double* im)
{
    for (int p = 0; p < count; ++p) RcTerm<Model>(f[p] * tau, 1.0, re[p], im[p]);
}

}  // namespace

WeightedProblem BuildKKDesign(KKModel model, const DataView& s, std::uint16_t first, std::uint16_t last,
                              const TFitVector& tau, int m, bool addCap, bool addInd, bool rcTerms)
{
    assert(m >= 0 && m + 3 <= MaxFitParams && first <= last);
    const int count = last - first + 1;
    const int cols = m + 1 + (addCap ? 1 : 0) + (addInd ? 1 : 0);
    WeightedProblem d{Eigen::MatrixXd(2 * count, cols), Eigen::VectorXd(2 * count), Eigen::VectorXd(2 * count)};
    const double* f = s.FreqData.data() + (first - 1);
    auto column = [&](int j) { return d.a.col(j).data(); };
    for (int k = 0; rcTerms && k < m; ++k) {
        double* c = column(k);
        if (model == KKModel::Impedance)
            rcColumn<KKModel::Impedance>(f, count, tau[k + 1], c, c + count);
        else
            rcColumn<KKModel::Admittance>(f, count, tau[k + 1], c, c + count);
    }
    // The resistive term, then the reactive ones in use.
    d.a.rightCols(cols - m).setZero();
    for (int p = 0; p < count; ++p) column(m)[p] = ResistiveTerm(1.0);
    int next = m + 1;
    if (addCap) {
        double* c = column(next++) + count;
        for (int p = 0; p < count; ++p) c[p] = CapacitiveTerm(model, f[p], 1.0);
    }
    if (addInd) {
        double* c = column(next) + count;
        for (int p = 0; p < count; ++p) c[p] = InductiveTerm(model, f[p], 1.0);
    }
    for (int p = 0; p < count; ++p) {
        const KKPointWeights w = KKWeightsAt(model, s, first + p);
        d.target[p] = w.targetRe, d.target[count + p] = w.targetIm;
        d.weight[p] = w.wRe, d.weight[count + p] = w.wIm;
    }
    return d;
}

void MirrorNormalEquations(TFitMatrix& a, int count)
{
    for (int i = 1; i < count; ++i)
        for (int j = i + 1; j <= count; ++j) a[j][i] = a[i][j];
}

int RemoveAbsentTerms(TFitMatrix& a, TFitVector& b, int m, bool addCap, bool addInd)
{
    int n = m + 3;
    if (!addCap) {
        const int cap = m + 2;
        const int ind = m + 3;
        for (int k = 1; k <= cap; ++k) {
            a[k][cap] = a[k][ind];
            a[cap][k] = a[ind][k];
        }
        a[cap][cap] = a[ind][ind];
        b[cap] = b[ind];
        --n;
    }
    if (!addInd) --n;
    return n;
}

}  // namespace norvane
