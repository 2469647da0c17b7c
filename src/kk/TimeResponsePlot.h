// The picture of the time response in a window of its own: the curve over labelled axes.
#pragma once

#include <string>

#include "kk/TimeTransform.h"

namespace norvane {

class Canvas;

/// Draws y(t) for t from 0 to tEnd over the whole canvas: white background, a time axis below
/// ("time [s]") and a value axis on the left ("response [S]", the admittance of the fitted
/// branches), both scaled to round numbers with labelled ticks, the value range taken from the
/// curve after t = 0 and widened to include zero, a zero line when the values change sign, and the
/// curve as a blue line through 1001 points. A value at t = 0 beyond that range (the spike of the
/// fastest branches) is drawn at the axis end and its value written at the top right. A canvas too small for axes gets the white background only.
void DrawTimeResponsePlot(const TimeResponse& response, Canvas& canvas);

/// The command's work without its picture: the fit and the file as Timetransform1Click does
/// them; on success `out` holds the response to draw. The K-K test's model, chi-square and
/// parameters in s are left as they were.
[[nodiscard]] TimeTransformResult RunTimeTransform(SharedState& s, const std::string& path, TimeResponse& out);

/// The warning for a result that is not Done: the reason of a failed fit (its first line) or
/// of the missing time scale, then "time transform not done"; "Time response not saved" for a
/// file that could not be written; empty for Done.
[[nodiscard]] std::string TimeTransformFailureText(const TimeTransformResult& result);

}  // namespace norvane
