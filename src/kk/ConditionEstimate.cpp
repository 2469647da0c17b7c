// Condition estimate of a symmetric positive definite block: Cholesky and Hager's estimator.
#include "kk/ConditionEstimate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace norvane {

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

/// The scaled block's lower Cholesky factor, rows from 0, and the scaled block's 1-norm.
struct Factor {
    double l[MaxFitParams][MaxFitParams];
    double norm1;
};

bool scaleAndFactor(const TFitMatrix& a, int n, Factor& f)
{
    f.norm1 = 0.0;
    double d[MaxFitParams];
    for (int i = 0; i < n; ++i) {
        const double aii = a[i + 1][i + 1];
        if (!(aii > 0.0) || !std::isfinite(aii)) return false;
        d[i] = 1.0 / std::sqrt(aii);
    }
    for (int j = 0; j < n; ++j) {
        double colSum = 0.0;
        for (int i = 0; i < n; ++i) {
            const double c = a[i + 1][j + 1] * d[i] * d[j];
            if (!std::isfinite(c)) return false;
            if (i >= j) f.l[i][j] = c;
            colSum += std::fabs(c);
        }
        f.norm1 = std::fmax(f.norm1, colSum);
    }
    for (int j = 0; j < n; ++j) {
        double pivot = f.l[j][j];
        for (int k = 0; k < j; ++k) pivot -= f.l[j][k] * f.l[j][k];
        if (!(pivot > 0.0)) return false;
        const double r = std::sqrt(pivot);
        f.l[j][j] = r;
        for (int i = j + 1; i < n; ++i) {
            double s = f.l[i][j];
            for (int k = 0; k < j; ++k) s -= f.l[i][k] * f.l[j][k];
            f.l[i][j] = s / r;
        }
    }
    return true;
}

// x = (L L^T)^-1 x in place.
void solveInPlace(const Factor& f, int n, double* x)
{
    for (int i = 0; i < n; ++i) {
        double s = x[i];
        for (int k = 0; k < i; ++k) s -= f.l[i][k] * x[k];
        x[i] = s / f.l[i][i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = x[i];
        for (int k = i + 1; k < n; ++k) s -= f.l[k][i] * x[k];
        x[i] = s / f.l[i][i];
    }
}

// Hager's estimate of the 1-norm of the inverse of the symmetric matrix L L^T: a few steps of
// a gradient ascent of |B^-1 x|_1 over the unit 1-norm ball, starting from the centre.
double inverseNorm1(const Factor& f, int n)
{
    double x[MaxFitParams], y[MaxFitParams], z[MaxFitParams];
    for (int i = 0; i < n; ++i) x[i] = 1.0 / n;
    double estimate = 0.0;
    for (int iteration = 0; iteration < 5; ++iteration) {
        std::copy(x, x + n, y);
        solveInPlace(f, n, y);
        estimate = 0.0;
        for (int i = 0; i < n; ++i) {
            estimate += std::fabs(y[i]);
            z[i] = y[i] >= 0.0 ? 1.0 : -1.0;
        }
        solveInPlace(f, n, z);
        int best = 0;
        double ztx = 0.0;
        for (int i = 0; i < n; ++i) {
            if (std::fabs(z[i]) > std::fabs(z[best])) best = i;
            ztx += z[i] * x[i];
        }
        // No unit vector can raise the estimate any more.
        if (iteration > 0 && std::fabs(z[best]) <= ztx) break;
        for (int i = 0; i < n; ++i) x[i] = i == best ? 1.0 : 0.0;
    }
    return estimate;
}

}  // namespace

double ScaledConditionEstimate(const TFitMatrix& a, int n)
{
    if (n <= 0) return 1.0;
    auto f = std::make_unique_for_overwrite<Factor>();
    if (!scaleAndFactor(a, n, *f)) return Infinite;
    const double estimate = f->norm1 * inverseNorm1(*f, n);
    return std::isfinite(estimate) ? estimate : Infinite;
}

}  // namespace norvane
