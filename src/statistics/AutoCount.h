// The automatic choice of the number of time constants of a KK test.
#pragma once

#include <cstdint>

#include "core/DataView.h"
#include "core/SharedState.h"
#include "kk/KKFit.h"

namespace norvane {

/// How the automatic choice went.
struct CountChoice {
    /// Fitted when some count could be fitted; else the status of the last fit tried.
    FitStatus status = FitStatus::NoTimeConstants;
    /// The count chosen (see ChooseNumTau).
    std::uint16_t count = 0;
    /// mu of the fit with the count chosen.
    double mu = 0.0;
    /// For comparison, the plain mu rule: the first count from 1 up whose mu is below muCrit
    /// (the largest count when there is none); 0 when it was not computed.
    std::uint16_t muRuleCount = 0;
    /// Number of fits the choice took.
    int fits = 0;
};

/// How many standard deviations of noise alone the chosen count's sum of squared residuals may
/// lie above what the floor's count predicts for it: with d degrees of freedom more than the
/// floor's count, noise alone leaves d noise variances more, scattered by sqrt(2 d) of them.
/// Relative to the sum, the margin shrinks as 1 / sqrt(degrees of freedom) as the spectrum
/// grows, so a misfit that the residual tests would see is not accepted at any size.
inline constexpr double ChiSqSpread = 2.0;

/// Whether a fit's squared residuals per degree of freedom, `perDegree` with `freedom` degrees
/// of freedom, lie within ChiSqSpread of what noise alone scatters them by above the floor's,
/// `floorPerDegree` with `floorFreedom`.
[[nodiscard]] bool WithinNoiseOfFloor(double perDegree, int freedom, double floorPerDegree, int floorFreedom);
/// The relative residual (per part, root mean square) below which the scan stops: the unchecked
/// solves it compares are accurate to about 2e-5 of |Z|, so smaller residuals tell nothing.
inline constexpr double ScanResolution = 2e-5;

/// How many counts beyond the first at the floor may replace it when its mu is below the limit.
inline constexpr int MuLookAhead = 3;

/// The largest count the automatic choice tries, the smallest of: `limit` (the most that the
/// equations allow, as the Transform Settings dialog computes it); one more than the decades of
/// the selection times DefTauPerDecade (7), a density whose terms already follow any KK-valid
/// spectrum to far below instrument noise; and the number of points less 3, so that the
/// parameters take at most half the equations. At least 1 when `limit` allows one.
[[nodiscard]] std::uint16_t AutoCountCeiling(const DataView& s, std::uint16_t first, std::uint16_t last,
                                             std::uint16_t limit);

/// Chooses the number of time constants for the fit `spec` (whose numTau is ignored) from 1 up
/// to `ceiling` (0 when the ceiling is 0). The sum of squared relative residuals of each count (both parts, as
/// the noise estimate takes them) is divided by its degrees of freedom (two equations per point
/// less the parameters), so that the noise floor is flat in the count. The largest count is
/// fitted first as the floor's first estimate; then the first count
/// within ChiSqSpread of that spread above the smallest value so far, or with residuals below ScanResolution, is
/// chosen, found by halving the interval 1..ceiling (the squared residuals fall with the count
/// until the floor; with `muRule` the counts are tried from 1 up instead). When its mu is below
/// muCrit (the fit already has sizeable negative resistances), the first of the next
/// MuLookAhead counts that is also at the floor and has mu of at least muCrit is taken
/// instead. With `muRule` the scan also goes on until the plain mu rule's count is known.
[[nodiscard]] CountChoice ChooseNumTau(const DataView& s, const KKFitSpec& spec, std::uint16_t ceiling, double muCrit,
                                       bool muRule = false);

}  // namespace norvane
