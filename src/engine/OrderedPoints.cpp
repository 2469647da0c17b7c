// A spectrum's points in the order and with the weights that the test uses.
#include "engine/OrderedPoints.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/Messages.h"
#include "core/SharedState.h"
#include "datafiles/DataSetCompletion.h"

namespace norvane::engine {

// Sorts a spectrum's points into parallel arrays and exposes them to the fits as a data view.
// OrderPoints fills the arrays in one pass, so equal indexes mean the same point. The view is
// built from pointers into these arrays, so they must outlive it and must not grow while it is in
// use.
DataView OrderedPoints::view() const
{
    DataView v;
    const std::size_t n = freq.size();
    v.FreqData = {freq.data(), n};
    v.ZReData = {zRe.data(), n};
    v.ZImData = {zIm.data(), n};
    v.WeightRe = {weightRe.data(), n};
    v.WeightIm = {weightIm.data(), n};
    v.Excluded = {excluded.data(), n};
    // The narrowing holds because OrderPoints refuses more than MaxPoints.
    v.NumPoints = static_cast<std::uint16_t>(n);
    return v;
}

Expected<OrderedPoints> OrderPoints(const Spectrum& sp)
{
    const std::size_t n = sp.size();
    if (n > MaxPoints) return Expected<OrderedPoints>::failure(std::string(msg::TooManyPoints));
    // Indexes are sorted, not points, so every array follows one order: frequencies 10, 1, 10 give
    // 1, 0, 2.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, as the Open command's insertion sort: equal frequencies keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sp.frequency[a] < sp.frequency[b]; });
    OrderedPoints p;
    const bool weighted = !sp.weightRe.empty();
    for (const std::size_t k : order) {
        const double re = sp.impedance[k].real();
        const double im = sp.impedance[k].imag();
        const double wRe = weighted ? sp.weightRe[k] : InternalWeight(re, im);
        // An internal weight serves both parts: 3 + 4i gives 1 / 25 = 0.04 for each.
        const double wIm = weighted ? sp.weightIm[k] : wRe;
        if (!std::isfinite(wRe) || !std::isfinite(wIm))
            return Expected<OrderedPoints>::failure(std::string(msg::DivisionByZero));
        p.freq.push_back(sp.frequency[k]);
        p.zRe.push_back(re);
        p.zIm.push_back(im);
        p.weightRe.push_back(wRe);
        p.weightIm.push_back(wIm);
    }
    p.excluded.assign(n, 0);
    return p;
}

}  // namespace norvane::engine
