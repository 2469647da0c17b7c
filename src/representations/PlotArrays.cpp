// The conversion primitive of the representation switch and the extent of the plot arrays.
#include <algorithm>
#include <cmath>

#include "representations/Representations.h"

namespace norvane {

void InvertImmittance(const PointArray& inRe, const PointArray& inIm, std::size_t first, std::size_t last, bool scaled,
                      double factor, const PointArray& freq, PointArray& outRe, PointArray& outIm)
{
    // Copies first, so that an output may be the same array as an input.
    const PointArray re = inRe;
    const PointArray im = inIm;
    first = std::max<std::size_t>(first, 1);
    last = std::min<std::size_t>(last, MaxPoints);
    for (std::size_t i = first; i <= last; ++i) {
        const double a = re[i];
        const double b = im[i];
        double d = 1.0 / (a * a + b * b);
        if (scaled) {
            d = d / (freq[i] * factor);
            outRe[i] = -d * b;
            outIm[i] = d * a;
        } else {
            outRe[i] = d * a;
            outIm[i] = -d * b;
        }
    }
}

ValueRange ArrayMinMax(const PointArray& values, std::size_t first, std::size_t last)
{
    first = std::max<std::size_t>(first, 1);
    last = std::min<std::size_t>(last, MaxPoints);
    // Entries that are not numbers (a point that divided by zero) take no part in the extent.
    std::size_t start = first;
    while (start <= last && !std::isfinite(values[start])) ++start;
    if (start > last) {
        const double only = std::isfinite(values[first]) ? values[first] : 0.0;
        return {only, only};
    }
    ValueRange r{values[start], values[start]};
    for (std::size_t i = start + 1; i <= last; ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) continue;
        if (v < r.min)
            r.min = v;
        else if (v > r.max)
            r.max = v;
    }
    return r;
}

void PlotRanges(SharedState& s, bool withFit, std::size_t first, std::size_t last)
{
    const ValueRange x = ArrayMinMax(s.PlotDataX, 1, s.NumPoints);
    const ValueRange y = ArrayMinMax(s.PlotDataY, 1, s.NumPoints);
    s.PlotXMin = x.min;
    s.PlotXMax = x.max;
    s.PlotYMin = y.min;
    s.PlotYMax = y.max;
    if (!withFit) return;
    const ValueRange fx = ArrayMinMax(s.PlotFitX, first, last);
    const ValueRange fy = ArrayMinMax(s.PlotFitY, first, last);
    s.PlotXMin = std::min(s.PlotXMin, fx.min);
    s.PlotXMax = std::max(s.PlotXMax, fx.max);
    s.PlotYMin = std::min(s.PlotYMin, fy.min);
    s.PlotYMax = std::max(s.PlotYMax, fy.max);
}

}  // namespace norvane
