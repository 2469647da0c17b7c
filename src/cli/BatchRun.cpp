// The batch: everything that can be checked before the first file is, then the files in
// parallel with their lines printed in input order.
#include "cli/BatchRun.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/BatchSettings.h"
#include "cli/FileCheck.h"
#include "cli/FileReport.h"
#include "cli/HtmlReport.h"
#include "cli/InterruptCleanup.h"
#include "cli/ImageExport.h"
#include "cli/OrderedJobs.h"
#include "cli/OutputNames.h"
#include "cli/ProgressLine.h"
#include "cli/SeriesTable.h"
#include "util/AtomicFile.h"

namespace norvane::cli {

namespace {

int usageFailure(std::FILE* err, const std::string& problem)
{
    std::fprintf(err, "norvane-kk: %s\n", problem.c_str());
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
        jobs.push_back({options.files[i], plan.resultFiles[i], plan.imagePrefixes[i]});
    return jobs;
}

// Prints one file's outcome; returns whether it was tested.
bool printReport(const FileReport& report, bool json, std::FILE* out, std::FILE* err)
{
    for (const std::string& warning : report.warnings)
        std::fprintf(err, "%s\n", ErrorLine(report, "warning: " + warning).c_str());
    // Each text is shown once; how many there were in all is said when some were repeats.
    if (report.warningCount > report.warnings.size())
        std::fprintf(err, "%s\n",
                     ErrorLine(report, "warning: " + std::to_string(report.warningCount) + " warnings in all").c_str());
    if (!report.ok) std::fprintf(err, "%s\n", ErrorLine(report, report.error).c_str());
    if (json) std::fprintf(out, "%s\n", JsonLine(report).c_str());
    else if (report.ok) std::fprintf(out, "%s\n", TableLine(report).c_str());
    return report.ok;
}

// A page or CSV written over one of the inputs (or over each other) would lose data: refused
// before anything is checked.
std::optional<std::string> summaryClash(const BatchOptions& options)
{
    const auto same = [](const std::string& a, const std::string& b) {
        std::error_code ec;
        return a == b || std::filesystem::equivalent(a, b, ec);
    };
    const std::pair<const char*, const std::optional<std::string>*> outputs[] = {{"--report", &options.reportFile},
                                                                                {"--series-csv", &options.seriesCsv}};
    for (const auto& [option, path] : outputs) {
        if (!*path) continue;
        for (const std::string& input : options.files)
            if (same(**path, input)) return std::string(option) + " would replace the input " + input;
    }
    if (options.reportFile && options.seriesCsv && same(*options.reportFile, *options.seriesCsv))
        return "--report and --series-csv name the same file";
    return std::nullopt;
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
        if (ReplaceFileContents(path, contents)) return;
        std::fprintf(err, "norvane-kk: cannot write %s\n", path.c_str());
        written = false;
    };
    if (options.seriesCsv) write(*options.seriesCsv, SeriesCsv(series, reports));
    if (options.reportFile)
        write(*options.reportFile, HtmlReportPage(reports, options.series ? &series : nullptr, options));
    return written;
}

}  // namespace

int RunBatch(const BatchOptions& options, const std::string& workingDir, std::FILE* out, std::FILE* err)
{
    const LoadedSettings settings = LoadBatchSettings(options.settingsFile, workingDir);
    if (settings.error) return usageFailure(err, *settings.error);
    if (settings.warning) std::fprintf(err, "norvane-kk: warning: %s\n", settings.warning->c_str());

    std::unique_ptr<ImageExport> images;
    if (options.plotPrefix) {
        ImageExport::Created created = ImageExport::Create(options.plotFormat, options.graph, options.plotScale);
        if (!created.exporter) return usageFailure(err, created.error);
        images = std::move(created.exporter);
    }
    const OutputPlan plan = PlanOutputs(options.files, options.resultPath, options.plotPrefix);
    if (plan.error) return usageFailure(err, *plan.error);
    if (auto clash = summaryClash(options)) return usageFailure(err, *clash);
    std::vector<std::string> outputs = plan.resultFiles;
    outputs.insert(outputs.end(), plan.imagePrefixes.begin(), plan.imagePrefixes.end());
    if (options.reportFile) outputs.push_back(*options.reportFile);
    if (options.seriesCsv) outputs.push_back(*options.seriesCsv);
    RemoveStaleTemporariesBeside(outputs);

    const std::vector<FileJob> jobs = makeJobs(options, plan);
    const BatchContext context{options, settings.settings, images.get()};
    std::vector<std::vector<FileReport>> reports(jobs.size());
    bool allTested = true;
    const bool keepReports = options.reportFile || options.series;
    std::vector<FileReport> kept;
    if (!options.json) {
        std::fprintf(out, "%s\n", TableHeader().c_str());
        // Out before the first message on stderr, which may share the screen or the file.
        std::fflush(out);
    }

    ProgressLine progress(err, jobs.size());
    const JobBudget budget = options.jobs > 1 ? memoryBudget(jobs) : JobBudget{};
    RunOrdered(
        jobs.size(), options.jobs, budget, [&](std::size_t i) { reports[i] = CheckFileSpectra(jobs[i], context); },
        [&](std::size_t i) {
            for (const FileReport& report : reports[i]) {
                if (!report.ok || !report.warnings.empty()) progress.clear();
                allTested = printReport(report, options.json, out, err) && allTested;
            }
            std::fflush(out);
            // The page and the series need every report at the end; otherwise they are freed now.
            if (keepReports)
                for (FileReport& report : reports[i]) kept.push_back(std::move(report));
            reports[i].clear();
        },
        [&](std::size_t finished) { progress.update(finished); });
    progress.clear();
    if (keepReports && !writeSummaries(options, kept, err)) allTested = false;
    return allTested ? ExitAllTested : ExitSomeFailed;
}

}  // namespace norvane::cli
