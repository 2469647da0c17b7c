// Conversions between the stored impedance and the plotted immittance representations, and the
// representation and graph-mode switches.
#pragma once

#include <cstddef>

#include "core/Platform.h"
#include "core/SharedState.h"

namespace norvane {

/// Converts points 1..NumPoints of ZReData/ZImData in place from `format` to impedance. Returns
/// the index of the first point whose conversion would divide by zero (nothing converted then),
/// or 0 when all converted.
[[nodiscard]] std::uint16_t ConvertToImpedance(SharedState& s, TRepresentation format);

/// The representation switch: fills the plot arrays, the ranges, Representation, the check marks
/// and status panel 1, and in the Complex mode scales and draws the plot on p.plotCanvas.
void ShowRepresentation(SharedState& s, Platform& p, TRepresentation rep, TGraphMode mode);

/// The graph-mode switch: check marks, GraphMode, status panel 0, then ShowRepresentation.
void SetGraphMode(SharedState& s, Platform& p, TGraphMode mode);

/// Inverts the immittance on first..last (nothing when last < first): 1/(a + jb) as (a, -b)/|.|^2,
/// or, when scaled, divided by freq[i] * factor and turned by a quarter: (-b, a)/(|.|^2 f factor).
/// The outputs may be the inputs. A point with a = b = 0 or a zero frequency gives values that are
/// not numbers; the ranges and the plot leave such points out.
void InvertImmittance(const PointArray& inRe, const PointArray& inIm, std::size_t first, std::size_t last, bool scaled,
                      double factor, const PointArray& freq, PointArray& outRe, PointArray& outIm);

struct ValueRange {
    double min = 0.0;
    double max = 0.0;
};
/// The smallest and largest finite entry of values[first..last]; entry `first` for both when the
/// range is empty, and 0 for both when it holds no finite entry at all.
[[nodiscard]] ValueRange ArrayMinMax(const PointArray& values, std::size_t first, std::size_t last);

/// Sets PlotXMin..PlotYMax from the plot arrays on 1..NumPoints, widened by the model arrays on
/// first..last when withFit.
void PlotRanges(SharedState& s, bool withFit, std::size_t first, std::size_t last);

}  // namespace norvane
