// The terms of the two KK models, written once: what each term adds to the model's real and
// imaginary part at one frequency, per its amplitude. The design, the normal equations, the
// model values, the one-sided fits and the time transform all take their terms from here.
#pragma once

#include <cstdint>

#include "core/DataView.h"
#include "core/SharedState.h"

namespace norvane {

/// The two model families of the KK fit.
enum class KKModel : std::uint8_t {
    /// RC elements in series with a resistance, a capacitance and an inductance; fitted on Z.
    Impedance,
    /// Series-RC branches in parallel with a conductance, a capacitance and an inductance;
    /// fitted on Y = 1/Z.
    Admittance,
};

/// What one RC term of amplitude `amp` adds at x = F tau: in the impedance model amp / d to the
/// real and -(amp x) / d to the imaginary part, in the admittance model amp x x / d and amp x / d,
/// d = 1 + x^2. With amp = 1 these are the term's values per unit amplitude, to the bit, as
/// 1 x = x. D is a double or a vector of them (rounded lane by lane alike), A a double or D.
template <KKModel Model, class D, class A>
inline void RcTerm(const D& x, const A& amp, D& re, D& im)
{
    const D d = 1.0 + x * x;
    if constexpr (Model == KKModel::Impedance) {
        re = amp / d;
        im = -(amp * x) / d;
    } else {
        re = amp * x * x / d;
        im = amp * x / d;
    }
}

/// The same with the model chosen at run time.
inline void RcTerm(KKModel model, double x, double amp, double& re, double& im)
{
    if (model == KKModel::Impedance)
        RcTerm<KKModel::Impedance>(x, amp, re, im);
    else
        RcTerm<KKModel::Admittance>(x, amp, re, im);
}

/// The resistive term (series resistance, or parallel conductance) adds its amplitude to the
/// real part and nothing to the imaginary part.
inline double ResistiveTerm(double amp)
{
    return amp;
}

/// The imaginary part the capacitive term of amplitude `amp` adds at frequency f: -amp / F in
/// the impedance model (amp plays the part of 1/C), amp F in the admittance model (amp = C).
inline double CapacitiveTerm(KKModel model, double f, double amp)
{
    return model == KKModel::Impedance ? -amp / f : amp * f;
}

/// The imaginary part the inductive term of amplitude `amp` adds at frequency f: amp F in the
/// impedance model (amp = L), -amp / F in the admittance model (amp plays the part of 1/L).
inline double InductiveTerm(KKModel model, double f, double amp)
{
    return model == KKModel::Impedance ? amp * f : -amp / f;
}

/// The amplitude of an admittance branch's decaying exponential in the time response: its
/// conductance over its time constant.
inline double BranchTimeAmplitude(double conductance, double tau)
{
    return conductance / tau;
}

/// A point's weights and targets in the model's own quantity (Z, or Y = 1/Z).
struct KKPointWeights {
    double wRe, wIm, targetRe, targetIm;
};

/// The weights and targets of point p: as stored for the impedance model; for the admittance
/// model the point's admittance, with the weights carried over from the impedance's.
inline KKPointWeights KKWeightsAt(KKModel model, const DataView& s, int p)
{
    if (model == KKModel::Impedance) return {s.WeightRe[p], s.WeightIm[p], s.ZReData[p], s.ZImData[p]};
    const double wSq = s.WeightRe[p] * s.WeightRe[p] + s.WeightIm[p] * s.WeightIm[p];
    const double zSq = s.ZReData[p] * s.ZReData[p] + s.ZImData[p] * s.ZImData[p];
    return {s.WeightRe[p] / wSq, s.WeightIm[p] / wSq, s.ZReData[p] / zSq, -s.ZImData[p] / zSq};
}

/// The model value G + jB of the admittance model turned into the impedance Z' + jZ''.
inline void AdmittanceToImpedance(double& re, double& im)
{
    const double mag = re * re + im * im;
    const double g = re;
    re = g / mag;
    im = -im / mag;
}

}  // namespace norvane
