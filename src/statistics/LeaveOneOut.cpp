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

std::optional<LeftOutFit> FreeFitWithout(const DataView& s, const FreeFitRange& range, const FreeFitNoise& free,
                                         std::size_t index)
{
    if (range.first < 1 || range.last < range.first || range.last > s.NumPoints || s.Excluded.size() < range.last)
        return std::nullopt;
    std::vector<std::uint8_t> excluded(s.Excluded.data(), s.Excluded.data() + s.Excluded.size());
    std::size_t seen = 0;
    int point = 0;
    for (int p = range.first; p <= range.last && point == 0; ++p) {
        if (excluded[static_cast<std::size_t>(p - 1)] != 0) continue;
        if (seen++ == index) excluded[static_cast<std::size_t>(p - 1)] = 1, point = p;
    }
    if (point == 0) return std::nullopt;
    DataView without = s;
    without.Excluded = OneBasedView<std::uint8_t>(excluded.data(), excluded.size());
    auto rest = RefitFreeFit(without, range.first, range.last, range.addCap, range.addInd, free);
    if (!rest) return std::nullopt;
    auto predicted = FreeFitResidualAt(without, range.first, range.last, range.addCap, range.addInd, *rest, point);
    return LeftOutFit{std::move(*rest), predicted};
}

namespace {

// Whether the point at `index` is measured at its residual against the fit without it rather
// than at its own in `all`: where that is the larger.
bool takesPrediction(const RelativeResiduals& all, std::size_t index,
                     const std::optional<std::complex<double>>& predicted)
{
    return predicted && index < all.re.size() && index < all.im.size() && std::isfinite(std::abs(*predicted)) &&
        std::abs(*predicted) > std::hypot(all.re[index], all.im[index]);
}

// The point at `index` measured against the free fit without it (FreeFitWithout, RatioLeftOut),
// with its residual against that fit's prediction where that is the one measured. With
// `whereNoiseDrops` only where leaving it out lowers the noise estimate by more than
// LeftOutNoiseDrop; else only where the fit without it predicts it.
std::optional<LocalLargest> measuredLeftOut(const DataView& s, const FreeFitRange& range, const FreeFitNoise& free,
                                            std::span<const double> mag, bool uneven, std::size_t index,
                                            bool whereNoiseDrops)
{
    const auto rest = FreeFitWithout(s, range, free, index);
    if (!rest) return std::nullopt;
    // Without an outlier the fit need not bend to it: its noise estimate falls well below the
    // one with it, where leaving out a point of noise alone hardly moves it.
    if (whereNoiseDrops ? !(rest->fit.noisePct * LeftOutNoiseDrop < free.noisePct) : !rest->predicted)
        return std::nullopt;
    const auto ratio = RatioLeftOut(free.residuals, mag, rest->fit, index, LargestNeighbours, uneven, rest->predicted);
    if (!ratio) return std::nullopt;
    LocalLargest far{*ratio, index};
    if (takesPrediction(free.residuals, index, rest->predicted))
        far.size = std::max(std::abs(rest->predicted->real()), std::abs(rest->predicted->imag()));
    return far;
}

// The first and the last point against what the others predict there: the fit follows a point
// at an end all but exactly, so that neither its residual nor the noise shows it.
std::optional<LocalLargest> endsLeftOut(const DataView& s, const FreeFitRange& range, const FreeFitNoise& free,
                                        std::span<const double> mag, bool uneven)
{
    const std::size_t n = free.residuals.re.size();
    if (n < 2) return std::nullopt;
    std::optional<LocalLargest> farthest;
    for (const std::size_t index : {std::size_t{0}, n - 1}) {
        const auto far = measuredLeftOut(s, range, free, mag, uneven, index, false);
        if (far && (!farthest || far->ratio > farthest->ratio)) farthest = far;
    }
    return farthest;
}

}  // namespace

std::optional<double> RatioLeftOut(const RelativeResiduals& all, std::span<const double> mag, const FreeFitNoise& rest,
                                   std::size_t index, int neighbours, bool uneven,
                                   std::optional<std::complex<double>> predicted)
{
    const std::size_t n = mag.size();
    if (all.re.size() != n || all.im.size() != n || index >= n || rest.residuals.re.size() + 1 != n ||
        rest.residuals.im.size() + 1 != n)
        return std::nullopt;
    // The point's own residual put back among the rest's, at its place.
    RelativeResiduals joined = rest.residuals;
    const auto at = static_cast<std::ptrdiff_t>(index);
    const bool fromPrediction = takesPrediction(all, index, predicted);
    joined.re.insert(joined.re.begin() + at, fromPrediction ? predicted->real() : all.re[index]);
    joined.im.insert(joined.im.begin() + at, fromPrediction ? predicted->imag() : all.im[index]);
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
    if (!(rms > RobustScale(std::move(magnitudes)))) return endsLeftOut(s, range, free, mag, uneven);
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
        const auto far = measuredLeftOut(s, range, free, mag, uneven, index, true);
        if (far && (!farthest || far->ratio > farthest->ratio)) farthest = far;
        if (farthest && farthest->ratio > limit) break;
    }
    if (farthest && farthest->ratio > limit) return farthest;
    const auto end = endsLeftOut(s, range, free, mag, uneven);
    return end && (!farthest || end->ratio > farthest->ratio) ? end : farthest;
}

}  // namespace norvane
