// The steps that build the KK fit's weighted least-squares system: time constants, normal
// equations, and the removal of the reactive terms not in use.
#pragma once

#include <cstdint>
#include <vector>

#include "core/DataView.h"
#include "core/SharedState.h"
#include "kk/ModelTerms.h"
#include "solvers/FitTypes.h"
#include "solvers/KernelPath.h"
#include "solvers/LeastSquares.h"

namespace norvane {

/// Fills tau[1..count] with time constants spaced evenly on a log scale from 1/F[last] up to
/// 1/F[first], built by repeated multiplication. A single time constant is placed at the
/// geometric mean of the range, 1/sqrt(F[first] F[last]), which a ratio of zero steps cannot
/// give; count 0 fills nothing.
void SetTauValues(OneBasedView<double> F, std::uint16_t first, std::uint16_t last, std::uint16_t count,
                  TFitVector& tau);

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
/// m+2 (capacitive) and m+3 (inductive). Each entry sums its points in ascending order; where
/// every point has the same weight on both parts, the RC terms' block is formed from one sum per
/// term instead (exact in exact arithmetic, as accurate as the products' sums in rounding). Needs
/// m + 3 <= 80. Entries of a and b beyond m + 3, up to the next multiple of 8, are read and
/// have zero added: they must hold numbers (a default-constructed matrix holds zeros). Entries
/// below the diagonal may be changed too. When `terms` is not null, the RC terms of every point
/// are kept there as the sums used them, as the first m columns of the design BuildKKDesign
/// forms: column by column, the count = last - first + 1 real parts, then the count imaginary
/// parts (2 m count entries in all).
void AccumulateNormalEquations(KKModel model, const DataView& s, std::uint16_t first, std::uint16_t last,
                               const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b, double* terms = nullptr);

/// The same on a chosen code path (BestKernelPath() above); a path this processor lacks falls
/// back to KernelPath::Portable. Every path gives the same bits.
void AccumulateNormalEquations(KKModel model, const DataView& s, std::uint16_t first, std::uint16_t last,
                               const TFitVector& tau, int m, TFitMatrix& a, TFitVector& b, KernelPath path,
                               double* terms = nullptr);

/// The weighted least-squares problem whose normal equations AccumulateNormalEquations forms,
/// with the absent terms left out: rows p and count + p hold the real and the imaginary part of
/// the point first + p, for the count = last - first + 1 points; the columns are the m RC terms,
/// the resistive term, then the capacitive and the inductive term when added (the order of the
/// solution after RemoveAbsentTerms). With `rcTerms` false the RC columns are left for the
/// accumulation to fill (see its `terms`).
[[nodiscard]] WeightedProblem BuildKKDesign(KKModel model, const DataView& s, std::uint16_t first, std::uint16_t last,
                                            const TFitVector& tau, int m, bool addCap, bool addInd,
                                            bool rcTerms = true);

/// Copies the upper triangle of the leading count x count block onto the lower one.
void MirrorNormalEquations(TFitMatrix& a, int count);

/// Drops the capacitive term (moving the inductive one into its place) and the inductive term as
/// asked, from a system of m + 3 parameters; returns the number of parameters left.
[[nodiscard]] int RemoveAbsentTerms(TFitMatrix& a, TFitVector& b, int m, bool addCap, bool addInd);

}  // namespace norvane
