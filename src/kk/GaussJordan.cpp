// Gauss-Jordan elimination with full pivoting on the leading block of a TFitMatrix.
#include "kk/GaussJordan.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/Messages.h"

namespace norvane {

namespace {

struct Pivot {
    int row = 1;
    int col = 1;
};

using IndexArray = std::array<int, MaxFitParams + 1>;

// The last element of largest magnitude, in row-then-column order, among the rows and columns
// not yet used as pivots (a row is used once its column has been: the pivot is moved onto the
// diagonal). A comparison with a NaN fails, so such entries are never chosen; if every candidate
// is one, the previous pivot stays, which the caller's use count then reports.
void searchPivot(const TFitMatrix& a, const IndexArray& free, int freeCount, Pivot& pivot)
{
    // Row by row: the row's largest magnitude first (without branches), and only for a row
    // that reaches the largest so far the last column holding it. This picks the same element
    // as comparing every entry in turn.
    double big = 0.0;
    for (int r = 0; r < freeCount; ++r) {
        const int j = free[r];
        const double* row = a[j].data();
        double rowMax = -1.0;
        for (int c = 0; c < freeCount; ++c) {
            const double v = std::fabs(row[free[c] - 1]);
            rowMax = v > rowMax ? v : rowMax;
        }
        if (!(rowMax >= big)) continue;
        big = rowMax;
        int c = freeCount - 1;
        while (std::fabs(row[free[c] - 1]) != rowMax) --c;
        pivot.row = j;
        pivot.col = free[c];
    }
}

void swapRows(TFitMatrix& a, TFitVector& b, int n, int r1, int r2)
{
    double* x = a[r1].data();
    double* y = a[r2].data();
    for (int l = 0; l < n; ++l) std::swap(x[l], y[l]);
    std::swap(b[r1], b[r2]);
}

// Scales the pivot row and removes the pivot column from every other row.
void eliminate(TFitMatrix& a, TFitVector& b, int n, int pc)
{
    double* prow = a[pc].data();
    const double p = 1.0 / prow[pc - 1];
    prow[pc - 1] = 1.0;
    for (int l = 0; l < n; ++l) prow[l] *= p;
    b[pc] *= p;

    // A copy of the pivot row lets the compiler see that it does not alias the row updated.
    std::array<double, MaxFitParams> pivotRow;
    for (int l = 0; l < n; ++l) pivotRow[l] = prow[l];
    const double bp = b[pc];
    for (int ll = 1; ll <= n; ++ll) {
        if (ll == pc) continue;
        double* row = a[ll].data();
        const double d = row[pc - 1];
        row[pc - 1] = 0.0;
        for (int l = 0; l < n; ++l) row[l] -= pivotRow[l] * d;
        b[ll] -= bp * d;
    }
}

void swapColumns(TFitMatrix& a, int n, int c1, int c2)
{
    for (int k = 1; k <= n; ++k) std::swap(a[k][c1], a[k][c2]);
}

}  // namespace

GaussJResult GAUSSJ(TFitMatrix& a, int n, TFitVector& b)
{
    IndexArray pivotUses{};
    IndexArray pivotRowOf{};
    IndexArray pivotColOf{};
    Pivot pivot;
    for (int i = 1; i <= n; ++i) {
        // Rows and columns not yet pivoted on, ascending; a column used twice means a pivot was
        // chosen among entries that are not numbers.
        IndexArray free{};
        int freeCount = 0;
        for (int k = 1; k <= n; ++k) {
            if (pivotUses[k] == 0) free[freeCount++] = k;
            else if (pivotUses[k] > 1) return GaussJResult::SingularPause1;
        }
        searchPivot(a, free, freeCount, pivot);
        ++pivotUses[pivot.col];
        if (pivot.row != pivot.col) swapRows(a, b, n, pivot.row, pivot.col);
        pivotRowOf[i] = pivot.row;
        pivotColOf[i] = pivot.col;
        if (a[pivot.col][pivot.col] == 0.0) return GaussJResult::SingularPause2;
        eliminate(a, b, n, pivot.col);
    }
    for (int l = n; l >= 1; --l)
        if (pivotRowOf[l] != pivotColOf[l]) swapColumns(a, n, pivotRowOf[l], pivotColOf[l]);
    return GaussJResult::Solved;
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
