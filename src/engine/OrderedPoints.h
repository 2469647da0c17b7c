// A spectrum's points in ascending frequency with their weight factors, in arrays that a data
// view reads: what the test and the drawings of the engine work on. Inside the engine only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/DataView.h"
#include "engine/Spectrum.h"
#include "util/Expected.h"

namespace norvane::engine {

struct OrderedPoints {
    std::vector<double> freq, zRe, zIm, weightRe, weightIm;
    /// 1 = left out of the fit; all 0 until a selection marks some.
    std::vector<std::uint8_t> excluded;
    [[nodiscard]] int size() const { return static_cast<int>(freq.size()); }
    [[nodiscard]] OneBasedView<double> frequencies() const { return {freq.data(), freq.size()}; }
    /// The arrays as the fits read them.
    [[nodiscard]] DataView view() const;
};

/// The points of a spectrum that SpectrumProblem accepts, ordered by ascending frequency as the
/// Open command orders them (points of equal frequency keep their order), with the spectrum's
/// weights or else the internal ones (1 / |Z|^2). Refused with "Division by zero" when a point
/// has no internal weight, and beyond the 800 points a fit holds.
[[nodiscard]] Expected<OrderedPoints> OrderPoints(const Spectrum& spectrum);

}  // namespace norvane::engine
