// Scaling of the complex-plane plot: round-number limits and tick step, the free plot area, and the
// mapping between data values and pixels with one scale on both axes.
#pragma once

#include <optional>

#include "core/SharedState.h"
#include "graphics/PlotTarget.h"

namespace norvane {

/// Measures the margins into LabelWidth, BottomMargin and TopMargin, shows the canvas size in status
/// panel 0, and returns the free area's aspect (height / width). A free area narrower than 100 or
/// lower than 50 pixels gives the warning "Plot area too small" and no value.
[[nodiscard]] std::optional<double> CheckPlotArea(SharedState& s, const PlotTarget& target);

/// Widens the ranges in place to round-number limits (the vertical range always contains zero, the
/// horizontal one may start at zero when allowXFromZero) and chooses one tick step for both axes
/// with 4 or 5 minor divisions. Afterwards both ranges have a positive, finite extent.
void ScaleComplexPlane(double& xMin, double& xMax, double& yMin, double& yMax, double& tickStep, int& tickDivisions,
                       bool allowXFromZero);

/// One axis of its own (the Bode plots): the same step table and outward snapping as the complex
/// plane, without taking in zero. A range without extent becomes one unit around its value.
void ScaleLinearAxis(double& lo, double& hi, double& tickStep, int& tickDivisions);

/// The layout of one drawing: ranges, ticks, plot size in pixels, scale and origin (the pixel of
/// the lower left corner (xMin, yMin)).
struct PlotFrame {
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    double tickStep = 0.0;
    int tickDivisions = 0;
    int width = 0;   ///< W
    int height = 0;  ///< H
    double scale = 0.0;
    int originX = 0;
    int originY = 0;
};

/// Runs CheckPlotArea and fits the ranges into the free area, centred horizontally (but at least
/// LabelWidth and a title margin from the left edge, for the vertical axis title) and standing
/// on the bottom margin; stores PlotScale and the origin in s. No value when the area is too small
/// or the ranges have no positive extent.
[[nodiscard]] std::optional<PlotFrame> LayOutPlot(SharedState& s, const PlotTarget& target, double xMin, double xMax,
                                                  double yMin, double yMax, double tickStep, int tickDivisions);

/// Pixel column of the value x: Round((x - xMin) * scale) + originX.
[[nodiscard]] int PlotPixelX(const PlotFrame& f, double x);
/// Pixel row of the value y: originY - Round((y - yMin) * scale).
[[nodiscard]] int PlotPixelY(const PlotFrame& f, double y);

}  // namespace norvane
