// A trend chart of a series of spectra: values against the spectrum's index or time, drawn on
// any canvas.
#pragma once

#include <string>
#include <vector>

#include "graphics/Canvas.h"

namespace norvane {

/// One line of the chart: a value per x (not-a-number leaves a gap).
struct ChartLine {
    std::vector<double> y;
    Color color;
    std::string label;
};

struct ChartSpec {
    std::string title;
    std::string xLabel;
    /// Logarithmic y axis when the values span a decade or more (values of 0 or below are left
    /// out); a linear one otherwise.
    bool logY = false;
    /// Ticks on whole numbers only (x is an index).
    bool wholeX = true;
};

/// Round tick step for an axis spanning `range` with about `ticks` intervals: 1, 2 or 5 times a
/// power of ten.
[[nodiscard]] double NiceStep(double range, int ticks);

/// Clears the canvas white and draws the axes with round ticks, the title and a legend, each
/// line as points joined by segments, and a red disc behind the points of every x whose `marked`
/// entry is true. Without any finite value, only the title and "no values".
void DrawSeriesChart(Canvas& c, const std::vector<double>& x, const std::vector<ChartLine>& lines,
                     const std::vector<bool>& marked, const ChartSpec& spec);

}  // namespace norvane
