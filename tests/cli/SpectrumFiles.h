// Small generic data files for the end-to-end tests: a two-arc spectrum that obeys the KK
// relations, optionally with a drift that breaks them, in the first-run layout (six header lines,
// a count line, blank-separated f Z' Z'').
#pragma once

#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace norvane::testing {

struct SpectrumPoint {
    double f = 0.0;
    double re = 0.0;
    double im = 0.0;
};

/// n points from fLow to fHigh, equally spaced in log f, ascending. 10 ohm in series with
/// 100 ohm || 10 uF and 200 ohm || 10 mF. `driftPerPoint` scales point k by (1 + k * drift),
/// which no KK-consistent model follows.
inline std::vector<SpectrumPoint> TwoArcSpectrum(int n, double fLow, double fHigh, double driftPerPoint = 0.0)
{
    std::vector<SpectrumPoint> points;
    for (int k = 0; k < n; ++k) {
        const double f = fLow * std::pow(fHigh / fLow, n > 1 ? double(k) / (n - 1) : 0.0);
        const double w = 2.0 * std::numbers::pi * f;
        const std::complex<double> j(0.0, 1.0);
        std::complex<double> z = 10.0 + 100.0 / (1.0 + j * w * 100.0 * 1e-5) + 200.0 / (1.0 + j * w * 200.0 * 1e-2);
        z *= 1.0 + k * driftPerPoint;
        points.push_back({f, z.real(), z.imag()});
    }
    return points;
}

inline std::string Real17(double x)
{
    char buffer[40];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 17);
    return std::string(buffer, r.ptr);
}

/// The file text in the first-run generic layout, LF line ends.
inline std::string GenericFileText(const std::vector<SpectrumPoint>& points, const std::string& title = "test cell")
{
    std::string text = title + "\nsecond header line\nthird\nfourth\nfifth\nsixth, not kept\n";
    text += std::to_string(points.size()) + "\n";
    for (const SpectrumPoint& p : points) text += Real17(p.f) + " " + Real17(p.re) + " " + Real17(p.im) + "\n";
    return text;
}

}  // namespace norvane::testing
