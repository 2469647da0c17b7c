// The verdict of a KK test: the criteria on its residuals, their limits, and pass, fail or
// undetermined with the reason in words.
#pragma once

#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "core/KKTestSummary.h"
#include "statistics/FitStatistics.h"

namespace norvane {

/// The number of neighbouring residuals whose running means the verdict looks at.
inline constexpr int RunningMeanWindow = 21;

/// How many neighbouring points the largest residual is measured against.
inline constexpr int LargestNeighbours = 20;

/// The limits a test's residuals must keep to pass.
struct VerdictLimits {
    /// Running means of RunningMeanWindow residuals: white noise gives about 0.6 after a fit;
    /// residuals that follow a drift come near sqrt(RunningMeanWindow).
    double runningMean = 1.25;
    /// The running means fail only when their part beyond the noise is also at least this many
    /// percent of |Z| where they are largest: the residuals of real cells are mildly correlated,
    /// and structure below this size is beneath what matters to a measurement.
    double systematicFloorPct = 0.02;
    /// Nor below this share of the noise estimate on up to systematicSharePoints points, and
    /// below share * sqrt(systematicSharePoints / points) on more: on few points a run of the
    /// window spans much of the spectrum, and the fit leaves residuals correlated over such
    /// stretches; on many, a run is a small part and smaller structure is seen (0.33 of the noise
    /// at 57 points, 0.09 at 800).
    double systematicNoiseShare = 0.4;
    int systematicSharePoints = 40;
    /// Largest residual over the root mean square of the residuals around it (LargestNeighbours
    /// points): a single bad point (which must also be off by at least systematicFloorPct).
    double largestResidual = 5.0;
    /// Added to largestResidual where a single point is judged on the standardised residuals of
    /// the free fit against a robust scale (below FreeFitPoints points): their scale leaves the
    /// largest tenth out and their standardisation lifts the points the fit follows closely, so
    /// that real cells, whose noise is less even than Gaussian, scatter further on it.
    double pointwiseMargin = 1.0;
    /// Residuals whose noise estimate lies below this many percent of |Z| pass whatever their
    /// shape, when the fit leaves degrees of freedom to spare (at most one parameter per point,
    /// so at least half of the 2N equations): deviations that small are beneath what impedance instruments resolve.
    double resolutionPct = 0.01;
    /// Fewer points than this give no verdict.
    int minimumPoints = 10;
    /// Residuals whose noise estimate lies above this many percent of |Z| are no evidence of a
    /// pass (they may still fail): the largest estimate on any valid synthetic spectrum measured,
    /// with 1 % noise, is 2.4 %, and instruments resolve far better.
    double scatterPct = 3.0;
};

/// The limits for a test on `points` points: the largest residual's limit grows with the number
/// of residuals, as the largest of many Gaussian values does (sqrt(2 ln 2N) + 1.5); the running
/// means' limit is the larger of 1.25 and 0.8 + 1.4 sqrt(w / 2N) (w the window, cut to N), as their
/// ratio scatters more on fewer points.
[[nodiscard]] VerdictLimits VerdictLimitsFor(int points);

/// What the verdict is formed from: running means and largest residual of `tested`, the
/// prediction ratio of the two one-sided tests over the complex test at the same count (shown
/// only), and the size of the fit that left the residuals.
struct VerdictInputs {
    const RelativeResiduals& tested;
    const RelativeResiduals& complex;
    const RelativeResiduals& realToImag;
    const RelativeResiduals& imagToReal;
    /// Parameters of the fit and its number of time constants.
    int parameters = 0;
    int timeConstants = 0;
    /// Where set, the residuals the largest residual is judged on instead of `tested` (of a fit
    /// that follows a single point less, with their frequencies); the same number of points.
    const RelativeResiduals* pointwise = nullptr;
    /// Where set, the farthest of `pointwise` measured against a fit that leaves it out: it
    /// counts where it is larger than what `pointwise` shows.
    const LocalLargest* leftOut = nullptr;
};

/// Fills the criteria, systematicPct, verdict and reason of `summary`, whose noisePct is already
/// set. Undetermined with fewer than minimumPoints residuals, with a set of frequencies that
/// FrequencySetProblem refuses, with as many parameters as points
/// (a KK-valid spectrum carries about one independent value per point: its two parts determine
/// each other) or residuals that are all 0. Otherwise pass when the noise lies below the
/// resolution with degrees of freedom to spare, or when the running means are within their limit
/// or below the floor and the largest residual is within its limit or below the floor (a criterion
/// beyond its limit below the floor is marked excused); fail else. A pass whose noise estimate
/// exceeds scatterPct is undetermined instead.
void JudgeResiduals(const VerdictInputs& in, const VerdictLimits& limits, KKTestSummary& summary);

/// A frequency for a reason, in Hz, kHz or MHz, below 1 mHz in µHz or nHz: two significant
/// digits below 10, whole numbers above ("0.05 Hz", "1.5 kHz", "178 Hz", "24 µHz").
[[nodiscard]] std::string ReasonFrequencyText(double hertz);

/// What makes a set of frequencies, in the order measured, no spectrum to judge: fewer than
/// three distinct frequencies, or frequencies that do not run in one direction (a repeat or a
/// turn within the sweep). None for a set that can be judged.
[[nodiscard]] std::optional<std::string> FrequencySetProblem(std::span<const double> freq);

}  // namespace norvane
