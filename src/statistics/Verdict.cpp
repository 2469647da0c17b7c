// The verdict of a KK test from the criteria on its residuals.
#include "statistics/Verdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "statistics/RobustScale.h"

namespace norvane {

namespace {

// How much larger the predicted part's residuals are than the fitted ones; 1 when both are 0.
double ratio(double predicted, double fitted)
{
    if (fitted == 0.0) return predicted == 0.0 ? 1.0 : INFINITY;
    return predicted / fitted;
}

std::string twoDigits(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value >= 10.0 ? "%.0f" : "%.2g", value);
    return text;
}

std::string percentText(double pct)
{
    return twoDigits(pct) + " %";
}

// Where the residuals run to one side: the stretch of running means of one sign around the
// largest one, as indices of its first and last point, and the size of the running means there
// beyond what noise explains.
struct Stretch {
    std::size_t first = 0;
    std::size_t last = 0;
    double systematic = 0.0;
};

Stretch strayingStretch(const RelativeResiduals& r, std::size_t window, double noiseVariance)
{
    Stretch best;
    const std::vector<double> parts[] = {RunningMeans(r.re, window), RunningMeans(r.im, window)};
    const std::vector<double>* part = nullptr;
    std::size_t peak = 0;
    double largest = -1.0;
    for (const auto& means : parts)
        for (std::size_t i = 0; i < means.size(); ++i)
            if (std::abs(means[i]) > largest) largest = std::abs(means[i]), part = &means, peak = i;
    if (part == nullptr) return best;
    const std::vector<double>& m = *part;
    // The stretch is where the running means keep the sign of the largest one and at least half
    // its size, and stand out of the noise.
    const double threshold = std::max(0.5 * largest, 2.0 * std::sqrt(noiseVariance / static_cast<double>(window)));
    const auto within = [&](std::size_t i) { return m[i] * m[peak] > 0.0 && std::abs(m[i]) >= threshold; };
    std::size_t a = peak, b = peak;
    while (a > 0 && within(a - 1)) --a;
    while (b + 1 < m.size() && within(b + 1)) ++b;
    double squares = 0.0;
    for (std::size_t i = a; i <= b; ++i) squares += m[i] * m[i];
    const double excess = squares / static_cast<double>(b - a + 1) - noiseVariance / static_cast<double>(window);
    best.first = a;
    best.last = b + window - 1;
    best.systematic = std::sqrt(std::max(excess, 0.0));
    return best;
}

std::string whereText(const RelativeResiduals& r, const Stretch& st)
{
    const std::size_t end = r.freq.size() - 1;
    if (st.first == 0 && st.last >= end) return "across the whole range";
    if (st.first == 0) return "below " + ReasonFrequencyText(r.freq[st.last]);
    if (st.last >= end) return "above " + ReasonFrequencyText(r.freq[st.first]);
    return "at " + ReasonFrequencyText(r.freq[st.first]) + "-" + ReasonFrequencyText(r.freq[st.last]);
}

bool allZero(const RelativeResiduals& r)
{
    const auto zero = [](double x) { return x == 0.0; };
    return std::all_of(r.re.begin(), r.re.end(), zero) && std::all_of(r.im.begin(), r.im.end(), zero);
}

// Why the residuals carry no evidence either way; empty when they do.
std::string noEvidence(const VerdictInputs& in, const VerdictLimits& limits)
{
    const RelativeResiduals& r = in.tested;
    const int points = static_cast<int>(r.re.size());
    if (points < limits.minimumPoints)
        return std::to_string(points) + " points are too few to judge (at least " +
            std::to_string(limits.minimumPoints) + " are needed)";
    if (auto problem = FrequencySetProblem(r.freq)) return std::move(*problem);
    if (in.parameters >= points)
        return std::to_string(points) + " points cannot carry " + std::to_string(in.timeConstants) + " time constants";
    if (allZero(r)) return "the fit follows every point exactly";
    return {};
}

// The noise of the residuals outside a stretch that runs to one side, corrected for the fit's
// parameters as the estimate is: inside, the systematic part inflates it. The estimate itself
// where the stretch leaves too few points outside.
double noiseOutside(const RelativeResiduals& r, const Stretch& st, int parameters, double estimate)
{
    double squares = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < r.re.size(); ++i) {
        if (i >= st.first && i <= st.last) continue;
        squares += r.re[i] * r.re[i] + r.im[i] * r.im[i];
        ++count;
    }
    if (count < 5) return estimate;
    const int points = static_cast<int>(r.re.size());
    return 100.0 * std::sqrt(squares / (2.0 * static_cast<double>(count))) * FreedomCorrection(points, parameters);
}

}  // namespace

std::string ReasonFrequencyText(double hertz)
{
    if (hertz >= 1e6) return twoDigits(hertz / 1e6) + " MHz";
    if (hertz >= 1e3) return twoDigits(hertz / 1e3) + " kHz";
    // Down to 1 mHz as decimals ("0.0012 Hz"), below with a prefix: "0.000024 Hz" is misread.
    if (hertz >= 1e-3 || hertz <= 0.0) return twoDigits(hertz) + " Hz";
    if (hertz >= 1e-6) return twoDigits(hertz / 1e-6) + " \xC2\xB5Hz";
    return twoDigits(hertz / 1e-9) + " nHz";
}

std::optional<std::string> FrequencySetProblem(std::span<const double> freq)
{
    std::vector<double> sorted(freq.begin(), freq.end());
    std::sort(sorted.begin(), sorted.end());
    const auto distinct = std::unique(sorted.begin(), sorted.end()) - sorted.begin();
    if (distinct < 3)
        return "only " + std::to_string(distinct) + (distinct == 1 ? " distinct frequency" : " distinct frequencies") +
            " (at least 3 are needed)";
    // One direction throughout: a repeated frequency, or a turn, is two sweeps in one.
    bool rising = true, falling = true;
    for (std::size_t i = 1; i < freq.size(); ++i) {
        rising = rising && freq[i] > freq[i - 1];
        falling = falling && freq[i] < freq[i - 1];
    }
    if (!rising && !falling) return std::string("frequencies are not monotonic within the sweep");
    return std::nullopt;
}

VerdictLimits VerdictLimitsFor(int points)
{
    VerdictLimits limits;
    limits.largestResidual = std::sqrt(2.0 * std::log(2.0 * std::max(points, 1))) + 2.0;
    // The ratio of white noise scatters as the number of independent runs of the window shrinks,
    // about 2 points / window: the limit widens by that scatter so that noise passes at about the
    // same rate at every size.
    const double window = std::min(RunningMeanWindow, std::max(points, 1));
    limits.runningMean = std::max(limits.runningMean, 0.8 + 1.4 * std::sqrt(window / (2.0 * std::max(points, 1))));
    return limits;
}

void JudgeResiduals(const VerdictInputs& in, const VerdictLimits& limits, KKTestSummary& summary)
{
    const RelativeResiduals& r = in.tested;
    const int points = static_cast<int>(r.re.size());
    summary.runningMean = {RunningMeanRatio(r, RunningMeanWindow), limits.runningMean};
    // On the residuals of a fit that follows single points less, against a scale that one far
    // point does not move; else, on long spectra, against the root mean square around it.
    const bool robust = in.pointwise != nullptr && in.pointwise->re.size() == r.re.size();
    const RelativeResiduals& single = robust ? *in.pointwise : r;
    LocalLargest largest =
        robust ? LargestInLocalScale(single, LargestNeighbours) : LargestInLocalRms(single, LargestNeighbours);
    if (robust && in.leftOut != nullptr && in.leftOut->index < single.re.size() && in.leftOut->ratio > largest.ratio)
        largest = *in.leftOut;
    summary.largestResidual = {largest.ratio, limits.largestResidual + (robust ? limits.pointwiseMargin : 0.0)};
    const double realPredicted = ratio(RootMeanSquare(in.imagToReal.re), RootMeanSquare(in.complex.re));
    const double imagPredicted = ratio(RootMeanSquare(in.realToImag.im), RootMeanSquare(in.complex.im));
    summary.predictionRatio = {std::max(realPredicted, imagPredicted), INFINITY};
    summary.systematicPct = 0.0;
    summary.reason.clear();
    summary.verdict = TVerdict::vdUndetermined;
    if (std::string why = noEvidence(in, limits); !why.empty()) {
        summary.reason = std::move(why);
        return;
    }

    const double variance =
        RootMeanSquare(r.re) * RootMeanSquare(r.re) / 2.0 + RootMeanSquare(r.im) * RootMeanSquare(r.im) / 2.0;
    const std::size_t window = std::min<std::size_t>(RunningMeanWindow, r.re.size());
    const Stretch stretch = strayingStretch(r, window, variance);
    summary.systematicPct = 100.0 * stretch.systematic;
    const bool resolved = summary.noisePct < limits.resolutionPct && in.parameters <= points;
    // The floor beside the noise: on few points a run spans much of the spectrum, where a fit
    // leaves residuals correlated over such stretches.
    const double share = limits.systematicNoiseShare *
        std::min(1.0, std::sqrt(static_cast<double>(limits.systematicSharePoints) / std::max(points, 1)));
    const double floorPct = std::max(limits.systematicFloorPct, share * summary.noisePct);
    summary.runningMean.excused = !summary.runningMean.passes() && (resolved || summary.systematicPct < floorPct);
    const std::size_t at = largest.index;
    const double size = largest.size > 0.0 ? largest.size
        : at < single.re.size()            ? std::max(std::abs(single.re[at]), std::abs(single.im[at]))
                                           : 0.0;
    // A point counts as far out only when it is also off by the floor: less does not matter.
    summary.largestResidual.excused =
        !summary.largestResidual.passes() && (resolved || 100.0 * size < limits.systematicFloorPct);

    std::string reason;
    if (summary.runningMean.fails())
        reason = "residuals run to one side " + whereText(r, stretch) + " (systematic " +
            percentText(summary.systematicPct) + ", noise " +
            percentText(noiseOutside(r, stretch, in.parameters, summary.noisePct)) + ")";
    if (summary.largestResidual.fails()) {
        if (!reason.empty()) reason += "; ";
        reason += "one point far out at " + ReasonFrequencyText(single.freq[at]) + " (" + percentText(100.0 * size) +
            ", " + twoDigits(summary.largestResidual.value) + " times the residuals around it)";
    }
    if (!reason.empty()) {
        summary.verdict = TVerdict::vdFail;
        summary.reason = std::move(reason);
    } else if (summary.noisePct > limits.scatterPct) {
        // Residuals this large hide what the criteria look for: they carry no evidence of a pass.
        summary.reason = "residuals scatter by " + percentText(summary.noisePct) + " of |Z|: too large to judge";
    } else {
        summary.verdict = TVerdict::vdPass;
    }
}

}  // namespace norvane
