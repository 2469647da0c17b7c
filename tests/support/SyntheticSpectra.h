// Seeded synthetic impedance spectra for the tests and the benchmarks of the KK test: circuits
// that obey the KK relations, relative noise, and a resistance drifting along the sweep.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <string_view>

#include "core/SharedState.h"

namespace norvane::testing {

using Complex = std::complex<double>;

/// `points` frequencies spaced evenly on a log scale from fMin to fMax, ascending.
inline std::unique_ptr<SharedState> LogSweep(int points, double fMin, double fMax)
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    for (int i = 1; i <= points; ++i) s->FreqData[i] = fMin * std::pow(fMax / fMin, (i - 1) / double(points - 1));
    s->FitFirst = 1;
    s->FitLast = static_cast<std::uint16_t>(points);
    s->DataFreqMin = s->FreqMin = fMin;
    s->DataFreqMax = s->FreqMax = fMax;
    return s;
}

/// Stores z at point p with the internal weights 1/|Z|^2.
inline void SetImpedance(SharedState& s, int p, Complex z)
{
    s.ZReData[p] = z.real();
    s.ZImData[p] = z.imag();
    s.WeightRe[p] = s.WeightIm[p] = 1.0 / std::norm(z);
}

/// Circuits that obey the KK relations. Each has one resistance that a drift acts on.
enum class Circuit : std::uint8_t {
    /// 10 ohm in series with two RC arcs (100 ohm, 1e-3 s; 300 ohm, 0.1 s); the second drifts.
    TwoArcs,
    /// 20 ohm in series with 250 ohm parallel to a constant-phase element (Q = 2e-5, n = 0.8).
    ConstantPhase,
    /// A Randles cell: 15 ohm, double layer 2e-5 F parallel to 120 ohm in series with a finite
    /// diffusion element (80 ohm, 2 s); the 120 ohm drifts.
    Diffusion,
    /// 5 ohm in series with 1e-5 F parallel to 200 ohm and to 400 ohm in series with 2 H: a
    /// capacitive arc and an inductive loop at low frequency; the 200 ohm drifts.
    InductiveLoop,
};

inline constexpr Circuit AllCircuits[] = {Circuit::TwoArcs, Circuit::ConstantPhase, Circuit::Diffusion,
                                          Circuit::InductiveLoop};

inline std::string_view CircuitName(Circuit c)
{
    switch (c) {
    case Circuit::TwoArcs: return "TwoArcs";
    case Circuit::ConstantPhase: return "ConstantPhase";
    case Circuit::Diffusion: return "Diffusion";
    case Circuit::InductiveLoop: return "InductiveLoop";
    }
    return "";
}

/// The circuit's impedance at frequency f in hertz, its drifting resistance times `scale`.
inline Complex CircuitImpedance(Circuit c, double f, double scale = 1.0)
{
    const Complex jw(0.0, 2.0 * std::numbers::pi * f);
    switch (c) {
    case Circuit::TwoArcs: return 10.0 + 100.0 / (1.0 + jw * 1e-3) + 300.0 * scale / (1.0 + jw * 0.1 * scale);
    case Circuit::ConstantPhase: {
        const double r = 250.0 * scale;
        return 20.0 + r / (1.0 + r * 2e-5 * std::pow(jw, 0.8));
    }
    case Circuit::Diffusion: {
        const Complex root = std::sqrt(jw * 2.0);
        const Complex faradaic = 120.0 * scale + 80.0 * std::tanh(root) / root;
        return 15.0 + 1.0 / (jw * 2e-5 + 1.0 / faradaic);
    }
    case Circuit::InductiveLoop: return 5.0 + 1.0 / (jw * 1e-5 + 1.0 / (200.0 * scale) + 1.0 / (400.0 + jw * 2.0));
    }
    return 0.0;
}

/// What a synthetic spectrum is made of.
struct SpectrumRecipe {
    Circuit circuit = Circuit::TwoArcs;
    int points = 61;
    double fMin = 0.01;
    double fMax = 1e5;
    /// Standard deviation of the noise on each part, in percent of |Z|.
    double noisePct = 0.0;
    /// How far the drifting resistance has grown, in percent, by the end of the sweep. The sweep
    /// runs from the highest frequency down, as instruments measure.
    double driftPct = 0.0;
    std::uint64_t seed = 1;
    /// Noise of this standard deviation in ohm on each part besides the relative noise, as an
    /// instrument's current or voltage resolution leaves where |Z| is small or large.
    double absoluteNoise = 0.0;
    /// The relative noise times this factor per decade above fMin: noise that changes by decade,
    /// as it does between an instrument's ranges (1 keeps it even).
    double noisePerDecade = 1.0;
};

/// The spectrum of the recipe, with the internal weights; the same recipe gives the same bits.
inline std::unique_ptr<SharedState> MakeSpectrum(const SpectrumRecipe& r)
{
    auto s = LogSweep(r.points, r.fMin, r.fMax);
    std::mt19937_64 random(r.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    for (int p = r.points; p >= 1; --p) {
        const double elapsed = (r.points - p) / double(r.points - 1);
        const Complex z = CircuitImpedance(r.circuit, s->FreqData[p], 1.0 + r.driftPct / 100.0 * elapsed);
        const double decades = std::log10(s->FreqData[p] / r.fMin);
        const double relative = r.noisePct / 100.0 * std::abs(z) * std::pow(r.noisePerDecade, decades);
        const double sigma = std::hypot(relative, r.absoluteNoise);
        const double noiseRe = sigma * gauss(random);
        const double noiseIm = sigma * gauss(random);
        SetImpedance(*s, p, z + Complex(noiseRe, noiseIm));
    }
    return s;
}

}  // namespace norvane::testing
