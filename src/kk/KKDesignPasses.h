// Passes over the complex KK fit's weighted design matrix, whose RC terms the accumulation of
// the normal equations keeps as it forms them: what a step of iterative refinement needs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/SharedState.h"
#include "kk/NormalEquations.h"

namespace norvane {

/// The weighted least-squares problem of the complex fit over first..last (the one
/// BuildKKDesign stores), in the same order of rows (the real parts, then the imaginary parts)
/// and of columns (the m RC terms, the resistive term, then the capacitive and the inductive
/// term when added). Its RC terms are the ones AccumulateNormalEquations keeps in terms().
class KKDesignPasses {
public:
    KKDesignPasses(KKModel model, const SharedState& s, std::uint16_t first, std::uint16_t last, int m, bool addCap,
                   bool addInd);

    /// Where AccumulateNormalEquations is to keep the RC terms; they must be there before the
    /// passes below run.
    [[nodiscard]] double* terms() { return m_terms.get(); }

    [[nodiscard]] int rows() const { return 2 * m_count; }
    [[nodiscard]] int cols() const { return m_m + 1 + (m_addCap ? 1 : 0) + (m_addInd ? 1 : 0); }

    /// g = design^T W (target - fitted): the gradient of the weighted residuals of the model
    /// values `fitted` (rows() entries), cols() entries.
    void gradient(std::span<const double> fitted, std::span<double> g) const;

    /// fitted += design times step.
    void move(std::span<double> fitted, std::span<const double> step) const;

    /// The sum of weight * (target - fitted)^2 over the rows: what the fit minimises.
    [[nodiscard]] double weightedSquares(std::span<const double> fitted) const;

    /// The sum of weight * target^2 over the rows.
    [[nodiscard]] double weightedTargetSquares() const { return m_targetSquares; }

private:
    KKModel m_model;
    int m_count;
    int m_m;
    bool m_addCap;
    bool m_addInd;
    const double* m_f;
    std::unique_ptr<double[]> m_terms;  // per point: the m real parts, then the m imaginary parts (not cleared)
    std::vector<double> m_weight;       // per row
    std::vector<double> m_target;       // per row
    double m_targetSquares = 0.0;
};

}  // namespace norvane
