// The steps of the completion of a read that need no window: checks, order, range, weights.
#include "datafiles/DataSetCompletion.h"

#include <algorithm>
#include <cmath>

#include "core/Messages.h"
#include "datafiles/SortByFrequency.h"
#include "representations/Representations.h"
#include "util/NumericHelpers.h"

namespace norvane {

namespace {

bool pointsFinite(const SharedState& s, bool withWeights)
{
    for (int i = 1; i <= s.NumPoints; ++i) {
        if (!std::isfinite(s.FreqData[i]) || !std::isfinite(s.ZReData[i]) || !std::isfinite(s.ZImData[i])) return false;
        if (withWeights && (!std::isfinite(s.WeightRe[i]) || !std::isfinite(s.WeightIm[i]))) return false;
    }
    return true;
}

// A weight factor is one over a variance; a negative one would make the chi-square negative.
// With one weight column only WeightRe has been read (WeightIm gets a copy later).
bool weightsNonNegative(const SharedState& s, TWeightMode mode)
{
    for (int i = 1; i <= s.NumPoints; ++i) {
        if (s.WeightRe[i] < 0.0) return false;
        if (mode == TWeightMode::wfRealImag && s.WeightIm[i] < 0.0) return false;
    }
    return true;
}

/// The test range by the fixed bounds; each search stops at the last point it may reach.
void setTestRange(SharedState& s)
{
    const int n = s.NumPoints;
    int first = 1;
    if (s.FreqMinFixed)
        while (first < n && !(s.FreqData[first] >= s.FixedFreqMin)) ++first;
    int last = n;
    if (s.FreqMaxFixed)
        while (last > 1 && !(s.FreqData[last] <= s.FixedFreqMax)) --last;
    s.FitFirst = static_cast<std::uint16_t>(first);
    s.FitLast = static_cast<std::uint16_t>(last);
}

/// The weight factors by the weight mode; false when a point makes the internal weight divide by zero.
bool computeWeights(SharedState& s, TWeightMode mode)
{
    for (int i = 1; i <= s.NumPoints; ++i) {
        if (mode == TWeightMode::wfSingle) {
            s.WeightIm[i] = s.WeightRe[i];
        } else if (mode != TWeightMode::wfRealImag) {
            const double w = InternalWeight(s.ZReData[i], s.ZImData[i]);
            if (!std::isfinite(w)) return false;
            s.WeightRe[i] = s.WeightIm[i] = w;
        }
    }
    return true;
}

}  // namespace

std::string NotRecognizedText(std::string_view reason)
{
    std::string text(msg::FileNotRecognized);
    if (!reason.empty()) text.append(msg::ReasonSeparator).append(reason);
    return text;
}

bool ReadsWeights(TWeightMode mode)
{
    return mode == TWeightMode::wfSingle || mode == TWeightMode::wfRealImag;
}

// The settings' mode describes the columns of a generic file; the instrument formats carry no
// weight columns (the re-saved reader and the readers that set the mode have already chosen
// it), so they always get the internal weights and never the weights an earlier file left in
// the arrays. The stored mode is left as it is.
TWeightMode WeightModeOf(const SharedState& s, const DispatchOutcome& read)
{
    if (read.internalWeights) return TWeightMode::wfInternal;
    switch (read.format) {
    case DataFormat::version6:
    case DataFormat::version8:
    case DataFormat::numbered:
    case DataFormat::acm: return TWeightMode::wfInternal;
    default: return s.SystemSettings.WeightMode;
    }
}

std::optional<std::string> ReadRefusal(const SharedState& s, const DispatchOutcome& read)
{
    const TWeightMode weightMode = WeightModeOf(s, read);
    const bool weightsRead = ReadsWeights(weightMode);
    if (read.readError || s.NumPoints < 5 || !pointsFinite(s, weightsRead)) return NotRecognizedText(read.reason);
    if (weightsRead && !weightsNonNegative(s, weightMode)) return std::string(msg::NegativeWeights);
    return std::nullopt;
}

std::optional<std::string> OrderDataSet(SharedState& s)
{
    SortByFrequency(s, s.NumPoints);
    setTestRange(s);
    // Tested one by one: the product of two tiny frequencies could round to zero.
    if (s.FreqData[1] == 0.0 || s.FreqData[s.NumPoints] == 0.0 || s.FreqData[1] < 0.0) {
        // Sorted ascending: a negative frequency, if any, is the first one.
        return std::string(s.FreqData[1] < 0.0 && s.FreqData[s.NumPoints] != 0.0 ? msg::NegativeFreq : msg::ZeroFreq);
    }
    return std::nullopt;
}

std::uint16_t DefaultTauCount(const SharedState& s)
{
    const double lg = Log10Abs(s.FreqData[s.FitLast] / s.FreqData[s.FitFirst]);
    // Frequencies hundreds of decades apart can make the product infinite; the transform settings
    // limit the count far below this cap anyway.
    const double product = std::clamp(lg * s.TauPerDecade, 0.0, 65534.0);
    return static_cast<std::uint16_t>(1 + RoundHalfEven(std::isnan(product) ? 0.0 : product));
}

bool PrepareImpedance(SharedState& s, const DispatchOutcome& read)
{
    if (read.generic) {
        if (ConvertToImpedance(s, s.SystemSettings.FileFormat) != 0) return false;
        if (!pointsFinite(s, false)) return false;
    }
    return computeWeights(s, WeightModeOf(s, read));
}

double InternalWeight(double re, double im)
{
    const long double r = re;
    const long double i = im;
    return static_cast<double>(1.0L / (r * r + i * i));
}

}  // namespace norvane
