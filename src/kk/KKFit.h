// The linear KK fits: the impedance and the admittance model fitted to the selected points.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/DataView.h"
#include "core/SharedState.h"
#include "kk/NormalEquations.h"
#include "solvers/FitTypes.h"

namespace norvane {

/// How a fit ended. Anything but Fitted leaves every result in the state as it was.
enum class FitStatus : std::uint8_t {
    Fitted,
    /// first < 1, last > MaxPoints or first > last.
    EmptySelection,
    /// No time constants selected. The fits themselves accept numTau = 0 (the resistive and
    /// reactive terms alone); kept for callers that refuse it.
    NoTimeConstants,
    /// numTau > 77: the parameters would not fit into 80.
    TooManyTimeConstants,
    /// Fewer equations (two per point) than parameters.
    TooFewEquations,
    /// A selected point has the frequency 0.
    ZeroFrequency,
    /// Admittance model: a selected point has the impedance 0.
    ZeroImpedance,
    /// Admittance model: a selected point has both weights 0.
    ZeroWeights,
    /// The normal equations are singular (the solver's two cases).
    SingularPause1,
    SingularPause2,
    /// Some model value, parameter or the chi-square is infinite or not a number.
    NotFinite,
};

/// The message shown for a status; empty for Fitted.
[[nodiscard]] std::string_view FitStatusText(FitStatus status);

/// Fits the points first..last of s (FreqData, ZReData, ZImData, WeightRe, WeightIm) with numTau
/// RC elements in series, a series resistance, and on request a series capacitance and
/// inductance. The weighted least-squares problem is solved through its normal equations by
/// full-pivoting elimination; one step of iterative refinement, solved with their scaled
/// Cholesky factor, decides whether that solution stands, is mended by the step, or is replaced
/// by the Householder QR solve of the weighted design. Beyond eight time constants per decade the
/// normal equations' Cholesky solution is refined by sweeps of conjugate gradients through the
/// design until a step would move the model by no more than 2e-10 of |Z| (the QR solve where the
/// sweeps do not get there), so that model values and chi-square
/// agree with the exact least-squares solution to 1e-6 at any density. On success writes
/// FitRe/FitIm on first..last (the model impedance), ChiSq (the weighted mean square of the
/// impedance residuals per point), FitParam (the solution: R_1..R_M,
/// R0, then the capacitive term's 1/C and the inductance when added; entries above the
/// parameter count are cleared) and FitTau[1..numTau]. numTau = 1 places its time constant at
/// the geometric mean of the range; numTau = 0 fits the series resistance and the reactive terms
/// alone. Points marked in s.Excluded are left out: the fit is that of the included points alone
/// (their chi-square, time constants over their range), while FitRe/FitIm get the model at every
/// point of first..last.
[[nodiscard]] FitStatus KKTransformImpedance(SharedState& s, std::uint16_t first, std::uint16_t last,
                                             std::uint16_t numTau, bool addCap, bool addInd);

/// The same on the admittance: numTau series-RC branches in parallel with a conductance and on
/// request a capacitance and an inductance (as 1/L). On success writes FitRe/FitIm (the model
/// turned back into impedance), ChiSq (on the impedance, with the stored weights), FitParamCount
/// = numTau, FitParam[k] = G_k / tau_k for k = 1..numTau and FitParam[numTau + 1] = G0 (the other
/// entries keep their values), and FitTau[1..numTau]. Excluded points are left out as above.
[[nodiscard]] FitStatus KKTransformAdmittance(SharedState& s, std::uint16_t first, std::uint16_t last,
                                              std::uint16_t numTau, bool addCap, bool addInd);

/// What one fit is asked to do: the model family, the test kind (the complex test fits both
/// parts at once; the two one-sided tests fit one part and derive the rest, see OneSidedFit.h),
/// the points first..last, the number of time constants and the reactive terms.
struct KKFitSpec {
    KKModel model = KKModel::Impedance;
    TKKTransformKind kind = TKKTransformKind::kkComplex;
    std::uint16_t first = 0, last = 0, numTau = 0;
    bool addCap = false, addInd = false;
    /// False takes the normal equations' solution unchecked (no refinement step, no orthogonal
    /// solve; the complex test solves them by their Cholesky factor, the elimination where that
    /// fails): model values within about 2e-5 of |Z| at worst, enough to compare chi-squares of
    /// residuals well above that, at a fraction of the cost.
    bool checked = true;
    /// Parameters solved for: the time constants, the resistive term and the reactive terms.
    [[nodiscard]] int parameters() const { return numTau + 1 + (addCap ? 1 : 0) + (addInd ? 1 : 0); }
};

/// What one fit computes, before anything is stored in the state.
struct KKFitOutcome {
    FitStatus status = FitStatus::Fitted;
    /// Entries 1..parameters(): the amplitudes of the RC terms (resistances, or conductances in
    /// the admittance model), the resistive term, then the capacitive and the inductive term.
    TFitVector solution;
    TFitVector tau;
    /// The model impedance; index 0 is point `first`.
    std::array<double, MaxPoints> re{};
    std::array<double, MaxPoints> im{};
    /// As ChiSq: over both parts with the stored weights, divided by the number of points.
    double chiSq = 0.0;
};

/// Computes the fit of spec on the data of s without changing s. Only a status of Fitted makes
/// the other members meaningful.
[[nodiscard]] KKFitOutcome ComputeKKFit(const DataView& s, const KKFitSpec& spec);

/// The same into `out` (some 14 kB), so that a caller keeping it on the heap need not copy it
/// there; as above, only a status of Fitted makes the other members meaningful.
void ComputeKKFit(const DataView& s, const KKFitSpec& spec, KKFitOutcome& out);

/// Computes the fit and, when it succeeds, stores its results as KKTransformImpedance and
/// KKTransformAdmittance below describe.
[[nodiscard]] FitStatus RunKKFit(SharedState& s, const KKFitSpec& spec);

/// Stores a fit that ComputeKKFit returned with the status Fitted, as RunKKFit does.
void StoreKKFit(SharedState& s, const KKFitSpec& spec, const KKFitOutcome& fit);

/// The model family that TransformMode selects.
[[nodiscard]] KKModel ModelOf(TTransformMode mode);

}  // namespace norvane
