// What makes test options usable whatever the spectrum.
#include "engine/TestOptions.h"

#include <cmath>

namespace norvane::engine {

namespace {

// An absent frequency passes, since both bounds are optional.
bool positiveFrequency(const std::optional<double>& f)
{
    return !f || (std::isfinite(*f) && *f > 0.0);
}

}  // namespace

std::optional<std::string> OptionsProblem(const TestOptions& o)
{
    // The cast to unsigned turns a negative value into a huge one, so a single comparison catches
    // both sides of the range for callers that cast a number to the enumeration.
    if (static_cast<unsigned>(o.test) > 2) return "unknown test kind";
    if (static_cast<unsigned>(o.model) > 1) return "unknown model";
    if (o.automatic && o.numTau) return "automatic and num_tau exclude each other";
    if (o.numTau && *o.numTau < 0) return "num_tau must be 0 or more";
    // Written as a negated range so that a NaN, for which every comparison is false, is refused
    // too; the muCrit check below does the same.
    if (!(o.tauPerDecade >= MinTauPerDecadeOption && o.tauPerDecade <= MaxTauPerDecadeOption))
        return "tau_per_decade must be 4 to 9";
    if (!positiveFrequency(o.fmin)) return "fmin must be a frequency above 0 in Hz";
    if (!positiveFrequency(o.fmax)) return "fmax must be a frequency above 0 in Hz";
    if (o.fmin && o.fmax && !(*o.fmin < *o.fmax)) return "fmin must be below fmax";
    // From here on a range is given by points or by frequencies, not both, so selectOn never has
    // to choose between them.
    if ((o.firstPoint || o.lastPoint) && (o.fmin || o.fmax)) return "a point range excludes fmin and fmax";
    if ((o.firstPoint && *o.firstPoint < 1) || (o.lastPoint && *o.lastPoint < 1)) return "points count from 1";
    // Equal points are refused as well, so 7 to 7 is no range. Whether a point exists in the
    // spectrum is left to selectOn.
    if (o.firstPoint && o.lastPoint && !(*o.firstPoint < *o.lastPoint)) return "the first point must be below the last";
    for (const double f : o.excludeFrequencies)
        if (!(std::isfinite(f) && f > 0.0)) return "excluded frequencies must be above 0 in Hz";
    for (const int i : o.excludePoints)
        if (i < 1) return "excluded points count from 1";
    if (!(o.muCrit > 0.0 && o.muCrit <= 1.0)) return "mu_crit must be above 0 and at most 1";
    return std::nullopt;
}

}  // namespace norvane::engine
