// The difference graph: relative residuals of the real and imaginary parts against log frequency.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/SharedState.h"
#include "graphics/Canvas.h"

namespace norvane {

/// Size of the difference graph's drawing area: the graph and, below it, two lines for the
/// frequency axis title and the test's summary line.
inline constexpr int DifferenceGraphWidth = 561;
inline constexpr int DifferenceGraphHeight = 351;

struct ResidualExtremes {
    double min = 0.0;
    double max = 0.0;
    /// Points whose residuals are not finite (a model value that is not); left out of min and max.
    int nonFinite = 0;
};

/// The relative residuals (RelativeResidualAt: (Z - model) / |Z|) of the real and the imaginary
/// part on FitFirst..FitLast into re and im, and the smallest and largest finite value of both,
/// leaving out excluded points. An empty or
/// invalid test range gives 0, 0.
ResidualExtremes ComputeRelativeResiduals(const SharedState& s, PointArray& re, PointArray& im);

struct LargestResiduals {
    /// Largest absolute relative residual of the real and of the imaginary part; infinite when a
    /// residual is not a number, so that no threshold passes it.
    double re = 0.0;
    double im = 0.0;
    int points = 0;
};
/// The largest absolute relative residuals of the current model over the points in the fit, for
/// checks without a window.
[[nodiscard]] LargestResiduals LargestRelativeResiduals(const SharedState& s);
/// The same of residuals given point by point, leaving out the points marked in `excluded`.
[[nodiscard]] LargestResiduals LargestOf(std::span<const double> re, std::span<const double> im,
                                         std::span<const std::uint8_t> excluded);

struct ResidualAxis {
    double min = 0.0;
    double max = 0.0;
};
/// Limits of the residual axis for residuals spanning min..max: a symmetric 1, 2, 5 or 10 % axis
/// up to a largest magnitude of 0.1, beyond that one significant digit outward, within -1..1.
[[nodiscard]] ResidualAxis ResidualAxisLimits(double min, double max);

/// Step of the residual ticks for an axis with the given limits.
[[nodiscard]] double PercentTickStep(double axisMin, double axisMax);

/// The state and the drawing of the difference graph window.
class DifferenceGraph {
public:
    /// Recomputes the residuals and the axis, and draws everything on c: axes, labels (the end
    /// frequencies and the decades between them that find room), the axis titles, the legend,
    /// the summary line of the test (KKSummary.line) at the foot, frequency and percentage
    /// ticks, red dots of the real part and then blue dots of the imaginary part (grey rings for
    /// excluded points).
    void DrawDifferenceGraph(const SharedState& s, Canvas& c);

    /// The dots of the last drawing at their pixels, real parts first.
    std::vector<TDrawnPoint> DrawnDots;
    PointArray RelDiffRe;
    PointArray RelDiffIm;
    double DiffAxisMin = 0.0;
    double DiffAxisMax = 0.0;
};

}  // namespace norvane
