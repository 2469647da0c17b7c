// The exact least-squares solve, included by LeastSquares.cpp and, for processors with AVX2 and
// FMA, by LeastSquaresAvx2.cpp, each in a namespace of its own (NORVANE_QR_NAMESPACE).
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <Eigen/Householder>
#include <Eigen/QR>

namespace norvane::NORVANE_QR_NAMESPACE {

namespace {

// A diagonal entry of the unpivoted factor below this fraction of the largest one (of columns
// scaled to a norm in [1, 2)) means a column lies within rounding of the span of the ones before
// it: the factor's direction for it would be rounding noise, so the columns are pivoted and the
// rank found.
constexpr double RankTolerance = 500.0 * std::numeric_limits<double>::epsilon();

// Fitted values from the weighted design's factor: c = Q^T y with the entries beyond the rank
// cleared gives the projection of y onto the columns' span, Q c; divided by the root of the
// weight where there is one.
template <class Q, class Root>
void projectedFit(const Q& householder, Eigen::VectorXd& c, int rank, const Root& root, double* fitted)
{
    c.tail(c.size() - rank).setZero();
    c.applyOnTheLeft(householder);
    for (Eigen::Index i = 0; i < c.size(); ++i)
        if (root[i] > 0.0) fitted[i] = c[i] / root[i];
}

// The factor's triangle, and the columns in the order of the pivots, where `keep` asks for them.
template <class R>
void keepFactor(const R& r, const int* permutation, int cols, double ratio, KeptFactor& keep)
{
    if (!(ratio < keep.below)) return;
    Eigen::Map<Eigen::MatrixXd> kept(keep.r, cols, cols);
    kept = r.topLeftCorner(cols, cols).template triangularView<Eigen::Upper>();
    for (int k = 0; k < cols; ++k) keep.order[k] = permutation != nullptr ? permutation[k] : k;
}

// `a` (rows x cols, column by column) is the weighted design with scaled columns, `y` the
// weighted target, `root` the roots of the weights. Writes the scaled unknowns to z (cols) and
// the projection of y divided by the root of the weight to fitted (rows), on the rows with
// weight only; sets the rank and whether the columns were pivoted, and returns the ratio of the
// smallest to the largest diagonal entry of the unpivoted factor, a lower bound on the
// reciprocal of the scaled design's condition; keeps the triangular factor as `keep` asks
// (KeptFactor). The factor is kept per thread between calls, so that a fit repeated at one size
// allocates nothing.
double SolveScaledWeighted(const double* a, int rows, int cols, const double* y, const double* root, double* z,
                           double* fitted, int& rank, bool& pivoted, KeptFactor& keep)
{
    const Eigen::Map<const Eigen::MatrixXd> design(a, rows, cols);
    const Eigen::Map<const Eigen::VectorXd> target(y, rows);
    const Eigen::Map<const Eigen::VectorXd> roots(root, rows);
    Eigen::Map<Eigen::VectorXd> unknowns(z, cols);
    thread_local Eigen::HouseholderQR<Eigen::MatrixXd> qr;
    thread_local Eigen::VectorXd c;
    qr.compute(design);
    const auto& r = qr.matrixQR();
    double largest = 0.0, smallest = HUGE_VAL;
    for (int k = 0; k < cols; ++k) {
        largest = std::max(largest, std::fabs(r(k, k)));
        smallest = std::min(smallest, std::fabs(r(k, k)));
    }
    const double ratio = cols == 0 ? 1.0 : largest > 0.0 ? smallest / largest : 0.0;
    if (ratio > RankTolerance) {
        c = target;
        c.applyOnTheLeft(qr.householderQ().adjoint());
        unknowns = r.topLeftCorner(cols, cols).triangularView<Eigen::Upper>().solve(c.head(cols));
        projectedFit(qr.householderQ(), c, cols, roots, fitted);
        rank = cols;
        pivoted = false;
        keepFactor(r, nullptr, cols, ratio, keep);
        return ratio;
    }
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> pivotedQr(rows, cols);
    pivotedQr.setThreshold(RankTolerance);
    pivotedQr.compute(design);
    rank = static_cast<int>(pivotedQr.rank());
    c = target;
    c.applyOnTheLeft(pivotedQr.householderQ().adjoint());
    Eigen::VectorXd basic = Eigen::VectorXd::Zero(cols);
    basic.head(rank) = pivotedQr.matrixR().topLeftCorner(rank, rank).triangularView<Eigen::Upper>().solve(c.head(rank));
    unknowns = pivotedQr.colsPermutation() * basic;
    projectedFit(pivotedQr.householderQ(), c, rank, roots, fitted);
    pivoted = true;
    keepFactor(pivotedQr.matrixR(), pivotedQr.colsPermutation().indices().data(), cols, ratio, keep);
    return ratio;
}

}  // namespace
}  // namespace norvane::NORVANE_QR_NAMESPACE
