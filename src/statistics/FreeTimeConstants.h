// The noise of a short spectrum from a fit of a few elements whose time constants are free.
//
// On few points the fixed grid of the KK fit needs about as many time constants as the points
// can carry before it follows a spectrum to its noise, and what is left over scatters too much
// to read the noise from. A handful of elements placed where the spectrum needs them follow the
// same spectra with a third of the parameters, which leaves most of the equations to the noise:
// RC elements, or depressed ones, R / (1 + (j w tau)^n) with 0.5 <= n <= 1, which follow a
// constant-phase arc with one element where RC elements need eight. Both are KK-consistent like
// the grid: what they cannot follow is what the test is about.
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/DataView.h"
#include "core/SharedState.h"
#include "statistics/FitStatistics.h"

namespace norvane {

/// Below this many tested points the noise estimate comes from the free fit.
inline constexpr int FreeFitPoints = 40;

/// The most RC elements the free fit tries.
inline constexpr int FreeFitMostElements = 8;

/// What the free fit found at the number of elements it chose.
struct FreeFitNoise {
    /// Elements of the chosen fit.
    int elements = 0;
    /// Whether they are depressed elements (an exponent of their own) rather than RC elements.
    bool depressed = false;
    /// Parameters solved for: two per element, the series resistance and the reactive terms.
    int parameters = 0;
    /// The noise on each part, in percent of |Z|: the root of the sum of squared relative
    /// residuals over the degrees of freedom the fit leaves.
    double noisePct = 0.0;
    /// The residuals of the chosen fit relative to |Z|, each over sqrt(1 - its leverage) so that
    /// with noise alone all scatter alike and an outlier the fit followed shows its size, in the
    /// order of the points (excluded points left out), with their frequencies.
    RelativeResiduals residuals;
    /// The chosen fit's log time constants, then (depressed elements) their exponents: where it
    /// starts again when refitted.
    std::vector<double> angles;
};

/// Fits the points first..last of s that are not excluded with K = 1, 2, ... elements in series
/// with a resistance (and the capacitance and inductance when asked for), each element's time
/// constant free within half a decade beyond the measured range, on the residuals relative to
/// |Z|. The time constants (and exponents) are found by Levenberg-Marquardt on their logarithms
/// with the amplitudes solved for at every step (variable projection), from evenly spread starts
/// and from the previous count's with one element added. The count is the first whose squared
/// residuals per degree of freedom lie within what noise alone scatters them by above the
/// smallest of all counts (as the automatic count of the grid chooses), among the counts with
/// fewer parameters than points. This is done with depressed elements and then with RC
/// elements up to the count that has fewer parameters than the depressed fit chosen (beyond it
/// they cannot lower the estimate); the family whose fit leaves the smaller estimate gives it. Nothing when no count
/// leaves such a fit (fewer than 6 points, say), when a point has frequency 0 or impedance 0, or on FreeFitPoints
/// points or more, which are the grid's.
[[nodiscard]] std::optional<FreeFitNoise> EstimateFreeFitNoise(const DataView& s, std::uint16_t first,
                                                               std::uint16_t last, bool addCap, bool addInd);

/// The free fit `from` (its family and number of elements) fitted again to the points
/// first..last of s that are not excluded, from its own time constants: where one point is left
/// out of the points `from` was fitted to, this is one descent from nearby instead of the search
/// over counts, families and starts. Nothing where `from` holds no time constants or leaves no
/// degree of freedom on these points.
[[nodiscard]] std::optional<FreeFitNoise> RefitFreeFit(const DataView& s, std::uint16_t first, std::uint16_t last,
                                                       bool addCap, bool addInd, const FreeFitNoise& from);

/// The relative residual (Z - model) / |Z| at `point` of s of the free fit `fit` of the points
/// first..last of s that are not excluded, its amplitudes fitted to them again: at a point left
/// out of them, how far it lies from what the other points predict, each part over
/// sqrt(1 + h) with h the prediction's variance in units of the noise, so that with noise alone
/// it scatters as the fit's own standardised residuals do. Nothing where `fit` holds no time
/// constants or the point or its fit gives no finite value.
[[nodiscard]] std::optional<std::complex<double>> FreeFitResidualAt(const DataView& s, std::uint16_t first,
                                                                    std::uint16_t last, bool addCap, bool addInd,
                                                                    const FreeFitNoise& fit, int point);

}  // namespace norvane
