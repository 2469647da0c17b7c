// The linear KK fits: the impedance and the admittance model fitted to the selected points.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/SharedState.h"

namespace norvane {

/// How a fit ended. Anything but Fitted leaves every result in the state as it was.
enum class FitStatus : std::uint8_t {
    Fitted,
    /// first < 1, last > MaxPoints or first > last.
    EmptySelection,
    /// numTau = 0.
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
/// inductance. On success writes FitRe/FitIm on first..last (the model impedance), ChiSq (the
/// weighted mean square of the impedance residuals per point), FitParam (the solution: R_1..R_M,
/// R0, then the capacitive term's 1/C and the inductance when added; entries above the
/// parameter count are cleared) and FitTau[1..numTau]. numTau = 1 places its time constant at
/// the geometric mean of the range. Points marked in s.Excluded are left out: the fit is that of
/// the included points alone (their chi-square, time constants over their range), while FitRe/FitIm
/// get the model at every point of first..last.
[[nodiscard]] FitStatus KKTransformImpedance(SharedState& s, std::uint16_t first, std::uint16_t last,
                                             std::uint16_t numTau, bool addCap, bool addInd);

/// The same on the admittance: numTau series-RC branches in parallel with a conductance and on
/// request a capacitance and an inductance (as 1/L). On success writes FitRe/FitIm (the model
/// turned back into impedance), ChiSq (on the impedance, with the stored weights), FitParamCount
/// = numTau, FitParam[k] = G_k / tau_k for k = 1..numTau and FitParam[numTau + 1] = G0 (the other
/// entries keep their values), and FitTau[1..numTau]. Excluded points are left out as above.
[[nodiscard]] FitStatus KKTransformAdmittance(SharedState& s, std::uint16_t first, std::uint16_t last,
                                              std::uint16_t numTau, bool addCap, bool addInd);

}  // namespace norvane
