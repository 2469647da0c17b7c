// The message of a KK test that could not be solved, with what in the data made it so and what
// the user can do about it.
#pragma once

#include <cstdint>
#include <string>

#include "core/DataView.h"
#include "kk/KKFit.h"

namespace norvane {

/// FitStatusText(status); for a singular matrix ("pause 1 in GAUSSJ - singular matrix"), that
/// text and after it, on a line of its own, the cause found in the points first..last of `s`
/// that are not left out: a point whose weight lies below the range of numbers (named by its
/// number, frequency and |Z|), a span of frequencies no sweep has, or else the general remedy.
[[nodiscard]] std::string FitFailureText(const DataView& s, std::uint16_t first, std::uint16_t last, FitStatus status);

}  // namespace norvane
