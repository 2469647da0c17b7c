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

// Fitted values from the weighted design's factor: c = Q^T y with the entries beyond the rank
// cleared gives the projection of y onto the columns' span, Q c; divided by the root of the
// weight where there is one.
template <class Q, class Vector, class Root>
void projectedFit(const Q& householder, Vector c, int rank, const Root& root, double* fitted)
{
    c.tail(c.size() - rank).setZero();
    const Vector projection = householder * c;
    for (Eigen::Index i = 0; i < projection.size(); ++i)
        if (root[i] > 0.0) fitted[i] = static_cast<double>(projection[i]) / root[i];
}

// `a` (rows x cols, column by column) is the weighted design with scaled columns, `y` the
// weighted target, `root` the roots of the weights. Solves in the precision of Scalar: writes the
// scaled unknowns to z (cols) and the projection of y divided by the root of the weight to
// fitted (rows), on the rows with weight only; sets the rank and whether the columns were
// pivoted, and returns the ratio of the smallest to the largest diagonal entry of the unpivoted
// factor, a lower bound on the reciprocal of the scaled design's condition.
template <class Scalar>
double SolveScaledWeighted(const double* a, int rows, int cols, const double* y, const double* root, double* z,
                           double* fitted, int& rank, bool& pivoted)
{
    using Matrix = Eigen::Matrix<Scalar, Eigen::Dynamic, Eigen::Dynamic>;
    using Vector = Eigen::Matrix<Scalar, Eigen::Dynamic, 1>;
    // A diagonal entry of the unpivoted factor below this fraction of the largest one (of columns
    // scaled to a norm in [1, 2)) means a column lies within rounding of the span of the ones
    // before it: the factor's direction for it would be rounding noise, so the columns are
    // pivoted and the rank found.
    const double rankTolerance = 500.0 * static_cast<double>(std::numeric_limits<Scalar>::epsilon());
    const Matrix design = Eigen::Map<const Eigen::MatrixXd>(a, rows, cols).template cast<Scalar>();
    const Vector target = Eigen::Map<const Eigen::VectorXd>(y, rows).template cast<Scalar>();
    const Eigen::Map<const Eigen::VectorXd> roots(root, rows);
    Eigen::Map<Eigen::VectorXd> unknowns(z, cols);
    double ratio = 1.0;
    {
        const Eigen::HouseholderQR<Matrix> qr(design);
        const auto& r = qr.matrixQR();
        double largest = 0.0, smallest = HUGE_VAL;
        for (int k = 0; k < cols; ++k) {
            const double d = std::fabs(static_cast<double>(r(k, k)));
            largest = std::max(largest, d);
            smallest = std::min(smallest, d);
        }
        ratio = cols == 0 ? 1.0 : largest > 0.0 ? smallest / largest : 0.0;
        if (ratio > rankTolerance) {
            Vector c = qr.householderQ().adjoint() * target;
            unknowns = r.topLeftCorner(cols, cols).template triangularView<Eigen::Upper>().solve(c.head(cols))
                           .template cast<double>();
            projectedFit(qr.householderQ(), std::move(c), cols, roots, fitted);
            rank = cols;
            pivoted = false;
            return ratio;
        }
    }
    Eigen::ColPivHouseholderQR<Matrix> qr(design.rows(), design.cols());
    qr.setThreshold(rankTolerance);
    qr.compute(design);
    rank = static_cast<int>(qr.rank());
    Vector c = qr.householderQ().adjoint() * target;
    Vector basic = Vector::Zero(cols);
    basic.head(rank) =
        qr.matrixR().topLeftCorner(rank, rank).template triangularView<Eigen::Upper>().solve(c.head(rank));
    unknowns = (qr.colsPermutation() * basic).template cast<double>();
    projectedFit(qr.householderQ(), std::move(c), rank, roots, fitted);
    pivoted = true;
    return ratio;
}

}  // namespace
}  // namespace norvane::NORVANE_QR_NAMESPACE
