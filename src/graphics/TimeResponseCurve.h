// The time response of fitted admittance branches: a constant plus decaying exponentials.
#pragma once

#include <vector>

namespace norvane {

/// The sum of decaying exponentials that an admittance fit's branches give.
struct TimeResponse {
    double g0 = 0.0;
    std::vector<double> amplitude;  ///< A_k = G_k / tau_k
    std::vector<double> tau;
    double tEnd = 0.0;  ///< 0.2 / DataFreqMin
    /// y(t) = G0 + sum of A_k exp(-t / tau_k), the terms added in the order k = 1..M.
    [[nodiscard]] double valueAt(double t) const;
};

}  // namespace norvane
