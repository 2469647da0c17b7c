// Gauss-Jordan elimination with full pivoting on the leading block of a TFitMatrix.
#include "solvers/GaussJordan.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/Messages.h"
#include "solvers/VectorLanes.h"

// Each product and each sum is rounded on its own, on every compiler and processor: GCC is told
// so by -ffp-contract=off (cmake/NorvaneLayers.cmake; it fuses them in ISO C++ mode too, where
// the target has fused multiply-adds), Clang here.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

using IndexArray = std::array<int, MaxFitParams + 1>;

constexpr std::uint64_t MagnitudeBits = 0x7fff'ffff'ffff'ffffULL;

// Masks that keep the magnitude of every entry, for rows whose entries all count.
constexpr std::array<std::uint64_t, MaxFitParams> MagnitudeMasks = [] {
    std::array<std::uint64_t, MaxFitParams> m{};
    m.fill(MagnitudeBits);
    return m;
}();

struct Pivot {
    int row = 1;
    int col = 1;
};

/// What one solve keeps between its passes.
struct Passes {
    IndexArray pivotUses{};
    IndexArray pivotRowOf{};
    IndexArray pivotColOf{};
    // Rows and columns not yet pivoted on, ascending.
    IndexArray free{};
    int freeCount = 0;
    // Per column (0-based): all bits but the sign for a free column, none for a used one, so
    // that one AND gives the magnitudes the pivot search looks at and zeros elsewhere.
    alignas(32) std::array<std::uint64_t, MaxFitParams> magnitudeMask{};
    // Per row: the largest masked magnitude, found while the row was last updated.
    std::array<double, MaxFitParams + 1> rowMax{};
    Pivot pivot;
};

// The row kernels below work on whole vectors without touching anything beyond column n: the
// last vector ends at n and may overlap the one before it. Each element's new value depends on
// that element alone and the last vector is computed before any other is stored, so the
// overlap is written twice with the same value.

/// The largest lane of a vector of magnitudes.
template <class L>
NORVANE_KK_INLINE double largestLane(const typename L::D& acc)
{
    double best = lanes::lane(acc, 0);
    for (int q = 1; q < L::W; ++q) best = lanes::lane(acc, q) > best ? lanes::lane(acc, q) : best;
    return best;
}

/// The largest of the masked magnitudes of row[0..n-1]; a comparison with a NaN fails, so NaNs
/// are passed over. 0 when no free entry is a number above zero.
template <class L>
NORVANE_KK_INLINE double maskedRowMax(const double* row, const std::uint64_t* mask, int n)
{
    using D = typename L::D;
    using U = typename L::U;
    if (n < L::W) {
        double best = 0.0;
        for (int l = 0; l < n; ++l) {
            const double v = std::bit_cast<double>(std::bit_cast<std::uint64_t>(row[l]) & mask[l]);
            best = v > best ? v : best;
        }
        return best;
    }
    D acc{}, v;
    U m;
    for (int l = 0; l < n; l += L::W) {
        const int at = l + L::W <= n ? l : n - L::W;
        lanes::load<L>(v, row + at);
        lanes::load<L>(m, mask + at);
        lanes::andBits(v, v, m);
        acc = v > acc ? v : acc;
    }
    return largestLane<L>(acc);
}

/// row[l] = row[l] * p for l = 0..n-1.
template <class L>
NORVANE_KK_INLINE void scaleRow(double* row, int n, double p)
{
    using D = typename L::D;
    if (n < L::W) {
        for (int l = 0; l < n; ++l) row[l] *= p;
        return;
    }
    D tail, v;
    lanes::load<L>(tail, row + n - L::W);
    tail = tail * p;
    for (int l = 0; l + L::W < n; l += L::W) {
        lanes::load<L>(v, row + l);
        v = v * p;
        lanes::store<L>(row + l, v);
    }
    lanes::store<L>(row + n - L::W, tail);
}

/// row[l] = row[l] - prow[l] * d for l = 0..n-1; WithMax, returns the largest masked
/// magnitude of the new row as maskedRowMax would, found on the way.
template <class L, bool WithMax>
NORVANE_KK_INLINE double subtractRow(double* row, const double* prow, const std::uint64_t* mask, int n, double d)
{
    using D = typename L::D;
    using U = typename L::U;
    if (n < L::W) {
        for (int l = 0; l < n; ++l) row[l] -= prow[l] * d;
        return WithMax ? maskedRowMax<L>(row, mask, n) : 0.0;
    }
    D tail, v, w, acc{};
    U m;
    const int last = n - L::W;
    lanes::load<L>(tail, row + last);
    lanes::load<L>(w, prow + last);
    tail = tail - w * d;
#pragma GCC unroll 4
    for (int l = 0; l < last; l += L::W) {
        lanes::load<L>(v, row + l);
        lanes::load<L>(w, prow + l);
        v = v - w * d;
        lanes::store<L>(row + l, v);
        if constexpr (WithMax) {
            lanes::load<L>(m, mask + l);
            lanes::andBits(v, v, m);
            acc = v > acc ? v : acc;
        }
    }
    lanes::store<L>(row + last, tail);
    if constexpr (!WithMax) return 0.0;
    lanes::load<L>(m, mask + last);
    lanes::andBits(tail, tail, m);
    acc = tail > acc ? tail : acc;
    return largestLane<L>(acc);
}

/// subtractRow on two rows at once, x with multiplier dx and y with dy, each element computed as
/// there: the pivot row is loaded once for both. WithMax, the rows' largest magnitudes (every
/// entry counting) go to maxX and maxY.
template <class L, bool WithMax>
NORVANE_KK_INLINE void subtractRowPair(double* x, double* y, const double* prow, int n, double dx, double dy,
                                       double& maxX, double& maxY)
{
    using D = typename L::D;
    using U = typename L::U;
    if (n < L::W) {
        maxX = subtractRow<L, WithMax>(x, prow, MagnitudeMasks.data(), n, dx);
        maxY = subtractRow<L, WithMax>(y, prow, MagnitudeMasks.data(), n, dy);
        return;
    }
    D tx, ty, w, vx, vy, ax{}, ay{};
    U m;
    lanes::load<L>(m, MagnitudeMasks.data());
    const int last = n - L::W;
    lanes::load<L>(w, prow + last);
    lanes::load<L>(tx, x + last);
    lanes::load<L>(ty, y + last);
    tx = tx - w * dx;
    ty = ty - w * dy;
#pragma GCC unroll 2
    for (int l = 0; l < last; l += L::W) {
        lanes::load<L>(w, prow + l);
        lanes::load<L>(vx, x + l);
        lanes::load<L>(vy, y + l);
        vx = vx - w * dx;
        vy = vy - w * dy;
        lanes::store<L>(x + l, vx);
        lanes::store<L>(y + l, vy);
        if constexpr (WithMax) {
            lanes::andBits(vx, vx, m);
            lanes::andBits(vy, vy, m);
            ax = vx > ax ? vx : ax;
            ay = vy > ay ? vy : ay;
        }
    }
    lanes::store<L>(x + last, tx);
    lanes::store<L>(y + last, ty);
    if constexpr (WithMax) {
        lanes::andBits(tx, tx, m);
        lanes::andBits(ty, ty, m);
        ax = tx > ax ? tx : ax;
        ay = ty > ay ? ty : ay;
        maxX = largestLane<L>(ax);
        maxY = largestLane<L>(ay);
    }
}

// The largest magnitude among a row's free columns by the definition, element by element;
// -1 when every one is a NaN. Needed only where the masked maximum is 0 and so cannot tell a
// row of zeros from a row of NaNs or a masked-out column from a free one.
double freeRowMax(const double* row, const Passes& ps)
{
    double best = -1.0;
    for (int c = 0; c < ps.freeCount; ++c) {
        const double v = std::fabs(row[ps.free[c] - 1]);
        best = v > best ? v : best;
    }
    return best;
}

// The last free column of the row whose magnitude is rowMax, which one of them has.
int lastColumnHolding(const double* row, double rowMax, const Passes& ps, int n)
{
    if (rowMax > 0.0) {
        // A used column's masked magnitude is 0 and never matches.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(rowMax);
        int c = n - 1;
        while ((std::bit_cast<std::uint64_t>(row[c]) & ps.magnitudeMask[c]) != bits) --c;
        return c + 1;
    }
    int c = ps.freeCount - 1;
    while (std::fabs(row[ps.free[c] - 1]) != rowMax) --c;
    return ps.free[c];
}

// The last element of largest magnitude, in row-then-column order, among the free rows and
// columns (a row is used once its column has been: the pivot is moved onto the diagonal). Each
// row that reaches the largest magnitude so far would take the pivot, so only the last such row
// is looked into for its column. A NaN is never chosen; if every candidate is one, the previous
// pivot stays, which the caller's use count reports.
void searchPivot(const TFitMatrix& a, Passes& ps, int n)
{
    double big = 0.0;
    int pivotRow = 0;
    for (int r = 0; r < ps.freeCount; ++r) {
        const int j = ps.free[r];
        double rowMax = ps.rowMax[j];
        if (rowMax == 0.0) rowMax = freeRowMax(a[j].data(), ps);
        const bool reaches = rowMax >= big;
        big = reaches ? rowMax : big;
        pivotRow = reaches ? j : pivotRow;
    }
    if (pivotRow == 0) return;
    ps.pivot.row = pivotRow;
    ps.pivot.col = lastColumnHolding(a[pivotRow].data(), big, ps, n);
}

void swapRows(TFitMatrix& a, TFitVector& b, int n, int r1, int r2)
{
    double* x = a[r1].data();
    double* y = a[r2].data();
    for (int l = 0; l < n; ++l) std::swap(x[l], y[l]);
    std::swap(b[r1], b[r2]);
}

// Takes column pc out of the free set and off the mask the next search uses.
void markUsed(Passes& ps, int pc)
{
    int w = 0;
    for (int r = 0; r < ps.freeCount; ++r)
        if (ps.free[r] != pc) ps.free[w++] = ps.free[r];
    ps.freeCount = w;
    ps.magnitudeMask[pc - 1] = 0;
}

// Scales the pivot row and removes the pivot column from every other row, noting for each row
// still free its largest magnitude over the columns still free, for the next search.
template <class L>
NORVANE_KK_INLINE void eliminate(TFitMatrix& a, TFitVector& b, Passes& ps, int n, int pc)
{
    // The pivot element becomes 1 * p and the pivot column of row ll 0 - prow[pc] * d. They
    // are written after the whole row: a single element stored just before a vector load that
    // covers it would stall the load. The mask keeps the pivot column out of the row maxima.
    double* prow = a[pc].data();
    const double p = 1.0 / prow[pc - 1];
    scaleRow<L>(prow, n, p);
    prow[pc - 1] = 1.0 * p;
    b[pc] *= p;
    const double bp = b[pc];
    const double pivotEntry = prow[pc - 1];
    const std::uint64_t* mask = ps.magnitudeMask.data();
    for (int ll = 1; ll <= n; ++ll) {
        if (ll == pc) continue;
        double* row = a[ll].data();
        const double d = row[pc - 1];
        if (ps.pivotUses[ll] == 0)
            ps.rowMax[ll] = subtractRow<L, true>(row, prow, mask, n, d);
        else
            subtractRow<L, false>(row, prow, mask, n, d);
        row[pc - 1] = 0.0 - pivotEntry * d;
        b[ll] -= bp * d;
    }
}

// Undoes the row exchanges on the columns of the inverse: the exchanges of columns, last pass
// first, make one permutation, applied to each row at once.
void unscramble(TFitMatrix& a, const Passes& ps, int n)
{
    IndexArray source{};
    for (int c = 1; c <= n; ++c) source[c] = c;
    bool moved = false;
    for (int l = n; l >= 1; --l) {
        if (ps.pivotRowOf[l] == ps.pivotColOf[l]) continue;
        std::swap(source[ps.pivotRowOf[l]], source[ps.pivotColOf[l]]);
        moved = true;
    }
    if (!moved) return;
    std::array<double, MaxFitParams + 1> row;
    for (int k = 1; k <= n; ++k) {
        for (int c = 1; c <= n; ++c) row[c] = a[k][c];
        for (int c = 1; c <= n; ++c) a[k][c] = row[source[c]];
    }
}

template <class L>
NORVANE_KK_INLINE GaussJResult solve(TFitMatrix& a, int n, TFitVector& b)
{
    Passes ps;
    for (int k = 1; k <= n; ++k) {
        ps.free[ps.freeCount++] = k;
        ps.magnitudeMask[k - 1] = MagnitudeBits;
    }
    for (int j = 1; j <= n; ++j) ps.rowMax[j] = maskedRowMax<L>(a[j].data(), ps.magnitudeMask.data(), n);
    bool chosenTwice = false;
    for (int i = 1; i <= n; ++i) {
        // A column chosen twice means a pivot was chosen among entries that are not numbers.
        if (chosenTwice) return GaussJResult::SingularPause1;
        searchPivot(a, ps, n);
        const int pc = ps.pivot.col;
        chosenTwice = ++ps.pivotUses[pc] > 1;
        if (ps.pivot.row != pc) swapRows(a, b, n, ps.pivot.row, pc);
        ps.pivotRowOf[i] = ps.pivot.row;
        ps.pivotColOf[i] = pc;
        if (a[pc][pc] == 0.0) return GaussJResult::SingularPause2;
        markUsed(ps, pc);
        eliminate<L>(a, b, ps, n, pc);
    }
    unscramble(a, ps, n);
    return GaussJResult::Solved;
}

}  // namespace

namespace {

// The solve without the inverse. Only the entries in columns not yet pivoted on feed later
// pivots and the right-hand side, so only they are updated: they are kept physically at the
// front of every row (a pivot column is exchanged with the last free one as it is used), and
// `orig` tells which column each position holds, for the choice among equal magnitudes.
struct Compacted {
    IndexArray free{};  // rows and columns not yet pivoted on, ascending
    int freeCount = 0;
    IndexArray used{};  // rows pivoted on, in the order of their passes
    int usedCount = 0;
    std::array<int, MaxFitParams> orig{};  // position (0-based) -> column (1-based)
    IndexArray position{};                 // column -> position
    std::array<double, MaxFitParams + 1> rowMax{};
};

// The largest magnitude among the first `count` entries of a row, NaNs passed over; -1 when
// every one is a NaN.
double frontRowMax(const double* row, int count)
{
    double best = -1.0;
    for (int c = 0; c < count; ++c) best = std::fabs(row[c]) > best ? std::fabs(row[c]) : best;
    return best;
}

// The pivot as searchPivot chooses it; false when no entry left is a number.
bool searchCompacted(const TFitMatrix& a, const Compacted& cs, Pivot& pivot)
{
    double big = 0.0;
    int pivotRow = 0;
    for (int r = 0; r < cs.freeCount; ++r) {
        const int j = cs.free[r];
        double rowMax = cs.rowMax[j];
        if (rowMax == 0.0) rowMax = frontRowMax(a[j].data(), cs.freeCount);
        const bool reaches = rowMax >= big;
        big = reaches ? rowMax : big;
        pivotRow = reaches ? j : pivotRow;
    }
    if (pivotRow == 0) return false;
    const double* row = a[pivotRow].data();
    int col = 0;
    for (int c = 0; c < cs.freeCount; ++c)
        if (std::fabs(row[c]) == big && cs.orig[c] > col) col = cs.orig[c];
    pivot = {pivotRow, col};
    return true;
}

// Moves column pc behind the free positions and out of the free set.
void retireColumn(TFitMatrix& a, Compacted& cs, int n, int pc)
{
    const int from = cs.position[pc];
    const int to = cs.freeCount - 1;
    if (from != to) {
        for (int k = 1; k <= n; ++k) std::swap(a[k][from + 1], a[k][to + 1]);
        std::swap(cs.orig[from], cs.orig[to]);
        cs.position[cs.orig[from]] = from;
        cs.position[pc] = to;
    }
    int w = 0;
    for (int r = 0; r < cs.freeCount; ++r)
        if (cs.free[r] != pc) cs.free[w++] = cs.free[r];
    cs.freeCount = w;
}

// One pass of the elimination on the free positions; the pivot column stands just behind them.
template <class L>
NORVANE_KK_INLINE void eliminateCompacted(TFitMatrix& a, TFitVector& b, Compacted& cs, int pc)
{
    const int count = cs.freeCount;
    double* prow = a[pc].data();
    const double p = 1.0 / prow[count];
    scaleRow<L>(prow, count, p);
    b[pc] *= p;
    const double bp = b[pc];
    // Every other row in turn, two at a time: the rows still free, which note their largest
    // magnitude for the next search, then the rows already pivoted on. Each row's new values
    // depend on it and the pivot row alone.
    auto multiple = [&](int ll) {
        const double d = a[ll][count + 1];
        b[ll] -= bp * d;
        return d;
    };
    double unused = 0.0;
    for (const bool free : {true, false}) {
        const int* rows = free ? cs.free.data() : cs.used.data();
        const int rowCount = free ? cs.freeCount : cs.usedCount;
        int r = 0;
        for (; r + 2 <= rowCount; r += 2) {
            const int x = rows[r], y = rows[r + 1];
            const double dx = multiple(x), dy = multiple(y);
            if (free)
                subtractRowPair<L, true>(a[x].data(), a[y].data(), prow, count, dx, dy, cs.rowMax[x], cs.rowMax[y]);
            else
                subtractRowPair<L, false>(a[x].data(), a[y].data(), prow, count, dx, dy, unused, unused);
        }
        if (r < rowCount) {
            const int x = rows[r];
            const double dx = multiple(x);
            if (free)
                cs.rowMax[x] = subtractRow<L, true>(a[x].data(), prow, MagnitudeMasks.data(), count, dx);
            else
                subtractRow<L, false>(a[x].data(), prow, nullptr, count, dx);
        }
    }
    cs.used[cs.usedCount++] = pc;
}

// The largest ratio of a pivot column's diagonal entry, as the solve began, to the magnitude of
// its pivot: a NaN ratio makes the estimate a NaN, which no limit admits.
// The pivots are noted on the way (EliminationPivots).
struct ConditionWatch {
    EliminationPivots pivots;
    int passes = 0;
    double estimate = 1.0;
    void start(const TFitMatrix& a, int n)
    {
        for (int k = 1; k <= n; ++k) pivots.diagonal[k] = a[k][k];
    }
    void exchanged() { pivots.onDiagonal = false; }
    void pivot(int col, double value)
    {
        pivots.order[passes++] = col;
        const double ratio = std::fabs(pivots.diagonal[col]) / std::fabs(value);
        if (!(ratio <= estimate)) estimate = ratio;
    }
};

template <class L>
NORVANE_KK_INLINE GaussJResult solveCompacted(TFitMatrix& a, int n, TFitVector& b, ConditionWatch& watch)
{
    watch.start(a, n);
    Compacted cs;
    for (int k = 1; k <= n; ++k) {
        cs.free[cs.freeCount++] = k;
        cs.orig[k - 1] = k;
        cs.position[k] = k - 1;
    }
    for (int j = 1; j <= n; ++j) cs.rowMax[j] = maskedRowMax<L>(a[j].data(), MagnitudeMasks.data(), n);
    Pivot pivot;
    for (int i = 1; i <= n; ++i) {
        if (!searchCompacted(a, cs, pivot)) return GaussJResult::SingularPause1;
        const int pc = pivot.col;
        if (pivot.row != pc) {
            watch.exchanged();
            double* x = a[pivot.row].data();
            double* y = a[pc].data();
            for (int l = 0; l < cs.freeCount; ++l) std::swap(x[l], y[l]);
            std::swap(b[pivot.row], b[pc]);
        }
        if (a[pc][cs.position[pc] + 1] == 0.0) return GaussJResult::SingularPause2;
        retireColumn(a, cs, n, pc);
        // The pivot now stands just behind the free positions.
        watch.pivot(pc, a[pc][cs.freeCount + 1]);
        eliminateCompacted<L>(a, b, cs, pc);
    }
    return GaussJResult::Solved;
}

GaussJResult solvePortable(TFitMatrix& a, int n, TFitVector& b)
{
    return solve<lanes::Portable>(a, n, b);
}

GaussJResult solveOnlyPortable(TFitMatrix& a, int n, TFitVector& b, ConditionWatch& watch)
{
    return solveCompacted<lanes::Portable>(a, n, b, watch);
}

#if NORVANE_KK_HAVE_AVX2_PATH
NORVANE_KK_AVX2_TARGET GaussJResult solveAvx2(TFitMatrix& a, int n, TFitVector& b)
{
    return solve<lanes::Four>(a, n, b);
}

NORVANE_KK_AVX2_TARGET GaussJResult solveOnlyAvx2(TFitMatrix& a, int n, TFitVector& b, ConditionWatch& watch)
{
    return solveCompacted<lanes::Four>(a, n, b, watch);
}

// The AVX-512 path solves with the four-lane kernels: the solve is a few per cent of a fit.
bool wideEnough(KernelPath path)
{
    return path != KernelPath::Portable && KernelPathAvailable(path);
}
#endif

}  // namespace

GaussJResult GAUSSJ(TFitMatrix& a, int n, TFitVector& b)
{
    return GAUSSJ(a, n, b, BestKernelPath());
}

GaussJResult GAUSSJ(TFitMatrix& a, int n, TFitVector& b, KernelPath path)
{
#if NORVANE_KK_HAVE_AVX2_PATH
    if (wideEnough(path)) return solveAvx2(a, n, b);
#else
    (void)path;
#endif
    return solvePortable(a, n, b);
}

GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b)
{
    return GaussJordanSolve(a, n, b, BestKernelPath());
}

GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b, KernelPath path)
{
    ConditionWatch watch;
#if NORVANE_KK_HAVE_AVX2_PATH
    if (wideEnough(path)) return solveOnlyAvx2(a, n, b, watch);
#else
    (void)path;
#endif
    return solveOnlyPortable(a, n, b, watch);
}

GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b, double& conditionEstimate)
{
    EliminationPivots pivots;
    return GaussJordanSolve(a, n, b, conditionEstimate, pivots);
}

GaussJResult GaussJordanSolve(TFitMatrix& a, int n, TFitVector& b, double& conditionEstimate, EliminationPivots& pivots)
{
    ConditionWatch watch;
#if NORVANE_KK_HAVE_AVX2_PATH
    const GaussJResult result =
        wideEnough(BestKernelPath()) ? solveOnlyAvx2(a, n, b, watch) : solveOnlyPortable(a, n, b, watch);
#else
    const GaussJResult result = solveOnlyPortable(a, n, b, watch);
#endif
    conditionEstimate = watch.estimate;
    pivots = watch.pivots;
    return result;
}

std::string_view GaussJResultText(GaussJResult result)
{
    switch (result) {
    case GaussJResult::Solved: return {};
    case GaussJResult::SingularPause1: return msg::SingularPause1;
    case GaussJResult::SingularPause2: return msg::SingularPause2;
    }
    return {};
}

}  // namespace norvane
