// Why a KK test could not be solved, in terms of the data.
#include "statistics/FitFailureText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Messages.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

/// Sweeps of instruments span at most a dozen decades or so; far more is a misread column.
constexpr double MostDecadesOfASweep = 30.0;

bool selected(const DataView& s, int i)
{
    return s.Excluded[i] == 0;
}

/// The point of the range with the smallest weight, when that weight is zero or so small that
/// the products of the normal equations fall below the range of numbers; 0 otherwise.
int pointWithVanishingWeight(const DataView& s, int first, int last)
{
    int worst = 0;
    double smallest = std::numeric_limits<double>::min();
    for (int i = first; i <= last; ++i) {
        const double w = std::min(s.WeightRe[i], s.WeightIm[i]);
        if (selected(s, i) && w < smallest) {
            smallest = w;
            worst = i;
        }
    }
    return worst;
}

std::string singularCause(const DataView& s, int first, int last)
{
    if (const int i = pointWithVanishingWeight(s, first, last)) {
        const auto point = static_cast<std::size_t>(i);
        const double modulus = std::hypot(s.ZReData[i], s.ZImData[i]);
        // Where 1/|Z|^2 itself falls below the range, the impedance is the cause, not the weight.
        if (1.0 / (modulus * modulus) < std::numeric_limits<double>::min())
            return msg::SingularWeightBelowRange(point, s.NumPoints, FrequencyText(s.FreqData[i]), modulus);
        return msg::SingularZeroWeight(point, s.NumPoints, FrequencyText(s.FreqData[i]));
    }
    double low = std::numeric_limits<double>::infinity(), high = 0.0;
    for (int i = first; i <= last; ++i)
        if (selected(s, i)) {
            low = std::min(low, std::fabs(s.FreqData[i]));
            high = std::max(high, std::fabs(s.FreqData[i]));
        }
    // Logarithms of each end: the ratio of the two may overflow.
    const double decades = low > 0.0 && high > 0.0 ? std::log10(high) - std::log10(low) : 0.0;
    if (decades > MostDecadesOfASweep) return msg::SingularSpan(decades, low, high);
    return std::string(msg::SingularRemedy);
}

}  // namespace

std::string FitFailureText(const DataView& s, std::uint16_t first, std::uint16_t last, FitStatus status)
{
    const std::string text(FitStatusText(status));
    if (status != FitStatus::SingularPause1 && status != FitStatus::SingularPause2) return text;
    if (first < 1 || last > s.NumPoints || first > last) return text;
    return text + ":\r" + singularCause(s, first, last);
}

}  // namespace norvane
