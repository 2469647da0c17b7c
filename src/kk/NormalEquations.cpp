// Time constants and normal equations of the KK fit, accumulated block by block of points.
#include "kk/NormalEquations.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace norvane {

namespace {

// Points are turned into term values a few at a time, so that the values of one block stay in
// the first-level cache while every 4 x 4 tile of the matrix sweeps over them.
constexpr int BlockPoints = 8;
constexpr int TileSize = 4;

/// Per point of a block: the real and imaginary parts u, v of every term, the same times the
/// point's weights, and the point's targets.
struct TermBlock {
    alignas(64) double u[BlockPoints][MaxFitParams];
    alignas(64) double v[BlockPoints][MaxFitParams];
    alignas(64) double wu[BlockPoints][MaxFitParams];
    alignas(64) double wv[BlockPoints][MaxFitParams];
    // The weighted values once more, each twice in a row, to be loaded as a pair.
    alignas(64) double wuPairs[BlockPoints][MaxFitParams][2];
    alignas(64) double wvPairs[BlockPoints][MaxFitParams][2];
    double targetRe[BlockPoints];
    double targetIm[BlockPoints];
};

struct PointWeights {
    double wRe, wIm, targetRe, targetIm;
};

PointWeights weightsAt(KKModel model, const SharedState& s, int p)
{
    if (model == KKModel::Impedance) return {s.WeightRe[p], s.WeightIm[p], s.ZReData[p], s.ZImData[p]};
    // The admittance of the point, with weights carried over from the impedance's.
    const double wSq = s.WeightRe[p] * s.WeightRe[p] + s.WeightIm[p] * s.WeightIm[p];
    const double zSq = s.ZReData[p] * s.ZReData[p] + s.ZImData[p] * s.ZImData[p];
    return {s.WeightRe[p] / wSq, s.WeightIm[p] / wSq, s.ZReData[p] / zSq, -s.ZImData[p] / zSq};
}

void fillTerms(KKModel model, const SharedState& s, int p, const double* tau, int m, int padded, TermBlock& blk,
               int row)
{
    const double f = s.FreqData[p];
    double* u = blk.u[row];
    double* v = blk.v[row];
    if (model == KKModel::Impedance) {
        for (int k = 0; k < m; ++k) {
            const double x = f * tau[k];
            const double d = 1.0 + x * x;
            u[k] = 1.0 / d;
            v[k] = -x / d;
        }
    } else {
        for (int k = 0; k < m; ++k) {
            const double x = f * tau[k];
            const double d = 1.0 + x * x;
            u[k] = x * x / d;
            v[k] = x / d;
        }
    }
    const bool imp = model == KKModel::Impedance;
    u[m] = 1.0, v[m] = 0.0;
    u[m + 1] = 0.0, v[m + 1] = imp ? -1.0 / f : f;
    u[m + 2] = 0.0, v[m + 2] = imp ? f : -1.0 / f;
    for (int k = m + 3; k < padded; ++k) u[k] = v[k] = 0.0;

    const PointWeights w = weightsAt(model, s, p);
    for (int k = 0; k < padded; ++k) {
        blk.wu[row][k] = w.wRe * u[k];
        blk.wv[row][k] = w.wIm * v[k];
    }
    for (int k = 0; k < padded; ++k) {
        blk.wuPairs[row][k][0] = blk.wuPairs[row][k][1] = blk.wu[row][k];
        blk.wvPairs[row][k][0] = blk.wvPairs[row][k][1] = blk.wv[row][k];
    }
    blk.targetRe[row] = w.targetRe;
    blk.targetIm[row] = w.targetIm;
}

#if defined(__GNUC__) || defined(__clang__)
// Two doubles in one register: the compilers' own vector type, so that the tile below lives in
// registers whatever vector width the target has (two lanes is the narrowest, SSE2 and NEON).
using Pair = double __attribute__((vector_size(16)));

inline Pair loadPair(const double* p)
{
    Pair v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void storePair(double* p, Pair v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// One 4 x 4 tile of the matrix, rows i0.., columns j0.. (0-based), over the block's points.
// Each entry adds its points in order, (wu * u + wv * v) at a time, as the plain loop would.
void accumulateTile(TFitMatrix& a, int i0, int j0, const TermBlock& blk, int count)
{
    Pair lo[TileSize], hi[TileSize];
    for (int r = 0; r < TileSize; ++r) {
        const double* row = a[i0 + r + 1].data() + j0;
        lo[r] = loadPair(row);
        hi[r] = loadPair(row + 2);
    }
    for (int p = 0; p < count; ++p) {
        const Pair u0 = loadPair(&blk.u[p][j0]), u1 = loadPair(&blk.u[p][j0 + 2]);
        const Pair v0 = loadPair(&blk.v[p][j0]), v1 = loadPair(&blk.v[p][j0 + 2]);
        for (int r = 0; r < TileSize; ++r) {
            const Pair wu = loadPair(blk.wuPairs[p][i0 + r]);
            const Pair wv = loadPair(blk.wvPairs[p][i0 + r]);
            lo[r] += wu * u0 + wv * v0;
            hi[r] += wu * u1 + wv * v1;
        }
    }
    for (int r = 0; r < TileSize; ++r) {
        double* row = a[i0 + r + 1].data() + j0;
        storePair(row, lo[r]);
        storePair(row + 2, hi[r]);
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

void accumulateBlock(TFitMatrix& a, TFitVector& b, const TermBlock& blk, int count, int padded)
{
    for (int i0 = 0; i0 < padded; i0 += TileSize)
        for (int j0 = i0; j0 < padded; j0 += TileSize) accumulateTile(a, i0, j0, blk, count);
    for (int p = 0; p < count; ++p) {
        const double tRe = blk.targetRe[p];
        const double tIm = blk.targetIm[p];
        double* bb = b.data();
        for (int k = 0; k < padded; ++k) bb[k] += blk.wu[p][k] * tRe + blk.wv[p][k] * tIm;
    }
}

}  // namespace

void SetTauValues(const PointArray& F, std::uint16_t first, std::uint16_t last, std::uint16_t count, TFitVector& tau)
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

void AccumulateNormalEquations(KKModel model, const SharedState& s, std::uint16_t first, std::uint16_t last,
                               const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b)
{
    assert(m >= 0 && m + 3 <= MaxFitParams);
    const int padded = (m + 3 + TileSize - 1) / TileSize * TileSize;
    TermBlock blk;
    for (int p0 = first; p0 <= last; p0 += BlockPoints) {
        const int count = std::min(BlockPoints, last - p0 + 1);
        for (int r = 0; r < count; ++r) fillTerms(model, s, p0 + r, tau.data(), m, padded, blk, r);
        accumulateBlock(a, b, blk, count, padded);
    }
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
