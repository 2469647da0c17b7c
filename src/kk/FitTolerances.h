// When the normal equations' solution of a KK fit is trusted, for the complex and the one-sided
// tests alike: the limits are defined here once.
#pragma once

namespace norvane::fit_tolerance {

/// The accuracy every fit keeps: model values within this fraction of |Z| of the exact
/// least-squares solution, and the chi-square within this fraction of itself.
constexpr double Promised = 1e-6;

/// The elimination's solution is kept when one refinement step would move no model value by more
/// than this fraction of |Z| and the chi-square by no more than this fraction of itself: a fifth
/// of the accuracy promised, as the step measures the error to within a factor of about two.
constexpr double TrustedShift = Promised / 5;

/// Beyond this bound on the scaled condition of the normal equations (as their Cholesky factor
/// shows it) a refinement step solved with them is itself too inexact to judge the solution by.
constexpr double TrustedCondition = 1e14;

/// A step that moves the model by more than TrustedShift is taken, in place of the orthogonal
/// solve, when the factor solving it is accurate enough that the step leaves an error below
/// TrustedShift: the step's own error is about its size times RoundingUnit times the scaled
/// condition, here with a safety factor of 100 on the condition's bound.
constexpr double RoundingUnit = 1.1e-16;
constexpr double StepErrorSafety = 100.0;

/// Chi-squares are compared relative to at least that of residuals of this fraction of |Z|:
/// below it, the chi-square is rounding noise of the model values, whatever solved for them.
constexpr double RoundingResidual = 1e-10;

/// Above this many time constants per decade of the selection the normal equations in double
/// were off by more than the accuracy promised on the spectra tried (by 1e-3 of the chi-square at
/// nine per decade), so the fit is refined by sweeps of conjugate gradients through the design,
/// or solved by the orthogonal method where they do not converge.
constexpr double EliminationDensity = 8.0;

/// Up to this many time constants per decade (beyond the nine the density setting allows) the
/// sweeps are tried; at 12 to 13 per decade (77 over six decades) the normal equations were not
/// positive definite in double on the spectra tried, so that trying them only added their cost.
constexpr double SweptDensity = 10.0;

}  // namespace norvane::fit_tolerance
