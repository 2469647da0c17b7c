// Time constants and normal equations of the KK fit, accumulated block by block of points.
#include "kk/NormalEquations.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "solvers/VectorLanes.h"

// Each product and each sum is rounded on its own, on every compiler and processor: GCC is told
// so by -ffp-contract=off (cmake/NorvaneLayers.cmake; it fuses them in ISO C++ mode too, where
// the target has fused multiply-adds), Clang here.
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

// The RC terms' values at frequency f for the m time constants, L::W of them at a time; the
// last few through one more vector padded with zeros, cheaper than dividing one by one.
template <class L, KKModel Model>
NORVANE_KK_INLINE void fillRcTerms(double f, const double* tau, int m, double* u, double* v)
{
    int k = 0;
    typename L::D t, re, im;
    for (; k + L::W <= m; k += L::W) {
        lanes::load<L>(t, tau + k);
        RcTerm<Model>(t * f, 1.0, re, im);
        lanes::store<L>(u + k, re);
        lanes::store<L>(v + k, im);
    }
    if (k == m) return;
    double rest[L::W] = {}, restU[L::W], restV[L::W];
    for (int q = 0; q < m - k; ++q) rest[q] = tau[k + q];
    lanes::load<L>(t, rest);
    RcTerm<Model>(t * f, 1.0, re, im);
    lanes::store<L>(restU, re);
    lanes::store<L>(restV, im);
    for (int q = 0; q < m - k; ++q) u[k + q] = restU[q], v[k + q] = restV[q];
}

// The terms' values at point p, into row `row` of the block, zero from m + 3 up to `padded`.
template <class L>
NORVANE_KK_INLINE void fillTerms(KKModel model, const DataView& s, int p, const double* tau, int m, int padded,
                                 TermBlock& blk, int row)
{
    const double f = s.FreqData[p];
    double* u = blk.u[row];
    double* v = blk.v[row];
    if (model == KKModel::Impedance)
        fillRcTerms<L, KKModel::Impedance>(f, tau, m, u, v);
    else
        fillRcTerms<L, KKModel::Admittance>(f, tau, m, u, v);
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
NORVANE_KK_INLINE void keepTerms(const double (*u)[MaxFitParams], const double (*v)[MaxFitParams], int points, int m,
                                 double* terms, int point, int count)
{
    if (terms == nullptr) return;
    const std::size_t rows = 2 * static_cast<std::size_t>(count);
    for (int k = 0; k < m; ++k) {
        double* re = terms + rows * static_cast<std::size_t>(k) + point;
        double* im = re + count;
        for (int r = 0; r < points; ++r) re[r] = u[r][k], im[r] = v[r][k];
    }
}

void fillPairs(TermBlock& blk, int row, int padded)
{
    for (int k = 0; k < padded; ++k) {
        blk.wuPairs[row][k][0] = blk.wuPairs[row][k][1] = blk.wu[row][k];
        blk.wvPairs[row][k][0] = blk.wvPairs[row][k][1] = blk.wv[row][k];
    }
}

#if NORVANE_KK_HAVE_AVX512_PATH
// Eight rows of eight values turned into eight columns, in three rounds of exchanges: of
// single values between neighbouring rows, of pairs, then of fours.
NORVANE_KK_INLINE void transpose8(lanes::Eight::D (&r)[8])
{
    using D = lanes::Eight::D;
    // a[2 k + o]: of rows 2 k and 2 k + 1, the even (o = 0) or odd (o = 1) columns.
    D a[8], b[8];
    for (int p = 0; p < 8; p += 2) {
        a[p] = __builtin_shufflevector(r[p], r[p + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        a[p + 1] = __builtin_shufflevector(r[p], r[p + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    // b[4 h + c]: of rows 4 h to 4 h + 3, columns c and c + 4 (c = 0..3).
    for (int h = 0; h < 2; ++h) {
        for (int o = 0; o < 2; ++o) {
            const D& x = a[4 * h + o];
            const D& y = a[4 * h + 2 + o];
            b[4 * h + o] = __builtin_shufflevector(x, y, 0, 1, 8, 9, 4, 5, 12, 13);
            b[4 * h + 2 + o] = __builtin_shufflevector(x, y, 2, 3, 10, 11, 6, 7, 14, 15);
        }
    }
    for (int c = 0; c < 4; ++c) {
        r[c] = __builtin_shufflevector(b[c], b[4 + c], 0, 1, 2, 3, 8, 9, 10, 11);
        r[c + 4] = __builtin_shufflevector(b[c], b[4 + c], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// keepTerms for a block of eight points, eight terms at a time turned in registers: eight
// stores of eight values where the plain copy makes 64 single ones.
NORVANE_KK_INLINE void keepTermsOfEight(const double (*u)[MaxFitParams], const double (*v)[MaxFitParams], int m,
                                        double* terms, int point, int count)
{
    using L = lanes::Eight;
    const std::size_t rows = 2 * static_cast<std::size_t>(count);
    for (int k0 = 0; k0 < m; k0 += 8) {
        for (const bool imaginary : {false, true}) {
            L::D r[8];
            for (int p = 0; p < 8; ++p) lanes::load<L>(r[p], (imaginary ? v[p] : u[p]) + k0);
            transpose8(r);
            for (int q = 0; q < 8 && k0 + q < m; ++q)
                lanes::store<L>(terms + rows * static_cast<std::size_t>(k0 + q) + point + (imaginary ? count : 0),
                                r[q]);
        }
    }
}

#endif

// Where each point weighs its real and its imaginary part alike, the RC terms' block of the
// normal equations follows from one sum per term. A term is c = u + jv = 1 / (1 + j x) in the
// impedance model, j x / (1 + j x) in the admittance model, and their entry is Re of
// sum w c_i conj(c_j); by partial fractions c_i conj(c_j) = (t_i c_i + t_j conj(c_j)) / (t_i + t_j)
// with t = tau (impedance) or 1 / tau (admittance), so that the entry is the weighted mean
// (t_i S_i + t_j S_j) / (t_i + t_j) of the sums S = sum w u. Both parts of the mean are
// positive: it is as accurate as the sum of the products, at a cost linear in the terms.
struct EqualWeightSums {
    alignas(64) double u[BlockPoints][MaxFitParams];
    alignas(64) double v[BlockPoints][MaxFitParams];
    // Per term: sum w u, the sums of w v times the capacitive and the inductive term, and the
    // right side's sum w (u t' + v t'').
    alignas(64) double s[MaxFitParams] = {};
    alignas(64) double sCap[MaxFitParams] = {};
    alignas(64) double sInd[MaxFitParams] = {};
    alignas(64) double rhs[MaxFitParams] = {};
    // The resistive, capacitive and inductive terms' own entries and right sides.
    double w = 0.0, capCap = 0.0, capInd = 0.0, indInd = 0.0, bRes = 0.0, bCap = 0.0, bInd = 0.0;
};

bool equalWeights(const DataView& s, int first, int last)
{
    for (int p = first; p <= last; ++p)
        if (!(s.WeightRe[p] == s.WeightIm[p])) return false;
    return true;
}

// Point p's terms into row `row` of the block and its products into the sums.
template <class L>
NORVANE_KK_INLINE void addEqualWeightPoint(KKModel model, const DataView& s, int p, const double* tau, int m,
                                           int padded, EqualWeightSums& e, int row)
{
    using D = typename L::D;
    const double f = s.FreqData[p];
    double* u = e.u[row];
    double* v = e.v[row];
    if (model == KKModel::Impedance)
        fillRcTerms<L, KKModel::Impedance>(f, tau, m, u, v);
    else
        fillRcTerms<L, KKModel::Admittance>(f, tau, m, u, v);
    for (int k = m; k < padded; ++k) u[k] = v[k] = 0.0;
    const KKPointWeights pw = KKWeightsAt(model, s, p);
    const double w = pw.wRe, cap = CapacitiveTerm(model, f, 1.0), ind = InductiveTerm(model, f, 1.0);
    const double wCap = w * cap, wInd = w * ind, wRe = w * pw.targetRe, wIm = w * pw.targetIm;
    D uk, vk, acc;
    for (int k = 0; k < padded; k += L::W) {
        lanes::load<L>(uk, u + k);
        lanes::load<L>(vk, v + k);
        lanes::load<L>(acc, e.s + k), acc += w * uk, lanes::store<L>(e.s + k, acc);
        lanes::load<L>(acc, e.sCap + k), acc += wCap * vk, lanes::store<L>(e.sCap + k, acc);
        lanes::load<L>(acc, e.sInd + k), acc += wInd * vk, lanes::store<L>(e.sInd + k, acc);
        lanes::load<L>(acc, e.rhs + k), acc += wRe * uk + wIm * vk, lanes::store<L>(e.rhs + k, acc);
    }
    e.w += w, e.capCap += wCap * cap, e.capInd += wCap * ind, e.indInd += wInd * ind;
    e.bRes += wRe, e.bCap += wIm * cap, e.bInd += wIm * ind;
}

// The sums into the upper triangle of a and into b.
void addEqualWeightSums(KKModel model, const TFitVector& tau, int m, const EqualWeightSums& e, TFitMatrix& a,
                        TFitVector& b)
{
    const bool imp = model == KKModel::Impedance;
    for (int i = 0; i < m; ++i) {
        const double ti = imp ? tau[i + 1] : 1.0 / tau[i + 1];
        a[i + 1][i + 1] += e.s[i];
        for (int j = i + 1; j < m; ++j) {
            const double tj = imp ? tau[j + 1] : 1.0 / tau[j + 1];
            a[i + 1][j + 1] += (ti * e.s[i] + tj * e.s[j]) / (ti + tj);
        }
        a[i + 1][m + 1] += e.s[i];
        a[i + 1][m + 2] += e.sCap[i];
        a[i + 1][m + 3] += e.sInd[i];
        b[i + 1] += e.rhs[i];
    }
    a[m + 1][m + 1] += e.w;
    a[m + 2][m + 2] += e.capCap;
    a[m + 2][m + 3] += e.capInd;
    a[m + 3][m + 3] += e.indInd;
    b[m + 1] += e.bRes, b[m + 2] += e.bCap, b[m + 3] += e.bInd;
}

template <class L>
NORVANE_KK_INLINE void accumulateEqualWeights(KKModel model, const DataView& s, int first, int last,
                                              const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b, double* terms)
{
    const int padded = (m + L::W - 1) / L::W * L::W;
    EqualWeightSums e;
    for (int p0 = first; p0 <= last; p0 += BlockPoints) {
        const int count = std::min(BlockPoints, last - p0 + 1);
        for (int r = 0; r < count; ++r) addEqualWeightPoint<L>(model, s, p0 + r, tau.data(), m, padded, e, r);
#if NORVANE_KK_HAVE_AVX512_PATH
        if constexpr (L::W == 8) {
            if (terms != nullptr && count == BlockPoints) {
                keepTermsOfEight(e.u, e.v, m, terms, p0 - first, last - first + 1);
                continue;
            }
        }
#endif
        keepTerms(e.u, e.v, count, m, terms, p0 - first, last - first + 1);
    }
    addEqualWeightSums(model, tau, m, e, a, b);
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
    if (equalWeights(s, first, last)) {
        accumulateEqualWeights<lanes::Portable>(model, s, first, last, tau, m, a, b, terms);
        return;
    }
    const int padded = (m + 3 + TileSize - 1) / TileSize * TileSize;
    TermBlock blk;
    for (int p0 = first; p0 <= last; p0 += BlockPoints) {
        const int count = std::min(BlockPoints, last - p0 + 1);
        for (int r = 0; r < count; ++r) {
            fillTerms<lanes::Portable>(model, s, p0 + r, tau.data(), m, padded, blk, r);
            fillPairs(blk, r, padded);
        }
        keepTerms(blk.u, blk.v, count, m, terms, p0 - first, last - first + 1);
        accumulateBlock(a, b, blk, count, padded);
    }
}

#if NORVANE_KK_HAVE_AVX2_PATH || NORVANE_KK_HAVE_AVX512_PATH
// One tile of TileSize rows x Vectors vectors of columns, rows i0.., columns j0.. (0-based), over
// the block's points: acc += wu * u + wv * v per entry, in the same order of operations on every
// path. The loops have fixed bounds and are unrolled, so that the sums stay in registers.
template <class L, int Vectors>
NORVANE_KK_INLINE void accumulateTile(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    using D = typename L::D;
    D acc[TileSize][Vectors], u[Vectors], v[Vectors];
    for (int r = 0; r < TileSize; ++r)
        for (int c = 0; c < Vectors; ++c) lanes::load<L>(acc[r][c], a[i0 + 1 + r].data() + j0 + c * L::W);
    for (int p = 0; p < count; ++p) {
        for (int c = 0; c < Vectors; ++c) {
            lanes::load<L>(u[c], &blk.u[p][j0 + c * L::W]);
            lanes::load<L>(v[c], &blk.v[p][j0 + c * L::W]);
        }
        const double* wu = &blk.wu[p][i0];
        const double* wv = &blk.wv[p][i0];
        for (int r = 0; r < TileSize; ++r)
            for (int c = 0; c < Vectors; ++c) acc[r][c] += wu[r] * u[c] + wv[r] * v[c];
    }
    for (int r = 0; r < TileSize; ++r)
        for (int c = 0; c < Vectors; ++c) lanes::store<L>(a[i0 + 1 + r].data() + j0 + c * L::W, acc[r][c]);
}
#endif

#if NORVANE_KK_HAVE_AVX2_PATH
// A tile of 4 rows x 8 columns.
NORVANE_KK_AVX2_TARGET void accumulateWideTile(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    accumulateTile<lanes::Four, 2>(a, i0, j0, blk, count);
}

// The same on a tile of 4 x 4, for a band of rows whose diagonal lies in the second half of a
// wide tile: the first half would lie wholly below the diagonal.
NORVANE_KK_AVX2_TARGET void accumulateNarrowTile(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    accumulateTile<lanes::Four, 1>(a, i0, j0, blk, count);
}

NORVANE_KK_AVX2_TARGET void accumulateAvx2(KKModel model, const DataView& s, int first, int last, const TFitVector& tau,
                                           int m, TFitMatrix& a, TFitVector& b, double* terms)
{
    if (equalWeights(s, first, last)) {
        accumulateEqualWeights<lanes::Four>(model, s, first, last, tau, m, a, b, terms);
        return;
    }
    const int padded = (m + 3 + WideTileCols - 1) / WideTileCols * WideTileCols;
    const int rows = (m + 3 + TileSize - 1) / TileSize * TileSize;
    TermBlock blk;
    for (int p0 = first; p0 <= last; p0 += BlockPoints) {
        const int count = std::min(BlockPoints, last - p0 + 1);
        for (int r = 0; r < count; ++r) fillTerms<lanes::Four>(model, s, p0 + r, tau.data(), m, padded, blk, r);
        keepTerms(blk.u, blk.v, count, m, terms, p0 - first, last - first + 1);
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

#if NORVANE_KK_HAVE_AVX512_PATH
// A tile of 4 rows x 16 columns on the eight-lane path.
NORVANE_KK_AVX512_TARGET void accumulateTile16(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    accumulateTile<lanes::Eight, 2>(a, i0, j0, blk, count);
}

// A tile of 4 rows x 8 columns, for the columns a tile of 16 would overrun.
NORVANE_KK_AVX512_TARGET void accumulateTile8(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    accumulateTile<lanes::Eight, 1>(a, i0, j0, blk, count);
}

NORVANE_KK_AVX512_TARGET void accumulateAvx512(KKModel model, const DataView& s, int first, int last,
                                               const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b,
                                               double* terms)
{
    using L = lanes::Eight;
    if (equalWeights(s, first, last)) {
        accumulateEqualWeights<L>(model, s, first, last, tau, m, a, b, terms);
        return;
    }
    const int padded = (m + 3 + L::W - 1) / L::W * L::W;
    const int rows = (m + 3 + TileSize - 1) / TileSize * TileSize;
    TermBlock blk;
    for (int p0 = first; p0 <= last; p0 += BlockPoints) {
        const int count = std::min(BlockPoints, last - p0 + 1);
        for (int r = 0; r < count; ++r) fillTerms<L>(model, s, p0 + r, tau.data(), m, padded, blk, r);
        if (terms != nullptr && count == BlockPoints)
            keepTermsOfEight(blk.u, blk.v, m, terms, p0 - first, last - first + 1);
        else
            keepTerms(blk.u, blk.v, count, m, terms, p0 - first, last - first + 1);
        // A band of rows starts at its diagonal, with a tile of 4 x 4 where that lies in the
        // second half of eight columns.
        for (int i0 = 0; i0 < rows; i0 += TileSize) {
            int j0 = i0;
            if (j0 % L::W != 0) {
                accumulateNarrowTile(a, i0, j0, blk, count);
                j0 += TileSize;
            }
            for (; j0 + 2 * L::W <= padded; j0 += 2 * L::W) accumulateTile16(a, i0, j0, blk, count);
            if (j0 < padded) accumulateTile8(a, i0, j0, blk, count);
        }
        accumulateRightSide<L>(b, blk, count, padded);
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
#if NORVANE_KK_HAVE_AVX512_PATH
    if (path == KernelPath::Avx512 && KernelPathAvailable(path)) {
        accumulateAvx512(model, s, first, last, tau, m, a, b, terms);
        return;
    }
#endif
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
