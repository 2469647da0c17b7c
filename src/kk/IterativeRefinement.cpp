// Gradient, correction and moved model values of one step of iterative refinement.
#include "kk/IterativeRefinement.h"

#include <cassert>

#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// Sum of a[i] b[i] in four interleaved partial sums, which do not wait on one another.
double dot(const double* a, const double* b, int count)
{
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        for (int q = 0; q < 4; ++q) s[q] += a[i + q] * b[i + q];
    for (; i < count; ++i) s[0] += a[i] * b[i];
    return (s[0] + s[1]) + (s[2] + s[3]);
}

}  // namespace

std::vector<double> IterativeRefinement::correction(std::span<const double> fitted) const
{
    const int rows = m_a.rows();
    assert(fitted.size() == static_cast<std::size_t>(rows) && m_factor.ok());
    std::vector<double> weighted(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) weighted[i] = m_weight[i] * (m_target[i] - fitted[i]);
    std::vector<double> step(static_cast<std::size_t>(m_a.cols()));
    for (int j = 0; j < m_a.cols(); ++j) step[j] = dot(m_a.column(j), weighted.data(), rows);
    m_factor.solve(step);
    return step;
}

std::vector<double> IterativeRefinement::moved(std::span<const double> fitted, std::span<const double> correction) const
{
    std::vector<double> result(fitted.begin(), fitted.end());
    for (int j = 0; j < m_a.cols(); ++j) {
        const double* column = m_a.column(j);
        for (int i = 0; i < m_a.rows(); ++i) result[i] += column[i] * correction[j];
    }
    return result;
}

}  // namespace norvane
