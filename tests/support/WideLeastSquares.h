// An independent weighted least-squares solve in quadruple precision (long double where the
// compiler has no __float128), the reference the KK fits' accuracy is measured against:
// Householder QR without pivoting of the weighted design.
#pragma once

#include <cmath>
#include <vector>

namespace norvane::testing {

#if defined(__SIZEOF_FLOAT128__)
using Wide = __float128;
#else
using Wide = long double;
#endif

inline Wide WideSqrt(Wide v)
{
    if (v <= 0) return 0;
    Wide r = std::sqrt(static_cast<double>(v));
    for (int i = 0; i < 3; ++i) r = (r + v / r) / 2;
    return r;
}

/// Minimises sum_i weight[i] (target[i] - sum_j a[j][i] x[j])^2; a holds the design column by
/// column (a[j] is column j), all of one length.
inline std::vector<Wide> WideLeastSquares(const std::vector<std::vector<Wide>>& a, const std::vector<Wide>& target,
                                          const std::vector<Wide>& weight)
{
    const int cols = static_cast<int>(a.size());
    const int rows = static_cast<int>(target.size());
    std::vector<Wide> root(rows), y(rows);
    for (int i = 0; i < rows; ++i) root[i] = WideSqrt(weight[i]), y[i] = root[i] * target[i];
    std::vector<std::vector<Wide>> r = a;
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i) r[j][i] *= root[i];
    for (int k = 0; k < cols; ++k) {
        Wide norm2 = 0;
        for (int i = k; i < rows; ++i) norm2 += r[k][i] * r[k][i];
        const Wide alpha = r[k][k] > 0 ? -WideSqrt(norm2) : WideSqrt(norm2);
        std::vector<Wide> v(rows);
        v[k] = r[k][k] - alpha;
        for (int i = k + 1; i < rows; ++i) v[i] = r[k][i];
        Wide vv = 0;
        for (int i = k; i < rows; ++i) vv += v[i] * v[i];
        auto apply = [&](std::vector<Wide>& c) {
            Wide d = 0;
            for (int i = k; i < rows; ++i) d += v[i] * c[i];
            d = 2 * d / vv;
            for (int i = k; i < rows; ++i) c[i] -= d * v[i];
        };
        for (int j = k; j < cols; ++j) apply(r[j]);
        apply(y);
    }
    std::vector<Wide> x(cols);
    for (int k = cols - 1; k >= 0; --k) {
        Wide sum = y[k];
        for (int j = k + 1; j < cols; ++j) sum -= r[j][k] * x[j];
        x[k] = sum / r[k][k];
    }
    return x;
}

}  // namespace norvane::testing
