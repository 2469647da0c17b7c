// The batch: everything that can be checked before the first file is, then the files in
// parallel with their lines printed in input order.
#include "cli/BatchRun.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/BatchSettings.h"
#include "cli/CheckedOutput.h"
#include "cli/FileCheck.h"
#include "cli/FileReport.h"
#include "cli/FolderLocks.h"
#include "cli/HtmlReport.h"
#include "cli/ImageExport.h"
#include "cli/InterruptCleanup.h"
#include "cli/OrderedJobs.h"
#include "cli/OutputNames.h"
#include "cli/ProgressLine.h"
#include "cli/SeriesTable.h"
#include "cli/SpectrumDetail.h"
#include "util/TemporaryFiles.h"

namespace norvane::cli {

namespace {

int usageFailure(std::FILE* err, const std::string& problem)
{
    // The problem may name a file as it was given: no control character reaches the terminal.
    std::fprintf(err, "norvane-kk: %s\n", PrintableName(problem).c_str());
    return ExitUsage;
}

/// Memory a file takes while it is read and checked, at most: its bytes, the index of its lines
/// and its spectra, a few times its size.
constexpr std::size_t BytesPerFileByte = 4;
constexpr std::size_t BytesPerFile = 1u << 20;

/// The jobs running at once stay within half of the memory the system has free: a batch of large
/// files on many threads waits for room rather than running the machine out of memory.
JobBudget memoryBudget(const std::vector<FileJob>& jobs)
{
    JobBudget budget;
#if defined(_SC_AVPHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return budget;
    budget.limit = static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize);
#endif
    for (const FileJob& job : jobs) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(job.path, ec);
        budget.costs.push_back(BytesPerFile + (ec ? 0 : static_cast<std::size_t>(size) * BytesPerFileByte));
    }
    return budget;
}

std::vector<FileJob> makeJobs(const BatchOptions& options, const OutputPlan& plan)
{
    std::vector<FileJob> jobs;
    jobs.reserve(options.files.size());
    for (std::size_t i = 0; i < options.files.size(); ++i)
        jobs.push_back({options.files[i], plan.resultFiles[i], plan.imagePrefixes[i], 1, 1, nullptr, nullptr});
    return jobs;
}

// The jobs of a run: as asked (all the cores by default), never more than the cores, where
// more threads only take turns.
unsigned workersFor(const BatchOptions& options)
{
    const unsigned cores = AvailableCores();
    return options.jobs == 0 ? cores : std::min(options.jobs, cores);
}

/// The most files a worker takes at once: enough that one sync of the disk serves a few hundred
/// result files, few enough that every worker's waiting temporaries stay listed for removal.
constexpr std::size_t MostPerChunk = 256;

std::size_t chunkOfWrites(std::size_t files, unsigned workers)
{
    const std::size_t listed = static_cast<std::size_t>(PendingTemporaryPlaces) / (2 * std::max(workers, 1u));
    return ChunkFor(files, workers, std::min(MostPerChunk, listed));
}

// A run that writes per spectrum reads every input before anything is written, so that the
// names of every spectrum's outputs are known and checked first; the check then tests what was
// read. Other runs read each file when they check it. Either way each file is read once.
bool readsFirst(const BatchOptions& options)
{
    return options.resultPath || options.plotPrefix;
}

// What one thread of the run made and another is done with goes back to the thread that made it
// to be freed (at its next chunk): memory freed on another thread goes back under the lock of
// the heap it came from, which the two threads then take in turns.
template <typename T>
class HandBack {
public:
    explicit HandBack(std::size_t jobs) : m_makers(jobs) {}
    /// Notes that the calling thread makes job i's value.
    void making(std::size_t i) { m_makers[i] = std::this_thread::get_id(); }
    /// Frees job i's value at once when the calling thread made it, else hands it back.
    void release(std::size_t i, T&& value)
    {
        if (m_makers[i] == std::this_thread::get_id()) {
            T gone = std::move(value);
            return;
        }
        std::lock_guard lock(m_mutex);
        m_held[m_makers[i]].push_back(std::move(value));
    }
    /// Frees what was handed back to the calling thread.
    void freeMine()
    {
        // Freed once the lock is released.
        std::vector<T> mine;
        std::lock_guard lock(m_mutex);
        const auto it = m_held.find(std::this_thread::get_id());
        if (it != m_held.end()) mine.swap(it->second);
    }

private:
    std::vector<std::thread::id> m_makers;
    std::mutex m_mutex;
    std::map<std::thread::id, std::vector<T>> m_held;
};

void readForPlanning(std::vector<FileJob>& jobs, std::size_t first, std::size_t last, const BatchContext& context,
                     HandBack<std::shared_ptr<const FileRead>>& reads)
{
    for (std::size_t i = first; i < last; ++i) {
        reads.making(i);
        jobs[i].read = std::make_shared<const FileRead>(ReadInput(jobs[i].path, context));
        jobs[i].plannedSpectra = SpectrumCountOf(*jobs[i].read);
    }
}

std::vector<int> spectrumCounts(const std::vector<FileJob>& jobs)
{
    std::vector<int> counts;
    counts.reserve(jobs.size());
    for (const FileJob& job : jobs) counts.push_back(job.plannedSpectra);
    return counts;
}

// Every file the run will write, with what writes it.
std::vector<PlannedWrite> plannedWrites(const BatchOptions& options, const OutputPlan& plan,
                                        const std::vector<int>& counts)
{
    std::vector<PlannedWrite> writes;
    const bool several = options.files.size() > 1;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        for (int k = 1; k <= counts[i]; ++k) {
            const SpectrumOutputs names = SpectrumNames(plan.resultFiles[i], plan.imagePrefixes[i], k);
            const std::string from = several || counts[i] > 1
                ? " (from " + (counts[i] > 1 ? "spectrum " + std::to_string(k) + " of " : std::string()) +
                    PrintableName(options.files[i]) + ")"
                : std::string();
            if (!names.resultFile.empty())
                writes.push_back({names.resultFile, "--result " + PrintableName(names.resultFile) + from});
            if (!names.imagePrefix.empty())
                for (const std::string& picture : ImageFileNames(names.imagePrefix, options.plotFormat, options.graph))
                    writes.push_back({picture, "--plot picture " + PrintableName(picture) + from});
        }
    }
    if (options.reportFile) writes.push_back({*options.reportFile, "--report " + PrintableName(*options.reportFile)});
    if (options.seriesCsv) writes.push_back({*options.seriesCsv, "--series-csv " + PrintableName(*options.seriesCsv)});
    return writes;
}

// The settings files the run or the desktop program reads: never written by the batch, even
// where they do not exist yet (a KKsystem.dat made here would be read by the next start).
std::vector<PlannedWrite> settingsFiles(const BatchOptions& options, const std::string& workingDir)
{
    std::vector<PlannedWrite> files;
    const auto add = [&](const std::string& path) {
        if (!path.empty()) files.push_back({path, "the settings file " + PrintableName(path)});
    };
    if (options.settingsFile) add(*options.settingsFile);
    for (const std::string& path : engine::SettingsFilesOf(workingDir)) add(path);
    return files;
}

std::shared_ptr<const SpectrumDetail> WithoutPlots(const SpectrumDetail& detail)
{
    auto copy = std::make_shared<SpectrumDetail>(detail);
    copy->complexSvg.clear();
    copy->complexSvg.shrink_to_fit();
    copy->residualSvg.clear();
    copy->residualSvg.shrink_to_fit();
    return copy;
}

// A spectrum that was tested but whose result file or picture could not be written: its
// figures stand, so its line stays in the table, the reason beside the verdict's own.
bool testedButNotWritten(const FileReport& report)
{
    return !report.ok && report.summary.verdict != TVerdict::vdNone;
}

FileReport withWriteFailure(const FileReport& report)
{
    FileReport line = report;
    line.ok = true;
    std::string& reason = line.summary.reason;
    reason = (reason.empty() ? std::string() : reason + "; ") + report.error;
    return line;
}

// What one spectrum's report prints, formatted by the worker that checked it, so that the
// calling thread only writes it out in order.
struct PrintedReport {
    /// The lines for stderr.
    std::vector<std::string> errors;
    /// The line of the table or the JSON line; empty for none.
    std::string line;
    /// Whether it was tested and all its outputs written.
    bool ok = false;
};

PrintedReport formatReport(const FileReport& report, bool json)
{
    PrintedReport printed;
    for (const std::string& warning : report.warnings)
        printed.errors.push_back(ErrorLine(report, "warning: " + warning));
    // Each text is shown once; how many there were in all is said when some were repeats.
    if (report.warningCount > report.warnings.size())
        printed.errors.push_back(
            ErrorLine(report, "warning: " + std::to_string(report.warningCount) + " warnings in all"));
    if (!report.ok) printed.errors.push_back(ErrorLine(report, report.error));
    if (testedButNotWritten(report)) {
        const FileReport line = withWriteFailure(report);
        printed.line = json ? JsonLine(line) : TableLine(line);
    } else if (json) {
        printed.line = JsonLine(report);
    } else if (report.ok) {
        printed.line = TableLine(report);
    }
    printed.ok = report.ok;
    return printed;
}

// What the workers and the calling thread hand back to the thread that made it.
struct HandedBack {
    explicit HandedBack(std::size_t files) : reads(files), printed(files), reports(files) {}
    HandBack<std::shared_ptr<const FileRead>> reads;
    HandBack<std::vector<PrintedReport>> printed;
    HandBack<std::vector<FileReport>> reports;
};

// Prints one spectrum's outcome; returns whether it was tested and all its outputs written.
bool printReport(const PrintedReport& printed, CheckedOutput& out, std::FILE* err)
{
    for (const std::string& line : printed.errors) std::fprintf(err, "%s\n", line.c_str());
    if (!printed.line.empty()) out.line(printed.line);
    return printed.ok;
}

// A chunk's result files written to their temporaries, waiting to be made durable and put in
// place together with those of the chunks finished meanwhile.
struct ChunkWrites {
    StagedResults staged;
    StagedWrites writes;
    /// The file of each pending result.
    std::vector<std::size_t> fileOf;
};

// What the chunks of a run share between their check and their completion.
struct ChunkState {
    ChunkState(std::vector<FileJob>& jobs, std::vector<std::vector<FileReport>>& reports,
               std::vector<std::vector<PrintedReport>>& printed, const BatchContext& context)
        : jobs(jobs), reports(reports), printed(printed), context(context), handedBack(jobs.size()),
          waiting(jobs.size())
    {}
    std::vector<FileJob>& jobs;
    std::vector<std::vector<FileReport>>& reports;
    std::vector<std::vector<PrintedReport>>& printed;
    const BatchContext& context;
    HandedBack handedBack;
    /// By the chunk's first file: its writes until they are completed.
    std::vector<std::unique_ptr<ChunkWrites>> waiting;
};

// Checks files [first, last) with their result files put aside, then, once the run may write,
// writes them to temporaries and formats the lines, as if every write will succeed; a write that
// fails turns its spectrum's report into a write failure (at once, or in completeChunks).
void checkChunk(ChunkState& state, std::size_t first, std::size_t last)
{
    const BatchContext& context = state.context;
    state.handedBack.reads.freeMine();
    state.handedBack.printed.freeMine();
    state.handedBack.reports.freeMine();
    auto chunk = std::make_unique<ChunkWrites>();
    for (std::size_t i = first; i < last; ++i) {
        // A run refused meanwhile prints nothing of what was checked.
        if (context.writes && context.writes->closed()) return;
        FileJob& job = state.jobs[i];
        job.staged = &chunk->staged;
        state.handedBack.reports.making(i);
        state.reports[i] = CheckFileSpectra(job, context);
        job.staged = nullptr;
        chunk->fileOf.resize(chunk->staged.pending.size(), i);
        // What was read for the plan is not needed once its spectra are checked.
        if (job.read) state.handedBack.reads.release(i, std::move(job.read));
    }
    if (context.writes && !context.writes->wait()) return;
    const std::vector<std::optional<std::string>> problems = StageWrites(chunk->staged, chunk->writes);
    for (std::size_t k = 0; k < problems.size(); ++k) {
        if (!problems[k]) continue;
        const StagedResults::Pending& p = chunk->staged.pending[k];
        MarkUnsaved(state.reports[chunk->fileOf[k]][p.report], p.resultFile, *problems[k]);
    }
    for (std::size_t i = first; i < last; ++i) {
        state.handedBack.printed.making(i);
        for (const FileReport& report : state.reports[i])
            state.printed[i].push_back(formatReport(report, context.options.json));
    }
    // Nothing waits for a completion where nothing went to a temporary.
    if (chunk->writes.group.size() > 0) state.waiting[first] = std::move(chunk);
}

// Makes the result files of the chunks durable and puts them in place, all with one sync; a
// result that could not be completed turns its spectrum's report and line into a write failure.
void completeChunks(ChunkState& state, const std::vector<JobRange>& chunks)
{
    std::vector<std::unique_ptr<ChunkWrites>> done;
    std::vector<StagedWrites*> writes;
    for (const JobRange& range : chunks)
        if (auto& chunk = state.waiting[range.first]) {
            writes.push_back(&chunk->writes);
            done.push_back(std::move(chunk));
        }
    const std::vector<std::vector<UnsavedResult>> unsaved = CommitStaged(writes);
    for (std::size_t g = 0; g < done.size(); ++g)
        for (const UnsavedResult& failed : unsaved[g]) {
            const StagedResults::Pending& p = done[g]->staged.pending[failed.pending];
            const std::size_t i = done[g]->fileOf[failed.pending];
            MarkUnsaved(state.reports[i][p.report], p.resultFile, failed.reason);
            state.printed[i][p.report] = formatReport(state.reports[i][p.report], state.context.options.json);
        }
}

// The report page and the series CSV from the reports of the whole batch; false after a write
// that failed (already reported on err).
bool writeSummaries(const BatchOptions& options, const std::vector<FileReport>& reports, std::FILE* err)
{
    std::vector<SeriesRow> series;
    if (options.series) {
        const auto times = FileTimes(reports);
        series = BuildSeries(reports, times, options.seriesOrder);
    }
    bool written = true;
    const auto write = [&](const std::string& path, const std::string& contents) {
        const auto problem = WriteOutputFile(path, contents);
        if (!problem) return;
        std::fprintf(err, "norvane-kk: cannot write %s: %s\n", PrintableName(path).c_str(), problem->c_str());
        written = false;
    };
    if (options.seriesCsv) write(*options.seriesCsv, SeriesCsv(series, reports));
    if (options.reportFile)
        write(*options.reportFile, HtmlReportPage(reports, options.series ? &series : nullptr, options));
    return written;
}

// What is checked once every input is read, while the workers start on the first files: no
// output clashes with an input or another output, the result folder exists, and the run holds
// the lock of every folder it writes into. The reason when the run cannot go on.
std::optional<std::string> prepareWrites(const BatchOptions& options, const OutputPlan& plan,
                                         const std::vector<FileJob>& jobs, const std::string& workingDir,
                                         FolderLocks& locks)
{
    const std::vector<int> counts = spectrumCounts(jobs);
    // A pipe or a device takes one result; "/dev/stdout-2" would be a new file beside the devices.
    if (options.resultPath && options.files.size() == 1 && counts.front() > 1 && IsSpecialFile(*options.resultPath))
        return "--result " + PrintableName(*options.resultPath) +
            " is no regular file and cannot take "
            "the results of the " +
            std::to_string(counts.front()) + " spectra of " + PrintableName(options.files.front());
    const std::vector<PlannedWrite> writes = plannedWrites(options, plan, counts);
    std::vector<std::string> folders;
    if (auto clash = FindWriteClash(options.files, writes, settingsFiles(options, workingDir), &folders)) return clash;
    if (options.resultPath && options.files.size() > 1)
        if (auto problem = PrepareResultFolder(*options.resultPath)) return problem;
    // One run at a time in a folder; held until the run ends.
    if (auto busy = locks.takeFolders(folders)) return busy;
    RemoveStaleTemporariesIn(folders);
    return std::nullopt;
}

}  // namespace

int RunBatch(const BatchOptions& options, const std::string& workingDir, std::FILE* stdOut, std::FILE* err)
{
    const LoadedSettings settings = LoadBatchSettings(options.settingsFile, workingDir);
    if (settings.error) return usageFailure(err, *settings.error);
    if (settings.warning) std::fprintf(err, "norvane-kk: warning: %s\n", PrintableName(*settings.warning).c_str());

    std::unique_ptr<ImageExport> images;
    if (options.plotPrefix) {
        CreatedExport created =
            CreateImageExport(options.plotFormat, {options.graph, options.representation, options.plotScale});
        if (!created.exporter) return usageFailure(err, created.error);
        images = std::move(created.exporter);
    }
    const OutputPlan plan = PlanOutputs(options.files, options.resultPath, options.plotPrefix);
    if (plan.error) return usageFailure(err, *plan.error);
    std::atomic<bool> tooManyForPlots{false};
    Gate writes;
    const BatchContext context{options, settings.layout, images.get(), &tooManyForPlots, &writes};
    FolderLocks locks;
    std::vector<FileJob> jobs = makeJobs(options, plan);
    std::vector<std::vector<FileReport>> reports(jobs.size());
    std::vector<std::vector<PrintedReport>> printed(jobs.size());
    bool allTested = true;
    const bool keepReports = options.reportFile || options.series;
    std::vector<FileReport> kept;
    std::size_t tested = 0;
    std::size_t dropped = 0;
    CheckedOutput out(stdOut);
    std::optional<std::string> refusal;
    // Read first and name every output; the workers test the first files while the outputs are
    // checked, and write nothing until they are.
    ChunkState state(jobs, reports, printed, context);
    HandedBack& handedBack = state.handedBack;
    Lead lead;
    if (readsFirst(options))
        lead.prepare = [&](std::size_t first, std::size_t last) {
            readForPlanning(jobs, first, last, context, handedBack.reads);
        };
    // The workers go on with their next files while the result files of the last ones are made
    // durable and put in place.
    if (options.resultPath) lead.finish = [&](const std::vector<JobRange>& chunks) { completeChunks(state, chunks); };
    lead.decide = [&] {
        refusal = prepareWrites(options, plan, jobs, workingDir, locks);
        if (refusal) {
            writes.close();
            return false;
        }
        if (!options.json) {
            out.line(TableHeader());
            // Out before the first message on stderr, which may share the screen or the file.
            out.flush();
        }
        writes.open();
        return true;
    };

    ProgressLine progress(err, jobs.size());
    const unsigned workers = workersFor(options);
    // Files read for the plan are held already: what their checks add is not counted.
    const JobBudget budget = workers > 1 && !readsFirst(options) ? memoryBudget(jobs) : JobBudget{};
    const std::size_t chunk = chunkOfWrites(jobs.size(), workers);
    // Every worker's chunk and as many waiting to be completed hold their result files open.
    if (options.resultPath && workers > 1) ReserveHeldFiles(2 * std::size_t{workers} * chunk);
    const bool ran = RunOrderedChunks(
        jobs.size(), workers, chunk, budget,
        [&](std::size_t first, std::size_t last) { checkChunk(state, first, last); },
        [&](std::size_t i) {
            for (const PrintedReport& report : printed[i]) {
                if (!report.errors.empty()) progress.clear();
                allTested = printReport(report, out, err) && allTested;
            }
            out.flush();
            handedBack.printed.release(i, std::move(printed[i]));
            // The page and the series need every report at the end; otherwise they go back to be
            // freed now.
            if (keepReports)
                for (FileReport& report : reports[i]) {
                    tested += report.ok ? 1 : 0;
                    kept.push_back(std::move(report));
                }
            else
                handedBack.reports.release(i, std::move(reports[i]));
            // Beyond the spectra that all get plots, those that pass keep none: the page stays
            // usable and the memory bounded.
            if (keepReports && !options.reportPlots && tested > ReportPlotsAllUpTo) {
                tooManyForPlots = true;
                for (; dropped < kept.size(); ++dropped)
                    if (kept[dropped].detail && !PlotsWanted(kept[dropped], ReportPlots::failed))
                        kept[dropped].detail = WithoutPlots(*kept[dropped].detail);
            }
            reports[i].clear();
        },
        progress.active() ? std::function<void(std::size_t)>([&](std::size_t finished) { progress.update(finished); })
                          : std::function<void(std::size_t)>(),
        lead);
    if (!ran) return usageFailure(err, *refusal);
    progress.clear();
    if (keepReports && !writeSummaries(options, kept, err)) allTested = false;
    // A table cut short by a full disk must not pass for a complete one.
    if (const auto problem = out.finish()) {
        std::fprintf(err, "%s\n", OutputFailure(*problem).c_str());
        allTested = false;
    }
    return allTested ? ExitAllTested : ExitSomeFailed;
}

}  // namespace norvane::cli
