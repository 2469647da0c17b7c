// Weighted linear least squares by Householder QR in double-double precision: the fallback of
// the exact solve for designs whose columns lie too close to dependent for double precision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "solvers/KernelPath.h"

namespace norvane {

/// The design matrix of a linear least-squares problem: rows() equations in cols() unknowns,
/// indices from 0, stored column by column. Construction gives all zeros.
class DesignMatrix {
public:
    DesignMatrix(int rows, int cols)
        : m_rows(rows), m_cols(cols), m_values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols))
    {}

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    double& operator()(int row, int col) { return m_values[index(row, col)]; }
    double operator()(int row, int col) const { return m_values[index(row, col)]; }
    /// The rows() entries of column `col`, one after the other.
    const double* column(int col) const { return m_values.data() + index(0, col); }
    double* column(int col) { return m_values.data() + index(0, col); }

private:
    std::size_t index(int row, int col) const
    {
        return static_cast<std::size_t>(col) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(row);
    }

    int m_rows;
    int m_cols;
    std::vector<double> m_values;
};

/// How a least-squares solve ended.
enum class DoubleDoubleStatus : std::uint8_t {
    Solved,
    /// The sizes of target or weight differ from the design's rows, or a weight is negative or
    /// not finite, or an entry of the design or the target is not finite.
    InvalidInput,
    /// Some unknown is not determined: with the weights given, its column (or a combination of
    /// columns) is exactly zero, so that unknown is set to 0 and the others solved without it.
    RankDeficient,
};

/// What SolveWeightedLeastSquares computes.
struct DoubleDoubleSolution {
    DoubleDoubleStatus status = DoubleDoubleStatus::InvalidInput;
    /// The unknowns, cols() of them.
    std::vector<double> x;
    /// The design times the unknowns, rows() of them (unweighted), summed in double-double and
    /// rounded once: accurate even where the unknowns are large and cancel.
    std::vector<double> fitted;
    /// How many columns were found independent.
    int rank = 0;
};

/// Minimises sum_i weight[i] (target[i] - sum_j a(i, j) x[j])^2 over x for weights >= 0, by
/// Householder QR with column pivoting of the weighted design, all in double-double arithmetic
/// (about 106 bits), on the design and targets as given in double. Columns are scaled by powers
/// of two first, which changes no digit. The results have about 32 - log10(condition) correct
/// digits, far beyond what the normal equations in double give when the columns are nearly
/// dependent. Cost: about 2 rows cols^2 double-double operations.
[[nodiscard]] DoubleDoubleSolution SolveWeightedLeastSquares(const DesignMatrix& a, std::span<const double> target,
                                                             std::span<const double> weight);

/// The same on a chosen code path (BestKernelPath() above); a path this processor lacks falls
/// back to KernelPath::Portable. Every path gives the same bits.
[[nodiscard]] DoubleDoubleSolution SolveWeightedLeastSquares(const DesignMatrix& a, std::span<const double> target,
                                                             std::span<const double> weight, KernelPath path);

}  // namespace norvane
