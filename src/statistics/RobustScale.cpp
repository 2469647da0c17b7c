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

double RatioInLocalScale(const RelativeResiduals& r, std::size_t index, int neighbours)
{
    const std::size_t n = r.re.size();
    if (n < 2 || neighbours < 1 || index >= n) return 0.0;
    const std::size_t span = std::min<std::size_t>(static_cast<std::size_t>(neighbours) + 1, n);
    // The span of span points around the point, moved inwards at the ends.
    std::size_t first = index >= span / 2 ? index - span / 2 : 0;
    first = std::min(first, n - span);
    std::vector<double> around;
    around.reserve(2 * span);
    for (std::size_t j = first; j < first + span; ++j)
        if (j != index) around.push_back(std::abs(r.re[j])), around.push_back(std::abs(r.im[j]));
    const double scale = RobustScale(std::move(around));
    const double size = std::max(std::abs(r.re[index]), std::abs(r.im[index]));
    if (scale <= 0.0) return size > 0.0 ? INFINITY : 0.0;
    return size / scale;
}

LocalLargest LargestInLocalScale(const RelativeResiduals& r, int neighbours)
{
    LocalLargest best;
    for (std::size_t i = 0; i < r.re.size(); ++i) {
        const double ratio = RatioInLocalScale(r, i, neighbours);
        if (ratio == INFINITY) return {INFINITY, i};
        if (ratio > best.ratio) best = {ratio, i};
    }
    return best;
}

}  // namespace norvane
