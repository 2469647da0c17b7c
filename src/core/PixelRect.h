// A rectangle of device pixels, as the zoom and the focus rectangle use it.
#pragma once

#include <cstdint>

namespace norvane {

/// Pixel rectangle, normalised by the zoom so that Left <= Right and Top <= Bottom.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

}  // namespace norvane
