// Relative residuals of the KK model and the limits and tick step of the residual axis.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>

#include "core/RelativeResidual.h"
#include "graphics/DifferenceGraph.h"
#include "util/NumericHelpers.h"

namespace norvane {

namespace {

bool validTestRange(const SharedState& s)
{
    return s.FitFirst >= 1 && s.FitFirst <= s.FitLast && s.FitLast <= MaxPoints;
}

struct SymmetricAxis {
    double below;  // largest magnitude below this (or at most, for the last row)
    double limit;
};
constexpr SymmetricAxis SymmetricAxes[] = {{0.01, 0.01}, {0.02, 0.02}, {0.05, 0.05}};
constexpr double LargestSymmetric = 0.1;

double oneDigitOutward(double v)
{
    const DigitDecade d = DigitAndDecade(v);
    return d.m * d.dec;
}

}  // namespace

ResidualExtremes ComputeRelativeResiduals(const SharedState& s, PointArray& re, PointArray& im)
{
    ResidualExtremes e;
    if (!validTestRange(s)) return e;
    bool first = true;
    for (std::size_t i = s.FitFirst; i <= s.FitLast; ++i) {
        const PointResidual r = RelativeResidualAt(s.ZReData[i], s.ZImData[i], s.FitRe[i], s.FitIm[i]);
        re[i] = r.re;
        im[i] = r.im;
        // Excluded points are no part of the test; their dots may fall outside the axis.
        if (s.Excluded[i] != 0) continue;
        if (!std::isfinite(re[i]) || !std::isfinite(im[i])) {
            ++e.nonFinite;
            continue;
        }
        if (first) {
            e.min = e.max = re[i];
            first = false;
        }
        e.min = std::min({e.min, re[i], im[i]});
        e.max = std::max({e.max, re[i], im[i]});
    }
    return e;
}

LargestResiduals LargestRelativeResiduals(const SharedState& s)
{
    auto re = std::make_unique<PointArray>();
    auto im = std::make_unique<PointArray>();
    ComputeRelativeResiduals(s, *re, *im);
    if (!validTestRange(s)) return {};
    const std::size_t count = s.FitLast - s.FitFirst + 1u;
    const std::size_t from = s.FitFirst - 1u;
    return LargestOf({re->data() + from, count}, {im->data() + from, count}, {s.Excluded.data() + from, count});
}

LargestResiduals LargestOf(std::span<const double> re, std::span<const double> im,
                           std::span<const std::uint8_t> excluded)
{
    LargestResiduals largest;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < re.size() && i < im.size(); ++i) {
        if (i < excluded.size() && excluded[i] != 0) continue;
        largest.re = std::max(largest.re, std::isfinite(re[i]) ? std::fabs(re[i]) : Inf);
        largest.im = std::max(largest.im, std::isfinite(im[i]) ? std::fabs(im[i]) : Inf);
        ++largest.points;
    }
    return largest;
}

ResidualAxis ResidualAxisLimits(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max)) min = max = 0.0;
    const double r = std::max(-min, max);
    if (r <= LargestSymmetric) {
        double limit = LargestSymmetric;
        for (const SymmetricAxis& row : SymmetricAxes) {
            if (r < row.below) {
                limit = row.limit;
                break;
            }
        }
        return {-limit, limit};
    }
    // Residuals that all lie on one side of zero keep zero as the near limit; moving that limit
    // outward by one digit would push the dots nearest zero, and the zero label, off the axis.
    ResidualAxis axis;
    axis.min = min >= 0.0 ? 0.0 : std::max(oneDigitOutward(min), -1.0);
    axis.max = max <= 0.0 ? 0.0 : std::min(oneDigitOutward(max), 1.0);
    return axis;
}

double PercentTickStep(double axisMin, double axisMax)
{
    const DigitDecade d = DigitAndDecade(std::max(axisMax, -axisMin));
    const int k = d.m - 1;  // the leading digit of the larger limit
    if (k >= 5) return d.dec;
    if (k >= 2) return 0.5 * d.dec;
    return 0.2 * d.dec;
}

}  // namespace norvane
