// The complex-plane plot and the difference graph of a tested file as inline SVG.
#pragma once

#include <string>

#include "core/SharedState.h"

namespace norvane::cli {

/// The complex-plane plot with the model, as the main window would redraw it on its 605 x 358
/// drawing area, for a state holding a finished test, without the white rows above a flat plot.
/// The plot arrays of `tested` are refilled for `rep`. Empty when the area is too small to draw on.
[[nodiscard]] std::string ComplexPlaneSvg(SharedState& tested, TRepresentation rep, const std::string& title);

/// The difference graph of the current model at 561 x 351.
[[nodiscard]] std::string DifferenceGraphSvg(const SharedState& tested, const std::string& title);

}  // namespace norvane::cli
