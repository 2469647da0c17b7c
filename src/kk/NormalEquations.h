// The steps that build the KK fit's weighted least-squares system: time constants, normal
// equations, and the removal of the reactive terms not in use.
#pragma once

#include <cstdint>
#include <vector>

#include "core/SharedState.h"
#include "solvers/FitTypes.h"
#include "solvers/KernelPath.h"
#include "solvers/LeastSquares.h"

namespace norvane {

/// The two model families of the KK fit.
enum class KKModel : std::uint8_t {
    /// RC elements in series with a resistance, a capacitance and an inductance; fitted on Z.
    Impedance,
    /// Series-RC branches in parallel with a conductance, a capacitance and an inductance;
    /// fitted on Y = 1/Z.
    Admittance,
};

/// A point's weights and targets in the model's own quantity (Z, or Y = 1/Z).
struct KKPointWeights {
    double wRe, wIm, targetRe, targetIm;
};

/// The weights and targets of point p: as stored for the impedance model; for the admittance
/// model the point's admittance, with the weights carried over from the impedance's.
inline KKPointWeights KKWeightsAt(KKModel model, const SharedState& s, int p)
{
    if (model == KKModel::Impedance) return {s.WeightRe[p], s.WeightIm[p], s.ZReData[p], s.ZImData[p]};
    const double wSq = s.WeightRe[p] * s.WeightRe[p] + s.WeightIm[p] * s.WeightIm[p];
    const double zSq = s.ZReData[p] * s.ZReData[p] + s.ZImData[p] * s.ZImData[p];
    return {s.WeightRe[p] / wSq, s.WeightIm[p] / wSq, s.ZReData[p] / zSq, -s.ZImData[p] / zSq};
}

/// Fills tau[1..count] with time constants spaced evenly on a log scale from 1/F[last] up to
/// 1/F[first], built by repeated multiplication. A single time constant is placed at the
/// geometric mean of the range, 1/sqrt(F[first] F[last]), which a ratio of zero steps cannot
/// give; count 0 fills nothing.
void SetTauValues(const PointArray& F, std::uint16_t first, std::uint16_t last, std::uint16_t count, TFitVector& tau);

/// The leading block of a and b that AccumulateNormalEquations reads for m time constants: m + 3
/// rounded up to a multiple of 8. A matrix whose entries were left unset needs only this block
/// cleared.
static_assert(MaxFitParams % 8 == 0, "the accumulated block must fit the matrix");
[[nodiscard]] constexpr int AccumulatedSize(int m)
{
    return (m + 3 + 7) / 8 * 8;
}

/// Sets a[i][j] and b[i] to zero for i, j = 1..count.
void ClearNormalEquations(TFitMatrix& a, TFitVector& b, int count);

/// Adds the weighted products of the points first..last to the upper triangle a[i][j], i <= j,
/// and to b, for the m RC terms with time constants tau[1..m] and the terms m+1 (resistive),
/// m+2 (capacitive) and m+3 (inductive). Each entry sums its points in ascending order. Needs
/// m + 3 <= 80. Entries of a and b beyond m + 3, up to the next multiple of 8, are read and
/// have zero added: they must hold numbers (a default-constructed matrix holds zeros). Entries
/// below the diagonal may be changed too. When `terms` is not null, the RC terms of every point
/// are kept there as the sums used them: for the point first + p, from terms + 2 m p, the m real
/// parts, then the m imaginary parts (2 m (last - first + 1) entries in all).
void AccumulateNormalEquations(KKModel model, const SharedState& s, std::uint16_t first, std::uint16_t last,
                               const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b, double* terms = nullptr);

/// The same on a chosen code path (BestKernelPath() above); a path this processor lacks falls
/// back to KernelPath::Portable. Every path gives the same bits.
void AccumulateNormalEquations(KKModel model, const SharedState& s, std::uint16_t first, std::uint16_t last,
                               const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b, KernelPath path,
                               double* terms = nullptr);

/// The weighted least-squares problem whose normal equations AccumulateNormalEquations forms,
/// with the absent terms left out.
struct KKDesign {
    /// Rows p and count + p: the real and the imaginary part of the point first + p, for the
    /// count = last - first + 1 points. Columns: the m RC terms, the resistive term, then the
    /// capacitive and the inductive term when added (the order of the solution after
    /// RemoveAbsentTerms).
    DesignMatrix a;
    std::vector<double> target;
    std::vector<double> weight;
};

/// The same term values, weights and targets as the accumulation, one equation per row.
[[nodiscard]] KKDesign BuildKKDesign(KKModel model, const SharedState& s, std::uint16_t first, std::uint16_t last,
                                     const TFitVector& tau, int m, bool addCap, bool addInd);

/// Copies the upper triangle of the leading count x count block onto the lower one.
void MirrorNormalEquations(TFitMatrix& a, int count);

/// Drops the capacitive term (moving the inductive one into its place) and the inductive term as
/// asked, from a system of m + 3 parameters; returns the number of parameters left.
[[nodiscard]] int RemoveAbsentTerms(TFitMatrix& a, TFitVector& b, int m, bool addCap, bool addInd);

}  // namespace norvane
