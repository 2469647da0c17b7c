// The series analysis over test results.
#include "engine/SeriesAnalysis.h"

#include <limits>

#include "statistics/SeriesStatistics.h"

namespace norvane::engine {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Copies the measured values, not the model's. The lists of a TestResult cover just its test
// range, so points outside it play no part in the series, while excluded points inside it are
// kept.
SpectrumPoints pointsOf(const TestResult& r)
{
    SpectrumPoints p;
    for (std::size_t i = 0; i < r.frequency.size(); ++i) {
        p.freq.push_back(r.frequency[i]);
        p.zRe.push_back(r.measured[i].real());
        p.zIm.push_back(r.measured[i].imag());
    }
    return p;
}

}  // namespace

std::vector<SeriesEntry> AnalyseSeries(const std::vector<const TestResult*>& results)
{
    // Given its full size at once: tested points into this vector, and growing it later would
    // leave those pointers dangling.
    std::vector<SpectrumPoints> points(results.size());
    std::vector<const SpectrumPoints*> tested(results.size(), nullptr);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // A null stays in its place in tested, so index i means the same spectrum in the input,
        // the flags and the entries.
        if (!results[i]) continue;
        points[i] = pointsOf(*results[i]);
        tested[i] = &points[i];
    }
    const SeriesFlags flags = FlagSeries(tested);
    std::vector<SeriesEntry> entries(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        SeriesEntry& e = entries[i];
        const TestResult* r = results[i];
        e.tested = r != nullptr;
        e.chiSq = r ? r->chiSq : kNaN;
        e.noisePct = r ? r->summary.noisePct : kNaN;
        e.verdict = r ? r->summary.verdict : Verdict::vdNone;
        e.r0 = r ? r->r0 : kNaN;
        e.sumRc = r ? r->sumRc : kNaN;
        // From a fraction to percent: 0.03 becomes 3. Not a number stays not a number.
        e.changeFirstPct = 100.0 * flags.changeFirst[i];
        e.changePreviousPct = 100.0 * flags.changePrevious[i];
        // A plain cast, so the numbers in flags have to agree with the values of SeriesFlagKind.
        e.flag = static_cast<SeriesFlagKind>(flags.flags[i]);
    }
    return entries;
}

}  // namespace norvane::engine
