// What makes a spectrum testable as it stands.
#include "engine/Spectrum.h"

#include <cmath>

namespace norvane::engine {

namespace {

// The fewest points the Open command accepts.
constexpr std::size_t MinPoints = 5;

// Takes the 0-based index and names the 1-based point in the order given, before any sorting: k =
// 0 reads "at point 1".
std::string atPoint(std::string_view what, std::size_t k)
{
    return std::string(what) + " at point " + std::to_string(k + 1);
}

}  // namespace

std::optional<std::string> SpectrumProblem(const Spectrum& s)
{
    const std::size_t n = s.frequency.size();
    // The lengths come first because the loops below index all arrays by one counter.
    if (s.impedance.size() != n) return "frequency and impedance differ in length";
    // Both weight lists empty is allowed; only one of them filled is not.
    if (s.weightRe.size() != s.weightIm.size() || (!s.weightRe.empty() && s.weightRe.size() != n))
        return "the weights differ in length from the frequencies";
    if (n < MinPoints) return "a spectrum needs at least 5 points, this one has " + std::to_string(n);
    for (std::size_t k = 0; k < n; ++k) {
        if (!std::isfinite(s.frequency[k])) return atPoint("a frequency that is not finite", k);
        if (!(s.frequency[k] > 0.0)) return atPoint("a frequency not above 0", k);
        if (!std::isfinite(s.impedance[k].real()) || !std::isfinite(s.impedance[k].imag()))
            return atPoint("an impedance that is not finite", k);
    }
    // Runs zero times without weights. A weight of 0 is accepted; the negated comparison catches a
    // NaN, and isfinite is still needed for infinity.
    for (std::size_t k = 0; k < s.weightRe.size(); ++k)
        if (!(s.weightRe[k] >= 0.0) || !(s.weightIm[k] >= 0.0) || !std::isfinite(s.weightRe[k]) ||
            !std::isfinite(s.weightIm[k]))
            return atPoint("a weight that is negative or not finite", k);
    return std::nullopt;
}

}  // namespace norvane::engine
