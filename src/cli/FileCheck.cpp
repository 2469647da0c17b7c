// One file of a batch: read, test each spectrum on the engine, report, write.
#include "cli/FileCheck.h"

#include <algorithm>
#include <memory>
#include <new>

#include "cli/HtmlReport.h"
#include "cli/OutputNames.h"
#include "cli/SpectrumDetail.h"
#include "core/Messages.h"
#include "engine/Pictures.h"
#include "engine/ResultColumns.h"
#include "engine/RunTest.h"

namespace norvane::cli {

namespace {

// Each distinct text once, in the order first shown.
std::vector<std::string> distinct(const std::vector<std::string>& texts)
{
    // The search is linear for each text, which keeps the first-shown order without a second
    // container: "a", "b", "a" gives "a", "b".
    std::vector<std::string> result;
    for (const std::string& t : texts)
        if (std::find(result.begin(), result.end(), t) == result.end()) result.push_back(t);
    return result;
}

// Changes only the verdict and the reason. Whatever was filled in before stays, so a spectrum
// refused after its test still carries its figures and warnings.
FileReport refused(FileReport report, std::string message)
{
    report.ok = false;
    report.error = std::move(message);
    return report;
}

// Sets ok to true, so it has to run before the outputs are written: a failed write then turns ok
// back to false through refused().
void fillResults(FileReport& report, const engine::Spectrum& spectrum, const engine::TestResult& r)
{
    const engine::ResultRow row = engine::RowOf(spectrum, r);
    report.ok = true;
    report.points = static_cast<std::uint16_t>(row.points);
    report.fitFirst = static_cast<std::uint16_t>(row.fitFirst);
    report.fitLast = static_cast<std::uint16_t>(row.fitLast);
    report.numTau = static_cast<std::uint16_t>(row.numTau);
    report.chiSq = row.chiSq;
    report.maxAbsRelRe = row.maxAbsRelRePct;
    report.maxAbsRelIm = row.maxAbsRelImPct;
    report.summary = row.summary;
}

// The plots and figures of the report page and the series.
std::shared_ptr<const SpectrumDetail> describe(const engine::Spectrum& spectrum,
                                               std::shared_ptr<const engine::TestResult> result,
                                               const std::string& label, const BatchOptions& o, bool plots)
{
    auto detail = std::make_shared<SpectrumDetail>();
    for (const std::string& line : spectrum.description)
        if (!line.empty()) detail->description.push_back(line);
    // front() and back() need a result with at least one frequency.
    detail->fLow = result->frequency.front();
    detail->fHigh = result->frequency.back();
    if (plots) {
        detail->complexSvg = engine::ComplexPlaneSvg(spectrum, *result, o.representation, "Complex plane: " + label);
        detail->residualSvg = engine::DifferenceGraphSvg(spectrum, *result, "Relative residuals: " + label);
    }
    // Moved last because the two pictures above still read *result.
    detail->result = std::move(result);
    return detail;
}

// Shared by the immediate write and by MarkUnsaved, so a result file that fails late reads the
// same in the report as one that fails at once.
std::string unsaved(const std::string& resultFile, const std::string& reason)
{
    return std::string(msg::DataSaveError) + " (" + PrintableName(resultFile) + "): " + reason;
}

// The outputs of a tested spectrum: the result file (put aside with a staged job) and the
// pictures; the reason when one fails.
std::optional<std::string> writeOutputs(const engine::Spectrum& spectrum, const engine::TestResult& result,
                                        const FileJob& job, const BatchContext& context)
{
    if (!job.resultFile.empty()) {
        std::string text = engine::ResultFileText(spectrum, result);
        // A staged job only queues the text here, and the report stays ok until StageWrites or
        // CommitStaged tells of a failure. The job counts spectra from 1 and the queue from 0, so
        // spectrum 3 is queued as report 2.
        if (job.staged)
            job.staged->pending.push_back(
                {static_cast<std::size_t>(job.spectrum - 1), job.resultFile, std::move(text)});
        else if (auto problem = WriteOutputFile(job.resultFile, text))
            return unsaved(job.resultFile, *problem);
    }
    // Pictures are never staged: even with a staged job they are written during the check, so the
    // check waits at the gate here.
    if (!job.imagePrefix.empty() && context.images) {
        // The run ends without output when the gate closes; this text is never shown.
        if (context.writes && !context.writes->wait()) return std::string("not written: the run was refused");
        const BatchOptions& o = context.options;
        const std::vector<std::string> names = ImageFileNames(job.imagePrefix, o.plotFormat, o.graph);
        if (auto problem = context.images->write(spectrum, result, names[0], names[1])) return problem;
    }
    return std::nullopt;
}

// Each step that fails returns the report as filled so far: a refused range has no warnings, a
// failed test has warnings but no figures, and a failed write has both.
FileReport checkSpectrum(const engine::Spectrum& spectrum, const FileJob& job, const BatchContext& context)
{
    FileReport report;
    report.file = job.path;
    report.format = spectrum.format;
    report.spectrum = spectrum.index;
    report.spectrumCount = spectrum.count;
    const engine::TestOptions options = TestOptionsOf(context.options);
    // A range that cannot be selected refuses the spectrum before its warnings are told.
    if (const auto selected = engine::SelectTestRange(spectrum, options); !selected)
        return refused(std::move(report), selected.error());
    report.warnings = distinct(spectrum.warnings);
    // Taken from the spectrum and not from the shortened list, so it need not equal
    // warnings.size().
    report.warningCount = spectrum.warningCount;
    Expected<engine::TestResult> tested = engine::RunTest(spectrum, options);
    if (!tested) return refused(std::move(report), tested.error());
    // Shared so that the report's detail can keep the whole result after this function returns,
    // without copying it.
    auto result = std::make_shared<const engine::TestResult>(std::move(tested).value());
    fillResults(report, spectrum, *result);
    if (auto problem = writeOutputs(spectrum, *result, job, context)) return refused(std::move(report), *problem);
    // Runs after fillResults and the writes, since PagePlotsFor looks at the finished report. For
    // a series without a report page it returns false, and the detail then holds the result and
    // description but no pictures.
    if (context.options.reportFile || context.options.series)
        report.detail = describe(spectrum, std::move(result), PrintableName(SpectrumLabel(report)), context.options,
                                 PagePlotsFor(report, context));
    return report;
}

FileReport refusedSpectrum(const FileJob& job, int k, int count, std::string message)
{
    FileReport report;
    report.file = job.path;
    report.spectrum = k;
    report.spectrumCount = count;
    return refused(std::move(report), std::move(message));
}

std::vector<FileReport> checkRead(const FileRead& read, const FileJob& job, const BatchContext& context)
{
    // A file that cannot be read still yields one report, as spectrum 1 of 1.
    if (!read) return {refusedSpectrum(job, 1, 1, read.error())};
    const auto& spectra = read->spectra;
    const int count = static_cast<int>(spectra.size());
    const bool writes = !job.resultFile.empty() || !job.imagePrefix.empty();
    std::vector<FileReport> reports;
    for (int k = 1; k <= count; ++k) {
        // Each spectrum gets its own copy, with names derived from the job's original ones, so
        // suffixes do not pile up from one spectrum to the next. The copies share the same staged
        // queue.
        FileJob one = job;
        one.spectrum = k;
        const SpectrumOutputs names = SpectrumNames(job.resultFile, job.imagePrefix, k);
        one.resultFile = names.resultFile;
        one.imagePrefix = names.imagePrefix;
        // With 2 spectra planned and 3 now in the file, the first two are tested and written and
        // the third is refused. A job that writes nothing tests all three.
        if (writes && k > job.plannedSpectra) {
            // Its names were never checked against the other files of the run.
            reports.push_back(refusedSpectrum(job, k, count,
                                              "the file changed while the batch ran: spectrum " + std::to_string(k) +
                                                  " was not there when the outputs were planned"));
            continue;
        }
        const Expected<engine::Spectrum>& spectrum = spectra[static_cast<std::size_t>(k - 1)];
        reports.push_back(spectrum ? checkSpectrum(*spectrum, one, context)
                                   : refusedSpectrum(job, k, count, spectrum.error()));
        // The file was read, so its format is known even though this spectrum was refused;
        // refusedSpectrum leaves it unset.
        if (!spectrum) reports.back().format = read->format;
    }
    return reports;
}

}  // namespace

std::vector<std::optional<std::string>> StageWrites(StagedResults& staged, StagedWrites& into)
{
    std::vector<std::optional<std::string>> problems(staged.pending.size());
    for (std::size_t k = 0; k < staged.pending.size(); ++k) {
        StagedResults::Pending& p = staged.pending[k];
        // The group grows only when a replacement was added to it, so comparing sizes tells which
        // pending files await completion. If the second of three is written in place, ofGroup
        // becomes 0, 2.
        const std::size_t before = into.group.size();
        problems[k] = WriteOutputFile(p.resultFile, p.text, &into.group);
        if (into.group.size() > before) into.ofGroup.push_back(k);
        // Swapping with an empty string gives the memory back now, which clear() need not do.
        std::string().swap(p.text);
    }
    return problems;
}

std::vector<std::vector<UnsavedResult>> CommitStaged(const std::vector<StagedWrites*>& all)
{
    ReplacementGroup together;
    for (StagedWrites* writes : all) together.absorb(writes->group);
    const std::vector<FileWriteResult> written = together.commit();
    std::vector<std::vector<UnsavedResult>> unsaved(all.size());
    // Runs through the joined group across all entries, relying on absorb and commit keeping the
    // order. With ofGroup sizes 2 and 1, written[0] and written[1] belong to the first entry and
    // written[2] to the second. It must advance for successes too.
    std::size_t j = 0;
    for (std::size_t g = 0; g < all.size(); ++g)
        for (const std::size_t pending : all[g]->ofGroup) {
            if (!written[j].ok) unsaved[g].push_back({pending, written[j].reason});
            ++j;
        }
    return unsaved;
}

void MarkUnsaved(FileReport& report, const std::string& resultFile, const std::string& reason)
{
    // As a spectrum whose write failed at once: its figures stand, the page gets no plots.
    report.ok = false;
    report.error = unsaved(resultFile, reason);
    report.detail.reset();
}

engine::TestOptions TestOptionsOf(const BatchOptions& o)
{
    engine::TestOptions t;
    t.test = o.test;
    // An option not given on the command line leaves the default of TestOptions standing; the same
    // goes for numTau and tauPerDecade.
    if (o.mode) t.model = *o.mode;
    t.automatic = o.automatic;
    if (o.numTau) t.numTau = *o.numTau;
    if (o.tauPerDecade) t.tauPerDecade = *o.tauPerDecade;
    t.fmin = o.fmin;
    t.fmax = o.fmax;
    t.excludeFrequencies = o.exclude;
    t.capacitance = o.addCapacitance;
    t.inductance = o.addInductance;
    t.muCrit = o.muCrit;
    // The prediction ratio is shown in the desktop's Data Info only; no column or page has it.
    t.predictionRatio = false;
    return t;
}

FileRead ReadInput(const std::string& path, const BatchContext& context)
{
    return engine::ReadSpectra(path, context.layout);
}

int SpectrumCountOf(const FileRead& read)
{
    // At least 1, so that a refused file still counts for the single report it gets.
    return read ? std::max<int>(1, static_cast<int>(read->spectra.size())) : 1;
}

std::vector<FileReport> CheckFileSpectra(const FileJob& job, const BatchContext& context)
{
    try {
        // Using the read from planning avoids a second read and checks the same spectra the names
        // were planned for.
        if (job.read) return checkRead(*job.read, job, context);
        return checkRead(ReadInput(job.path, context), job, context);
    } catch (const std::bad_alloc&) {
        // Reports already gathered for this file are lost in the unwinding, so one report stands
        // for the whole file. Other exceptions pass through.
        return {refusedSpectrum(job, 1, 1, "out of memory")};
    }
}

FileReport CheckFile(const FileJob& job, const BatchContext& context)
{
    FileJob first = job;
    // Later spectra are refused if the job has outputs, so they write nothing; without outputs
    // they are tested and their reports dropped.
    first.plannedSpectra = 1;
    return CheckFileSpectra(first, context).front();
}

bool PagePlotsFor(const FileReport& report, const BatchContext& context)
{
    const BatchOptions& o = context.options;
    if (!o.reportFile) return false;
    if (o.reportPlots) return PlotsWanted(report, *o.reportPlots);
    // Without an explicit choice, failed spectra are drawn regardless of the flag. The others are
    // drawn until it is set, so the answer depends on when the spectrum is checked.
    return PlotsWanted(report, ReportPlots::failed) || context.tooManyForPlots == nullptr ||
        !context.tooManyForPlots->load();
}

}  // namespace norvane::cli
