// How a series of spectra of one cell changes: the resistances of each fit, the relative change
// between spectra, and which changes stand out from the others.
#pragma once

#include <cstdint>
#include <vector>

#include "core/SharedState.h"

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

/// The spectra to flag in a series: i where step i is large (FlagLargeSteps) while spectrum i
/// and spectrum i - 1 each pass on their own (passes has one entry per spectrum, as steps).
/// A spectrum that fails alone is already reported; this finds the drift that no single test sees.
[[nodiscard]] std::vector<bool> FlagChangesBetweenPassing(const std::vector<double>& steps,
                                                          const std::vector<bool>& passes);

}  // namespace norvane
