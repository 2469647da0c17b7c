// The largest residual against a robust scale of its neighbourhood.
#include "statistics/RobustScale.h"

#include <algorithm>
#include <cmath>

namespace norvane {

namespace {

// The root mean square of the smallest nine tenths of |x| for x Gaussian of unit standard
// deviation: sqrt((0.9 - 2 z phi(z)) / 0.9) with z = 1.645 the 0.95 quantile.
constexpr double TrimmedGaussianRms = 0.789;

}  // namespace

double RobustScale(std::vector<double> magnitudes)
{
    if (magnitudes.empty()) return 0.0;
    // The largest tenth left out: the root mean square of the rest, over what it is for
    // Gaussian values of unit standard deviation.
    const std::size_t kept = magnitudes.size() - (magnitudes.size() + 9) / 10;
    if (kept == 0) return 0.0;
    std::nth_element(magnitudes.begin(), magnitudes.begin() + static_cast<std::ptrdiff_t>(kept - 1), magnitudes.end());
    double squares = 0.0;
    for (std::size_t i = 0; i < kept; ++i) squares += magnitudes[i] * magnitudes[i];
    return std::sqrt(squares / static_cast<double>(kept)) / TrimmedGaussianRms;
}

LocalLargest LargestInLocalScale(const RelativeResiduals& r, int neighbours)
{
    LocalLargest best;
    const std::size_t n = r.re.size();
    if (n < 2 || neighbours < 1) return best;
    const std::size_t span = std::min<std::size_t>(static_cast<std::size_t>(neighbours) + 1, n);
    std::vector<double> around;
    around.reserve(2 * span);
    for (std::size_t i = 0; i < n; ++i) {
        // The span of span points around i, moved inwards at the ends.
        std::size_t first = i >= span / 2 ? i - span / 2 : 0;
        first = std::min(first, n - span);
        around.clear();
        for (std::size_t j = first; j < first + span; ++j)
            if (j != i) around.push_back(std::abs(r.re[j])), around.push_back(std::abs(r.im[j]));
        const double scale = RobustScale(around);
        const double size = std::max(std::abs(r.re[i]), std::abs(r.im[i]));
        if (scale <= 0.0) {
            if (size > 0.0) return {INFINITY, i};
            continue;
        }
        if (size / scale > best.ratio) best = {size / scale, i};
    }
    return best;
}

}  // namespace norvane
