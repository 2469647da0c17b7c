// The one-sided KK tests: one part of the spectrum fitted alone, the other part's free terms
// fitted to what the first leaves.
#pragma once

#include <Eigen/Core>

#include "core/DataView.h"
#include "core/SharedState.h"
#include "kk/KKFit.h"
#include "solvers/FitTypes.h"
#include "solvers/LeastSquares.h"

namespace norvane {

/// A one-sided test on the points spec.first..spec.last with the time constants
/// tau[1..spec.numTau], in the layout of the complex test (RC amplitudes, resistive term, then
/// the capacitive and the inductive term where switched on):
/// - "Real -> Imag" (kkRealToImag): the RC amplitudes and the resistive term from the real part
///   alone, with the real weights; then, with those fixed, the reactive terms from what is left
///   of the imaginary part, with the imaginary weights.
/// - "Imag -> Real" (kkImagToReal): the RC amplitudes and the reactive terms from the imaginary
///   part alone, with the imaginary weights; the resistive term is then the weighted mean of what
///   is left of the real part (the plain mean where every real weight is 0).
/// The impedance model works on Z' and Z'', the admittance model on Y' and Y'' with the weights
/// the complex test carries over to the admittance. The domain is checked by the caller.
/// The part fitted is solved as exactly as the complex test; the part predicted is formed from
/// the amplitudes in double precision, which beyond about twelve time constants per decade of
/// the selection cancel by more digits than a double holds.
///
/// Reactive terms that "Imag -> Real" fits after the main part, to what the RC terms and the
/// reactive terms of the main part leave of the imaginary part, rather than in it.
struct ReactiveApart {
    bool capacitance = false, inductance = false;
    [[nodiscard]] bool any() const { return capacitance || inductance; }
};

/// Which reactive terms "Imag -> Real" (impedance model) may fit after the main part: the
/// inductance where the imaginary part at the highest frequency is not inductive (not above 0),
/// the capacitance where -Z'' does not rise towards the lowest frequency (no capacitive tail). The
/// imaginary part alone cannot tell the RC element of the largest time constant from the
/// capacitance, nor that of the smallest from an inductance of the opposite sign; with about as
/// many parameters as points, noise makes them trade large amplitudes whose real parts, which the
/// test predicts, do not cancel. None in the other cases.
[[nodiscard]] ReactiveApart OneSidedReactiveApart(const DataView& s, const KKFitSpec& spec);

/// The main part's problem: one row per point, the columns of the unknowns it determines (the
/// reactive terms `apart` left out).
[[nodiscard]] WeightedProblem OneSidedMainProblem(const DataView& s, const KKFitSpec& spec, const TFitVector& tau,
                                                  ReactiveApart apart = {});

/// The main part's normal equations, accumulated point by point in ascending order.
void OneSidedNormalEquations(const WeightedProblem& main, TFitMatrix& a, TFitVector& b);

/// The whole solution from the main part's unknowns `x`: they are placed in the layout above
/// and the second step solves for the rest, exactly (it has at most two unknowns), the reactive
/// terms `apart` included.
[[nodiscard]] FitStatus CompleteOneSided(const DataView& s, const KKFitSpec& spec, const TFitVector& tau,
                                         const Eigen::VectorXd& x, TFitVector& solution, ReactiveApart apart = {});

}  // namespace norvane
