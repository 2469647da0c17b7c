// Statistics of a KK fit's parameters and residuals.
#include "statistics/FitStatistics.h"

#include <algorithm>
#include <cmath>

namespace norvane {

// Data arrays are indexed by point number, while the fit's arrays start at 0 for point first,
// hence the p - first. A point left out still occupies its place in the fit's arrays, but gets no
// entry here, so an index into the result is not a point number.
RelativeResiduals ResidualsOf(const DataView& s, std::uint16_t first, std::uint16_t last, const KKFitOutcome& fit)
{
    RelativeResiduals r;
    // An inverted range must stop here: its negative length would turn into a huge size in
    // reserve.
    if (first < 1 || last < first) return r;
    r.re.reserve(last - first + 1);
    r.im.reserve(last - first + 1);
    r.freq.reserve(last - first + 1);
    for (int p = first; p <= last; ++p) {
        // A point the user left out of the fit is no part of what the test judges.
        if (s.Excluded[p] != 0) continue;
        const PointResidual e = RelativeResidualAt(s.ZReData[p], s.ZImData[p], fit.re[p - first], fit.im[p - first]);
        r.re.push_back(e.re);
        r.im.push_back(e.im);
        r.freq.push_back(s.FreqData[p]);
    }
    return r;
}

double MuCriterion(std::span<const double> amplitudes)
{
    // Summed relative to the largest amplitude, so that no sum of finite amplitudes overflows.
    double largest = 0.0;
    for (double a : amplitudes) largest = std::max(largest, std::abs(a));
    if (largest == 0.0) return 1.0;
    double positive = 0.0, negative = 0.0;
    // Zero amplitudes fall in the positive sum, where they add nothing. For 4, -1 and 2 the sums
    // are 1.5 and 0.25, so mu is 1 - 0.25 / 1.5, about 0.83.
    for (double a : amplitudes) (a < 0.0 ? negative : positive) += std::abs(a) / largest;
    if (negative == 0.0) return 1.0;
    if (positive == 0.0) return 0.0;
    return 1.0 - negative / positive;
}

namespace {

double sumOfSquares(std::span<const double> v)
{
    double sum = 0.0;
    for (double x : v) sum += x * x;
    return sum;
}

double largestMagnitude(std::span<const double> v)
{
    double largest = 0.0;
    for (double x : v) largest = std::max(largest, std::abs(x));
    return largest;
}

}  // namespace

std::vector<double> RunningMeans(std::span<const double> values, std::size_t window)
{
    std::vector<double> means;
    if (window == 0 || values.size() < window) return means;
    means.reserve(values.size() - window + 1);
    double sum = 0.0;
    for (std::size_t i = 0; i < window; ++i) sum += values[i];
    for (std::size_t i = window;; ++i) {
        means.push_back(sum / static_cast<double>(window));
        // Leaving before the update keeps values[i] within the array once the last window is
        // stored. For 1, 2, 3, 4 and a window of 2 the sum goes 3, 5, 7 and the means are 1.5,
        // 2.5, 3.5.
        if (i == values.size()) break;
        sum += values[i] - values[i - window];
    }
    return means;
}

double RunningMeanRatio(const RelativeResiduals& r, int window)
{
    const double squares = sumOfSquares(r.re) + sumOfSquares(r.im);
    // A non-zero sum also means there are residuals, so neither the window nor the divisors below
    // become 0.
    if (squares == 0.0 || window < 1) return 0.0;
    const std::size_t w = std::min(static_cast<std::size_t>(window), r.re.size());
    double meanSquares = 0.0, runs = 0.0;
    for (const auto* part : {&r.re, &r.im})
        for (double mean : RunningMeans(*part, w)) {
            meanSquares += mean * mean;
            runs += 1.0;
        }
    const double count = static_cast<double>(r.re.size() + r.im.size());
    // Ten points with 0.01 in both parts and a window of 4 give sqrt(1e-4 * 4 / 1e-4) = 2, the
    // upper limit sqrt(window); residuals of alternating sign cancel to 0.
    return std::sqrt(meanSquares / runs * static_cast<double>(w) / (squares / count));
}

double NoiseEstimatePercent(const RelativeResiduals& r)
{
    if (r.re.empty()) return 0.0;
    // 5000 is 100 squared, for percent, halved for the two parts: residuals of 0.01 throughout
    // give sqrt(5000 * 2e-4) = 1 %.
    return std::sqrt(5000.0 * (sumOfSquares(r.re) + sumOfSquares(r.im)) / static_cast<double>(r.re.size()));
}

double FreedomCorrection(int points, int parameters)
{
    const int equations = 2 * points;
    if (parameters >= equations || points < 1) return 1.0;
    // With 50 points and 36 parameters this is sqrt(100 / 64) = 1.25.
    return std::sqrt(static_cast<double>(equations) / static_cast<double>(equations - parameters));
}

double LargestInRms(const RelativeResiduals& r)
{
    const double count = static_cast<double>(r.re.size() + r.im.size());
    const double squares = sumOfSquares(r.re) + sumOfSquares(r.im);
    if (squares == 0.0) return 0.0;
    return std::max(largestMagnitude(r.re), largestMagnitude(r.im)) / std::sqrt(squares / count);
}

LocalLargest LargestInLocalRms(const RelativeResiduals& r, int neighbours)
{
    LocalLargest best;
    const std::size_t n = r.re.size();
    if (n < 2 || neighbours < 1) return best;
    // Running sums of the squares of both parts, so that each neighbourhood costs two lookups.
    std::vector<double> squares(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) squares[i + 1] = squares[i] + r.re[i] * r.re[i] + r.im[i] * r.im[i];
    // One more than the neighbours, for the point itself; at least 2 here, so values below is
    // never 0.
    const std::size_t span = std::min<std::size_t>(static_cast<std::size_t>(neighbours) + 1, n);
    for (std::size_t i = 0; i < n; ++i) {
        // The span of span points around i, moved inwards at the ends.
        std::size_t first = i >= span / 2 ? i - span / 2 : 0;
        // With 10 points and a span of 5, point 9 would start at 7 and is moved back to 5, so
        // first + span stays within the running sums.
        first = std::min(first, n - span);
        const double own = r.re[i] * r.re[i] + r.im[i] * r.im[i];
        const double around = squares[first + span] - squares[first] - own;
        const double values = 2.0 * static_cast<double>(span - 1);
        const double size = std::max(std::abs(r.re[i]), std::abs(r.im[i]));
        // Rounding in the subtraction can leave a little less than 0, which must not reach the
        // square root.
        if (around <= 0.0) {
            // No later ratio can exceed infinity, so the first such point ends the search.
            if (size > 0.0) return {INFINITY, i};
            continue;
        }
        const double ratio = size / std::sqrt(around / values);
        // The strict comparison keeps the lowest index among equal ratios.
        if (ratio > best.ratio) best = {ratio, i};
    }
    return best;
}

double RootMeanSquare(std::span<const double> values)
{
    if (values.empty()) return 0.0;
    return std::sqrt(sumOfSquares(values) / static_cast<double>(values.size()));
}

}  // namespace norvane
