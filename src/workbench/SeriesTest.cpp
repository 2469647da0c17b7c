// The test of every spectrum of the list.
#include "workbench/SeriesTest.h"

#include <limits>
#include <memory>

#include "datafiles/FormatDispatch.h"
#include "dialogs/OpenCommand.h"
#include "statistics/KKTestRun.h"
#include "statistics/SummaryText.h"

namespace norvane {

namespace {

// Runs the test on each spectrum of a list in turn, through one shared state that every opened
// spectrum overwrites. What must outlast the next opening, such as the range's points, the noise
// and the chi-square, is therefore copied into the run at the entry's index. After the loop the
// copied points go together to FlagSeries, which judges the series as a whole.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// One read per file: its later spectra are stored from the first read.
struct FileCache {
    std::string path;
    std::shared_ptr<const DispatchOutcome> read;
};

bool openEntry(SharedState& s, Platform& p, TransformSettingsForm& form, const SpectrumEntry& e, FileCache& cache)
{
    const OpenOptions options{.writeSettings = false, .spectrum = e.spectrum};
    // The cache holds a single file, so a file is read once only while its entries follow one
    // another; entries in the order A, B, A make A be read again.
    ReadOutcome outcome = cache.read && cache.path == e.path
        ? OpenReadSpectrum(s, p, form, e.path, *cache.read, options)
        : OpenDataFile(s, p, form, e.path, options);
    if (outcome.read) cache = {e.path, outcome.read};
    return outcome.ok;
}

void testEntry(SharedState& s, SpectrumEntry& e, SeriesTestRun& run, std::size_t i)
{
    // Without a fit the entry's slots in the run keep their initial values: not tested, no points,
    // not-a-number.
    if (RunKKTest(s, RequestFromSettings(s)) != FitStatus::Fitted) {
        e.verdict = TVerdict::vdUndetermined;
        e.verdictText = "no fit";
        return;
    }
    e.verdict = s.KKSummary.verdict;
    e.verdictText = VerdictLine(s.KKSummary);
    run.points[i] = TestRangePoints(s);
    run.tested[i] = true;
    run.noisePct[i] = s.KKSummary.noisePct;
    run.chiSq[i] = s.ChiSq;
}

}  // namespace

std::size_t SeriesTestRun::testedCount() const
{
    std::size_t n = 0;
    for (bool t : tested) n += t ? 1 : 0;
    return n;
}

SeriesTestRun TestAllSpectra(SharedState& s, Platform& p, TransformSettingsForm& form,
                             std::vector<SpectrumEntry>& entries, const SeriesProgress& progress)
{
    SeriesTestRun run;
    run.points.resize(entries.size());
    run.tested.assign(entries.size(), false);
    run.noisePct.assign(entries.size(), NaN);
    run.chiSq.assign(entries.size(), NaN);
    FileCache cache;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SpectrumEntry& e = entries[i];
        if (openEntry(s, p, form, e, cache)) {
            testEntry(s, e, run, i);
        } else {
            e.verdict = TVerdict::vdUndetermined;
            e.verdictText = "not read";
        }
        if (progress && !progress(i + 1, entries.size())) {
            // A stop asked for after the last entry is no stop: with 5 entries, i = 4 gives 5 < 5,
            // which is false.
            run.stopped = i + 1 < entries.size();
            break;
        }
    }
    std::vector<const SpectrumPoints*> spectra;
    // A null pointer holds the place of an untested spectrum, so that positions here match those
    // of the entries. The pointers refer into run.points, which must not be resized before
    // FlagSeries has returned.
    for (std::size_t i = 0; i < entries.size(); ++i) spectra.push_back(run.tested[i] ? &run.points[i] : nullptr);
    run.flags = FlagSeries(spectra);
    return run;
}

}  // namespace norvane
