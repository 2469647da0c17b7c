// The exact least-squares solve in double-double: Eigen's Householder QR with column pivoting
// on QD's dd_real (DoubleDoubleEigen.h), for designs whose columns lie too close to dependent for double precision.
#include <cmath>

#include <Eigen/QR>

#include "solvers/DoubleDoubleEigen.h"
#include "solvers/LeastSquares.h"

namespace norvane {

namespace {

using DdMatrix = Eigen::Matrix<DoubleDouble, Eigen::Dynamic, Eigen::Dynamic>;
using DdVector = Eigen::Matrix<DoubleDouble, Eigen::Dynamic, 1>;

}  // namespace

LeastSquaresSolution SolveExtendedLeastSquares(const WeightedProblem& problem)
{
    LeastSquaresSolution out;
    if (!IsValidProblem(problem)) return out;
    const Eigen::Index rows = problem.a.rows(), cols = problem.a.cols();
    // The weighted design and target formed in double-double from the values as given, so that
    // the weights add no rounding of their own.
    DdVector root(rows), y(rows);
    for (Eigen::Index i = 0; i < rows; ++i) {
        root[i] = sqrt(DoubleDouble(problem.weight[i]));
        y[i] = root[i] * problem.target[i];
    }
    // Each column scaled by a power of two to a norm in [1, 2), which is exact and keeps the
    // choice of pivots independent of the units of the unknowns; a column of zeros stays as it is.
    DdMatrix weighted(rows, cols);
    Eigen::VectorXd scale = Eigen::VectorXd::Ones(cols);
    for (Eigen::Index j = 0; j < cols; ++j) {
        double norm2 = 0.0;
        for (Eigen::Index i = 0; i < rows; ++i) {
            weighted(i, j) = root[i] * problem.a(i, j);
            norm2 += weighted(i, j).x[0] * weighted(i, j).x[0];
        }
        const double norm = std::sqrt(norm2);
        if (norm > 0.0 && std::isfinite(norm)) scale[j] = std::ldexp(1.0, -std::ilogb(norm));
        for (Eigen::Index i = 0; i < rows; ++i) weighted(i, j) *= scale[j];
    }
    // Columns are set aside as dependent only where the rest of their norm falls to the
    // rounding of double-double: with a design given in double, where a combination of columns
    // vanishes exactly.
    const Eigen::ColPivHouseholderQR<DdMatrix> qr(weighted);
    const DdVector z = qr.solve(y);
    DdVector x(cols);
    for (Eigen::Index j = 0; j < cols; ++j) x[j] = z[j] * scale[j];
    // The model values from the unknowns, summed in double-double and rounded once: accurate even
    // where the unknowns are large and cancel.
    const DdVector fitted = problem.a.cast<DoubleDouble>() * x;
    out.x = x.cast<double>();
    out.fitted = fitted.cast<double>();
    out.rank = static_cast<int>(qr.nonzeroPivots());
    out.pivoted = true;
    out.extended = true;
    out.status = LeastSquaresStatus::Solved;
    return out;
}

}  // namespace norvane
