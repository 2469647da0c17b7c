// Fit resistances, relative change between spectra, and the flags of outstanding steps.
#include "statistics/SeriesStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvane {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The scaled median absolute deviation estimates the standard deviation of normal data.
constexpr double kMadToSigma = 1.4826;

double median(std::vector<double> values)
{
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1) return upper;
    return 0.5 * (upper + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid)));
}

// b's impedance at frequency f (within b's range), linear in log f between its neighbours.
void interpolate(const SpectrumPoints& b, double f, double& re, double& im)
{
    const auto upper = std::lower_bound(b.freq.begin(), b.freq.end(), f);
    const std::size_t k = static_cast<std::size_t>(upper - b.freq.begin());
    if (k < b.freq.size() && b.freq[k] == f) {
        re = b.zRe[k];
        im = b.zIm[k];
        return;
    }
    const double t = std::log(f / b.freq[k - 1]) / std::log(b.freq[k] / b.freq[k - 1]);
    re = b.zRe[k - 1] + t * (b.zRe[k] - b.zRe[k - 1]);
    im = b.zIm[k - 1] + t * (b.zIm[k] - b.zIm[k - 1]);
}

}  // namespace

SpectrumPoints TestRangePoints(const SharedState& s)
{
    SpectrumPoints points;
    if (s.FitFirst < 1 || s.FitLast < s.FitFirst || s.FitLast > s.NumPoints) return points;
    for (int i = s.FitFirst; i <= s.FitLast; ++i) {
        points.freq.push_back(s.FreqData[i]);
        points.zRe.push_back(s.ZReData[i]);
        points.zIm.push_back(s.ZImData[i]);
    }
    return points;
}

FitResistances ImpedanceFitResistances(const SharedState& s, TTransformMode mode)
{
    if (mode != TTransformMode::tmImpedance || !s.KKDone || s.NumTau < 1 || s.NumTau + 1 > MaxFitParams)
        return {kNaN, kNaN};
    double sum = 0.0;
    for (int k = 1; k <= s.NumTau; ++k) sum += s.FitParam[k];
    return {s.FitParam[s.NumTau + 1], sum};
}

double RelativeChange(const SpectrumPoints& a, const SpectrumPoints& b)
{
    if (b.freq.size() < 2) return kNaN;
    const double low = b.freq.front();
    const double high = b.freq.back();
    double difference = 0.0;
    double reference = 0.0;
    int shared = 0;
    for (std::size_t i = 0; i < a.freq.size(); ++i) {
        const double f = a.freq[i];
        if (!(f >= low && f <= high)) continue;
        double re = 0.0;
        double im = 0.0;
        interpolate(b, f, re, im);
        difference += (a.zRe[i] - re) * (a.zRe[i] - re) + (a.zIm[i] - im) * (a.zIm[i] - im);
        reference += re * re + im * im;
        ++shared;
    }
    if (shared < 2 || !(reference > 0.0)) return kNaN;
    return std::sqrt(difference / reference);
}

std::vector<bool> FlagLargeSteps(const std::vector<double>& steps, double robustZ, double ratio)
{
    std::vector<bool> flags(steps.size(), false);
    std::vector<double> finite;
    for (std::size_t i = 1; i < steps.size(); ++i)
        if (std::isfinite(steps[i])) finite.push_back(steps[i]);
    if (finite.size() < 3) return flags;
    const double m = median(finite);
    std::vector<double> deviations;
    for (double x : finite) deviations.push_back(std::abs(x - m));
    const double spread = kMadToSigma * median(deviations);
    const double limit = std::max(m + robustZ * spread, ratio * m);
    for (std::size_t i = 1; i < steps.size(); ++i) flags[i] = std::isfinite(steps[i]) && steps[i] > limit;
    return flags;
}

std::vector<bool> FlagChangesBetweenPassing(const std::vector<double>& steps, const std::vector<bool>& passes)
{
    std::vector<bool> flags = FlagLargeSteps(steps);
    for (std::size_t i = 1; i < flags.size(); ++i)
        flags[i] = flags[i] && i < passes.size() && passes[i] && passes[i - 1];
    return flags;
}

}  // namespace norvane
