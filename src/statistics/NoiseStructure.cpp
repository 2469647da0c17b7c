// The error structure of the residuals: proportional and absolute noise.
#include "statistics/NoiseStructure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace norvane {

namespace {

constexpr int Rounds = 6;
// The relative noise must differ across the spectrum by this factor before it is evened out:
// proportional noise alone, fitted on few points, leaves an absolute part of its own.
constexpr double UnevenRatio = 2.0;
// And must explain the residuals better by this much deviance (about 3.5 standard deviations of
// one parameter's worth).
constexpr double UnevenDeviance = 12.0;
// A squared residual beyond this many times the model's variance is a far point, not noise.
constexpr double FarSquared = 16.0;

std::string twoDigits(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value >= 10.0 ? "%.0f" : "%.2g", value);
    return text;
}

// One round of weighted least squares of r^2 on (1, 1 / |Z|^2), neither coefficient below 0.
void fitRound(const RelativeResiduals& r, std::span<const double> mag, std::size_t skip, double& p2, double& a2,
              bool first)
{
    double s00 = 0.0, s01 = 0.0, s11 = 0.0, t0 = 0.0, t1 = 0.0;
    for (std::size_t i = 0; i < mag.size(); ++i) {
        if (i == skip) continue;
        const double x = 1.0 / (mag[i] * mag[i]);
        const double model = first ? 1.0 : std::max(p2 + a2 * x, 1e-300);
        const double w = 1.0 / (model * model);
        for (const double v : {r.re[i], r.im[i]}) {
            const double y = v * v;
            if (!first && y > FarSquared * model) continue;
            s00 += w, s01 += w * x, s11 += w * x * x, t0 += w * y, t1 += w * x * y;
        }
    }
    const double det = s00 * s11 - s01 * s01;
    double p = det > 0.0 ? (t0 * s11 - t1 * s01) / det : -1.0;
    double a = det > 0.0 ? (s00 * t1 - s01 * t0) / det : -1.0;
    if (p < 0.0 || a < 0.0 || !std::isfinite(p) || !std::isfinite(a)) {
        // One part alone: the one that leaves the smaller weighted squares.
        const double pOnly = s00 > 0.0 ? t0 / s00 : 0.0;
        const double aOnly = s11 > 0.0 ? t1 / s11 : 0.0;
        const double pLeft = -2.0 * pOnly * t0 + pOnly * pOnly * s00;
        const double aLeft = -2.0 * aOnly * t1 + aOnly * aOnly * s11;
        p = pLeft <= aLeft ? pOnly : 0.0;
        a = pLeft <= aLeft ? 0.0 : aOnly;
    }
    p2 = std::max(p, 0.0);
    a2 = std::max(a, 0.0);
}

// The point whose residuals are largest: a single far point is an outlier, not noise, and an
// absolute part fitted with it would take it for noise where |Z| is small.
std::size_t farthestPoint(const RelativeResiduals& r)
{
    std::size_t far = 0;
    double largest = -1.0;
    for (std::size_t i = 0; i < r.re.size() && i < r.im.size(); ++i)
        if (const double v = r.re[i] * r.re[i] + r.im[i] * r.im[i]; v > largest) largest = v, far = i;
    return far;
}

}  // namespace

double NoiseStructure::relativeAt(double mag) const
{
    return std::hypot(proportional, mag > 0.0 ? absolute / mag : 0.0);
}

NoiseStructure FitNoiseStructure(const RelativeResiduals& r, std::span<const double> mag, int parameters)
{
    const std::size_t n = mag.size();
    if (n < 3 || r.re.size() != n || r.im.size() != n) return {};
    if (std::any_of(mag.begin(), mag.end(), [](double m) { return !(m > 0.0) || !std::isfinite(m); })) return {};
    // From proportional noise at the median squared residual (0.455 times the variance for
    // Gaussian values), which a far point does not move; each round leaves far values out.
    std::vector<double> squares;
    for (std::size_t i = 0; i < n; ++i) squares.push_back(r.re[i] * r.re[i]), squares.push_back(r.im[i] * r.im[i]);
    std::nth_element(squares.begin(), squares.begin() + static_cast<std::ptrdiff_t>(n), squares.end());
    double p2 = squares[n] / 0.455, a2 = 0.0;
    if (!(p2 > 0.0)) return {};
    const std::size_t skip = farthestPoint(r);
    for (int round = 0; round < Rounds; ++round) fitRound(r, mag, skip, p2, a2, false);
    const double equations = 2.0 * static_cast<double>(n);
    const double correction = equations > parameters ? equations / (equations - parameters) : 1.0;
    return {std::sqrt(p2 * correction), std::sqrt(a2 * correction)};
}

bool IsUneven(const NoiseStructure& n, const RelativeResiduals& r, std::span<const double> mag)
{
    if (mag.empty() || n.absolute <= 0.0 || r.re.size() != mag.size() || r.im.size() != mag.size()) return false;
    const auto [least, most] = std::minmax_element(mag.begin(), mag.end());
    // The relative noise is largest where |Z| is smallest.
    const double high = n.relativeAt(*least), low = n.relativeAt(*most);
    if (!(low > 0.0) || high <= UnevenRatio * low) return false;
    // The deviance of both models over the values that neither takes for far.
    const std::size_t skip = farthestPoint(r);
    double flat = 0.0, count = 0.0;
    for (std::size_t i = 0; i < mag.size(); ++i)
        for (const double v : {r.re[i], r.im[i]})
            if (i != skip && v * v <= FarSquared * n.relativeAt(mag[i]) * n.relativeAt(mag[i]))
                flat += v * v, count += 1.0;
    if (count < 3.0 || !(flat > 0.0)) return false;
    flat /= count;
    double structured = 0.0, proportional = 0.0;
    for (std::size_t i = 0; i < mag.size(); ++i) {
        const double own = n.relativeAt(mag[i]) * n.relativeAt(mag[i]);
        for (const double v : {r.re[i], r.im[i]}) {
            if (i == skip || v * v > FarSquared * own) continue;
            structured += v * v / own + std::log(own);
            proportional += v * v / flat + std::log(flat);
        }
    }
    return proportional - structured > UnevenDeviance;
}

RelativeResiduals EvenedResiduals(const RelativeResiduals& r, std::span<const double> mag, const NoiseStructure& n)
{
    RelativeResiduals out = r;
    if (mag.size() != r.re.size() || mag.empty()) return out;
    double squares = 0.0;
    for (const double m : mag) squares += n.relativeAt(m) * n.relativeAt(m);
    const double typical = std::sqrt(squares / static_cast<double>(mag.size()));
    for (std::size_t i = 0; i < mag.size(); ++i) {
        const double own = n.relativeAt(mag[i]);
        if (!(own > 0.0)) continue;
        out.re[i] *= typical / own;
        out.im[i] *= typical / own;
    }
    return out;
}

std::string NoiseStructureText(const NoiseStructure& n)
{
    // U+03A9 OHM in UTF-8, as the Greek capital omega.
    return twoDigits(100.0 * n.proportional) + " % of |Z| + " + twoDigits(n.absolute) + " \xCE\xA9";
}

}  // namespace norvane
