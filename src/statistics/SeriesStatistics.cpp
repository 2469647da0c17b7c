// Fit resistances, relative change between spectra, and the flags of outstanding steps.
#include "statistics/SeriesStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvane {

namespace {

// Measures how much the spectra of a series differ and marks the ones that stand out. FlagSeries
// drives this: RelativeChange compares each spectrum present with the first and the previous one,
// FlagLargeSteps picks out jumps, and flagDrift then looks for slow change between those jumps, so
// steps have to be flagged before drifts. Not-a-number stands for a change or resistance that
// cannot be given, and the flagging skips such values. Separately, two functions read the
// resistances of a fit from its parameters, and one copies the tested points out of the state.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The scaled median absolute deviation estimates the standard deviation of normal data.
constexpr double kMadToSigma = 1.4826;

// Takes a copy because nth_element reorders it. The values must not be empty, which the callers
// check first.
double median(std::vector<double> values)
{
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1) return upper;
    // For an even count, nth_element has left the lower half in front, so its maximum is the other
    // middle value: 4, 1, 3, 2 gives upper 3 and maximum 2, hence 2.5.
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
    // k is at least 1 here: f is not below the first frequency, and equality returned above.
    // Between 1 Hz and 100 Hz, f = 10 Hz gives t = 0.5.
    const double t = std::log(f / b.freq[k - 1]) / std::log(b.freq[k] / b.freq[k - 1]);
    re = b.zRe[k - 1] + t * (b.zRe[k] - b.zRe[k - 1]);
    im = b.zIm[k - 1] + t * (b.zIm[k] - b.zIm[k - 1]);
}

}  // namespace

SpectrumPoints TestRangePoints(const SharedState& s)
{
    SpectrumPoints points;
    // The state's points count from 1, so a first point of 0 or a range past NumPoints gives an
    // empty spectrum.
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
    // R0 sits one place after the last R_k, so NumTau + 1 must also fit into the parameters.
    if (mode != TTransformMode::tmImpedance || !s.KKDone || s.NumTau < 1 || s.NumTau + 1 > MaxFitParams)
        return {kNaN, kNaN};
    double sum = 0.0;
    for (int k = 1; k <= s.NumTau; ++k) sum += s.FitParam[k];
    return {s.FitParam[s.NumTau + 1], sum};
}

FitResistances FitResistancesOf(KKModel model, int numTau, std::span<const double> parameters)
{
    if (model != KKModel::Impedance || numTau < 1 || numTau + 1 > MaxFitParams ||
        parameters.size() < static_cast<std::size_t>(numTau) + 1)
        return {kNaN, kNaN};
    double sum = 0.0;
    // The span counts from 0, unlike FitParam: R_1 is at index 0 and R0 at index numTau.
    for (int k = 0; k < numTau; ++k) sum += parameters[static_cast<std::size_t>(k)];
    return {parameters[static_cast<std::size_t>(numTau)], sum};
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
        // Written as a negation so that a frequency that is not a number is skipped too;
        // interpolate relies on f lying within b's range.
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
    // When the steps are nearly equal the spread is close to 0, and the ratio keeps tiny
    // differences from being flagged: for 1, 1, 1, 1, 5 the median is 1 and the spread 0, so the
    // limit is 3 and only 5 exceeds it.
    const double limit = std::max(m + robustZ * spread, ratio * m);
    for (std::size_t i = 1; i < steps.size(); ++i) flags[i] = std::isfinite(steps[i]) && steps[i] > limit;
    return flags;
}

namespace {

// The slope of the least-squares line through (x, y); not-a-number for fewer than two distinct x.
double fittedSlope(const std::vector<double>& x, const std::vector<double>& y)
{
    if (x.size() < 2) return kNaN;
    const double n = static_cast<double>(x.size());
    double mx = 0.0, my = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        mx += x[k] / n;
        my += y[k] / n;
    }
    double sxy = 0.0, sxx = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        sxy += (x[k] - mx) * (y[k] - my);
        sxx += (x[k] - mx) * (x[k] - mx);
    }
    if (!(sxx > 0.0)) return kNaN;
    return sxy / sxx;
}

// Flags the drift of one stretch (the places of its tested spectra, in order): see FlagSeries.
void flagDrift(const std::vector<std::size_t>& stretch, const std::vector<const SpectrumPoints*>& spectra, double limit,
               std::vector<SeriesFlag>& flags)
{
    if (stretch.size() < DriftMinSpectra) return;
    const SpectrumPoints& start = *spectra[stretch.front()];
    std::vector<double> x, y;
    // The first spectrum is the reference, so its zero change against itself stays out of the fit.
    for (std::size_t k = 1; k < stretch.size(); ++k) {
        const double change = RelativeChange(*spectra[stretch[k]], start);
        if (!std::isfinite(change)) continue;
        // The place in the whole series, not in the stretch: refused spectra in between still
        // count as distance.
        x.push_back(static_cast<double>(stretch[k]));
        y.push_back(change);
    }
    // The line's rise from the stretch's first spectrum to its last.
    const double rise = fittedSlope(x, y) * static_cast<double>(stretch.back() - stretch.front());
    // The added 1 counts the reference spectrum. The negated comparison also ends here when the
    // slope is not a number.
    if (x.size() + 1 < DriftMinSpectra || !(rise > limit)) return;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const auto i = static_cast<std::size_t>(x[k]);
        // With a limit of 0.03 and changes 0.012, 0.024, 0.036, 0.048 at consecutive places, the
        // line rises by 0.048 over the stretch, and the last two spectra are flagged. A step flag
        // is kept.
        if (y[k] > limit && flags[i] == SeriesFlag::none) flags[i] = SeriesFlag::drift;
    }
}

}  // namespace

SeriesFlags FlagSeries(const std::vector<const SpectrumPoints*>& spectra)
{
    const std::size_t n = spectra.size();
    SeriesFlags out{std::vector<double>(n, kNaN), std::vector<double>(n, kNaN),
                    std::vector<SeriesFlag>(n, SeriesFlag::none)};
    std::vector<std::size_t> tested;
    for (std::size_t i = 0; i < n; ++i) {
        if (spectra[i] == nullptr) continue;
        if (!tested.empty()) {
            out.changeFirst[i] = RelativeChange(*spectra[i], *spectra[tested.front()]);
            // The previous tested spectrum may lie several places back, since null entries never
            // enter the list.
            out.changePrevious[i] = RelativeChange(*spectra[i], *spectra[tested.back()]);
        }
        tested.push_back(i);
    }
    const std::vector<bool> steps = FlagLargeSteps(out.changePrevious);
    std::vector<double> finiteSteps;
    for (std::size_t i = 0; i < n; ++i) {
        if (steps[i]) out.flags[i] = SeriesFlag::step;
        if (std::isfinite(out.changePrevious[i])) finiteSteps.push_back(out.changePrevious[i]);
    }
    // Without a finite step there is no typical step to measure a drift against, and median needs
    // at least one value.
    if (finiteSteps.empty()) return out;
    // The stretches between flagged steps, each as the places of its tested spectra.
    std::vector<std::vector<std::size_t>> stretches(1);
    for (const std::size_t i : tested) {
        // The spectrum after a jump opens the new stretch and becomes its reference, so the jump
        // itself does not count as drift.
        if (steps[i] && !stretches.back().empty()) stretches.emplace_back();
        stretches.back().push_back(i);
    }
    const double limit = DriftRiseInSteps * median(finiteSteps);
    for (const std::vector<std::size_t>& stretch : stretches) flagDrift(stretch, spectra, limit, out.flags);
    return out;
}

}  // namespace norvane
