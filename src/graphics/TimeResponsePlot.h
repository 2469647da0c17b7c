// The picture of the time response in a window of its own: the curve over labelled axes.
#pragma once

#include <string>
#include <string_view>

#include "graphics/TimeResponseCurve.h"

namespace norvane {

class Canvas;

/// The axis titles of the time response: the time, and the response of the fitted branches,
/// whose amplitudes G_k / tau_k are siemens per second.
inline constexpr std::string_view TimeTitle = "time / s";
inline constexpr std::string_view ResponseUnit = "S/s";
inline constexpr std::string_view ResponseTitle = "response / (S/s)";
/// The legend's name of the curve.
inline constexpr std::string_view ResponseLegend = "time response of the fitted branches";

/// Draws y(t) up to tEnd over the whole canvas: white background, a time axis below (TimeTitle)
/// and a value axis on the left (ResponseTitle), the value range taken from the curve and widened
/// to include zero, a zero line when the values change sign, and the curve as a blue line through
/// 1001 points. When the branches' time constants reach two decades or more below tEnd, the time
/// axis is logarithmic, from a decade below the fastest time constant (at most nine decades below
/// tEnd) and labelled at its decades, and the points are evenly spaced on it. Otherwise it runs
/// linearly from 0 with round-number ticks, the value range is taken after t = 0, and a value at
/// t = 0 beyond it (the spike of the fastest branches) is drawn at the axis end and its value
/// written at the top right. A canvas too small for axes gets the white background only.
void DrawTimeResponsePlot(const TimeResponse& response, Canvas& canvas);

}  // namespace norvane
