// How a series of spectra of one cell changes: the resistances of each fit, the relative change
// between spectra, and which changes stand out from the others.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/SharedState.h"
#include "kk/ModelTerms.h"

namespace norvane {

/// A measured spectrum: frequencies in ascending order with the impedance at each.
struct SpectrumPoints {
    std::vector<double> freq;
    std::vector<double> zRe;
    std::vector<double> zIm;
};

/// The points first..last of the state's data set.
[[nodiscard]] SpectrumPoints TestRangePoints(const SharedState& s);

/// Series resistance R0 and the sum of the RC resistances of an impedance-mode fit of numTau
/// elements (FitParam: R_1..R_numTau, then R0). Both not-a-number for other fits.
struct FitResistances {
    double r0;
    double sumRc;
};
[[nodiscard]] FitResistances ImpedanceFitResistances(const SharedState& s, TTransformMode mode);
/// The same of a fit of `model` with numTau time constants and the state's parameter layout
/// (R_1..R_numTau, then R0): not-a-number for the admittance model and for no time constant.
[[nodiscard]] FitResistances FitResistancesOf(KKModel model, int numTau, std::span<const double> parameters);

/// The relative RMS difference of spectrum a against reference b,
///   sqrt( sum |Za(f) - Zb(f)|^2 / sum |Zb(f)|^2 ),
/// over the frequencies f of a that lie within b's frequency range, with Zb interpolated linearly
/// in log f between b's neighbouring points (so exact at frequencies both share). Not-a-number
/// when fewer than two frequencies of a lie in b's range or the reference sum is zero.
[[nodiscard]] double RelativeChange(const SpectrumPoints& a, const SpectrumPoints& b);

/// Which steps of a series stand out. steps[i] is the change of spectrum i against spectrum
/// i - 1 (steps[0] is ignored: the first spectrum has no predecessor; values that are not
/// numbers are never flagged and do not count). A step is flagged when it exceeds both
/// the median of the steps plus `robustZ` scaled median absolute deviations and `ratio` times
/// the median. Needs at least three steps; with fewer nothing is flagged.
[[nodiscard]] std::vector<bool> FlagLargeSteps(const std::vector<double>& steps, double robustZ = 5.0,
                                               double ratio = 3.0);

/// Why a spectrum of a series is flagged.
enum class SeriesFlag : std::uint8_t {
    none,
    /// Its change against the previous spectrum stands out from the other steps (FlagLargeSteps).
    step,
    /// It lies on a gradual drift: see FlagSeries.
    drift,
};

/// The changes and flags of a series (one entry per spectrum, in series order).
struct SeriesFlags {
    /// Change against the first and the previous tested spectrum (RelativeChange, a fraction);
    /// not-a-number for the first tested spectrum and for refused ones.
    std::vector<double> changeFirst;
    std::vector<double> changePrevious;
    std::vector<SeriesFlag> flags;
};

/// The rise of a drift, in typical steps, beyond which it stands out (see FlagSeries).
inline constexpr double DriftRiseInSteps = 3.0;
/// The fewest spectra of a stretch between steps in which a drift is looked for.
inline constexpr std::size_t DriftMinSpectra = 5;

/// Compares each tested spectrum (null: refused) with the first and the previous tested one and
/// flags what changed, whatever each spectrum's own verdict:
/// - a step: spectrum i whose change against the previous spectrum FlagLargeSteps flags;
/// - a drift: the flagged steps cut the series into stretches; in each stretch of at least
///   DriftMinSpectra tested spectra, the change of every spectrum against the stretch's first
///   one is fitted by a straight line against the spectrum's place in the series (least squares).
///   When that line rises over the stretch by more than DriftRiseInSteps typical steps (the
///   median change against the previous spectrum over the whole series, the spectrum-to-
///   spectrum scatter), the spectra of the stretch whose change against its first one is itself
///   above that many typical steps are flagged as drift. A stationary series has a flat line at
///   about one typical step; a steady drift of d per spectrum rises by d per spectrum.
[[nodiscard]] SeriesFlags FlagSeries(const std::vector<const SpectrumPoints*>& spectra);

}  // namespace norvane
