// A single far point judged against a fit that leaves it out.
#include "statistics/LeaveOneOut.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "statistics/NoiseStructure.h"
#include "statistics/RobustScale.h"
#include "statistics/Verdict.h"

namespace norvane {

std::optional<FreeFitNoise> FreeFitWithout(const DataView& s, const FreeFitRange& range, std::size_t index)
{
    if (range.first < 1 || range.last < range.first || range.last > s.NumPoints || s.Excluded.size() < range.last)
        return std::nullopt;
    std::vector<std::uint8_t> excluded(s.Excluded.data(), s.Excluded.data() + s.Excluded.size());
    std::size_t seen = 0;
    bool found = false;
    for (int p = range.first; p <= range.last && !found; ++p) {
        if (excluded[static_cast<std::size_t>(p - 1)] != 0) continue;
        if (seen++ == index) excluded[static_cast<std::size_t>(p - 1)] = 1, found = true;
    }
    if (!found) return std::nullopt;
    DataView without = s;
    without.Excluded = OneBasedView<std::uint8_t>(excluded.data(), excluded.size());
    return EstimateFreeFitNoise(without, range.first, range.last, range.addCap, range.addInd);
}

std::optional<double> RatioLeftOut(const RelativeResiduals& all, std::span<const double> mag, const FreeFitNoise& rest,
                                   std::size_t index, int neighbours, bool uneven)
{
    const std::size_t n = mag.size();
    if (all.re.size() != n || all.im.size() != n || index >= n || rest.residuals.re.size() + 1 != n ||
        rest.residuals.im.size() + 1 != n)
        return std::nullopt;
    // The point's own residual put back among the rest's, at its place.
    RelativeResiduals joined = rest.residuals;
    const auto at = static_cast<std::ptrdiff_t>(index);
    joined.re.insert(joined.re.begin() + at, all.re[index]);
    joined.im.insert(joined.im.begin() + at, all.im[index]);
    if (all.freq.size() == n && joined.freq.size() + 1 == n)
        joined.freq.insert(joined.freq.begin() + at, all.freq[index]);
    // The error structure of the neighbours from the fit that left the point out; the structure
    // leaves its farthest point, the point itself, out.
    const NoiseStructure structure = FitNoiseStructure(joined, mag, rest.parameters);
    if (uneven || IsUneven(structure, joined, mag)) joined = EvenedResiduals(joined, mag, structure);
    return RatioInLocalScale(joined, index, neighbours);
}

std::optional<LocalLargest> FarthestLeftOut(const DataView& s, const FreeFitRange& range, const FreeFitNoise& free,
                                            const RelativeResiduals& judged, std::span<const double> mag, bool uneven,
                                            double limit)
{
    // A far point lifts the residuals' root mean square above their robust scale, which leaves the
    // largest tenth out; where it does not, no refit is spent (on valid spectra of 20-30 points
    // this leaves out 56-71 % with proportional noise, 22-46 % with uneven noise).
    std::vector<double> magnitudes;
    for (std::size_t i = 0; i < judged.re.size() && i < judged.im.size(); ++i)
        magnitudes.push_back(std::abs(judged.re[i])), magnitudes.push_back(std::abs(judged.im[i]));
    const double rms = std::hypot(RootMeanSquare(judged.re), RootMeanSquare(judged.im)) / std::sqrt(2.0);
    if (!(rms > RobustScale(std::move(magnitudes)))) return std::nullopt;
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < judged.re.size(); ++i)
        order.emplace_back(RatioInLocalScale(judged, i, LargestNeighbours), i);
    const auto count = std::min<std::size_t>(LeftOutCandidates, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    const RelativeResiduals& own = free.residuals;
    const auto squaresAt = [&](std::size_t i) { return own.re[i] * own.re[i] + own.im[i] * own.im[i]; };
    double squares = 0.0;
    for (std::size_t i = 0; i < own.re.size() && i < own.im.size(); ++i) squares += squaresAt(i);
    std::optional<LocalLargest> farthest;
    for (std::size_t c = 0; c < count; ++c) {
        const std::size_t index = order[c].second;
        if (index >= own.re.size() || index >= own.im.size() || !(squaresAt(index) > LeftOutLeastShare * squares))
            continue;
        const auto rest = FreeFitWithout(s, range, index);
        // Without an outlier the fit need not bend to it: its noise estimate falls well below the
        // one with it, where leaving out a point of noise alone hardly moves it.
        if (!rest || !(rest->noisePct * LeftOutNoiseDrop < free.noisePct)) continue;
        const auto ratio = RatioLeftOut(free.residuals, mag, *rest, index, LargestNeighbours, uneven);
        if (ratio && (!farthest || *ratio > farthest->ratio)) farthest = LocalLargest{*ratio, index};
        if (farthest && farthest->ratio > limit) break;
    }
    return farthest;
}

}  // namespace norvane
