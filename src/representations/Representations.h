// Conversions between the stored impedance and the plotted immittance representations, and the
// representation and graph-mode switches.
#pragma once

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

}  // namespace norvane
