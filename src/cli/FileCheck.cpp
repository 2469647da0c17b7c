// One file of a batch: read, select the test range, fit, report, write.
#include "cli/FileCheck.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>

#include "cli/BatchPlatform.h"
#include "cli/FileReport.h"
#include "cli/HtmlReport.h"
#include "cli/ImageExport.h"
#include "cli/OutputNames.h"
#include "cli/SpectrumDetail.h"
#include "cli/SvgPlots.h"
#include "core/Messages.h"
#include "core/SystemFile.h"
#include "datafiles/FormatDispatch.h"
#include "datafiles/OpenCommand.h"
#include "datafiles/ResultFile.h"
#include "dialogs/FitFailureText.h"
#include "dialogs/PointCommands.h"
#include "dialogs/TransformSettingsForm.h"
#include "graphics/DifferenceGraph.h"
#include "kk/KKFit.h"
#include "statistics/KKTestRun.h"

namespace norvane::cli {

namespace {

// The test settings of the command line, in force before the read as if set in the Transform
// Settings dialog, so that the reader's NumTau and CheckDataSize already use them.
void applyTestSettings(SharedState& s, const BatchContext& context)
{
    const BatchOptions& o = context.options;
    s.SystemSettings = context.settings;
    if (o.mode) s.TransformMode = *o.mode;
    if (o.tauPerDecade) s.TauPerDecade = *o.tauPerDecade;
    s.AddCapacitance = o.addCapacitance;
    s.AddInductance = o.addInductance;
    s.KKTransformKind = o.test;
    s.AutoNumTau = o.automatic;
    s.MuCrit = o.muCrit;
}

// The Freq.-min. and Freq.-max. entries, as if typed into the dialog and left. A warning there
// means the range asked for cannot be selected: that refuses the file.
std::optional<std::string> selectRange(TransformSettingsForm& form, CollectingMessages& messages, const BatchOptions& o)
{
    const std::size_t mark = messages.mark();
    if (o.fmin) {
        form.setEdit2Text(FormatReal(*o.fmin));
        form.Edit2Exit();
    }
    if (o.fmax) {
        form.setEdit3Text(FormatReal(*o.fmax));
        form.Edit3Exit();
    }
    if (const auto shown = messages.since(mark); !shown.empty()) return shown.front();
    return std::nullopt;
}

// Each distinct text once, in the order first shown.
std::vector<std::string> distinct(const std::vector<std::string>& texts)
{
    std::vector<std::string> result;
    for (const std::string& t : texts)
        if (std::find(result.begin(), result.end(), t) == result.end()) result.push_back(t);
    return result;
}

FileReport refused(FileReport report, std::string message)
{
    report.ok = false;
    report.error = std::move(message);
    return report;
}

// The test of the Do K-K transform command with the settings in force; nothing is shown, and a
// test that fails leaves the state as it was and says why.
std::optional<std::string> runTest(SharedState& s)
{
    KKTestRequest request = RequestFromSettings(s);
    // The prediction ratio is shown in Data Info only; no column or page of the batch has it.
    request.predictions = false;
    const FitStatus status = RunKKTest(s, request);
    if (status != FitStatus::Fitted) return FitFailureText(s, request.spec.first, request.spec.last, status);
    s.KKDone = true;
    return std::nullopt;
}

void fillResults(FileReport& report, const SharedState& s)
{
    const LargestResiduals residuals = LargestRelativeResiduals(s);
    report.ok = true;
    report.points = s.NumPoints;
    report.fitFirst = s.FitFirst;
    report.fitLast = s.FitLast;
    report.numTau = s.NumTau;
    report.chiSq = s.ChiSq;
    report.maxAbsRelRe = residuals.re * 100.0;
    report.maxAbsRelIm = residuals.im * 100.0;
    report.summary = s.KKSummary;
}

// The plots and figures of the report page and the series. The plot arrays are refilled for the
// representation, so this runs after the result file is written.
std::shared_ptr<const SpectrumDetail> describe(SharedState& s, const std::string& label, const BatchOptions& o,
                                               bool plots)
{
    auto detail = std::make_shared<SpectrumDetail>();
    for (std::size_t r = 1; r < s.FileInfo.size(); ++r)
        if (!s.FileInfo[r].empty()) detail->description.push_back(s.FileInfo[r]);
    detail->fLow = s.FreqData[s.FitFirst];
    detail->fHigh = s.FreqData[s.FitLast];
    detail->resistances = ImpedanceFitResistances(s, s.TransformMode);
    detail->points = TestRangePoints(s);
    if (plots) {
        detail->complexSvg = ComplexPlaneSvg(s, o.representation, "Complex plane: " + label);
        detail->residualSvg = DifferenceGraphSvg(s, "Relative residuals: " + label);
    }
    return detail;
}

/// The file read once for all its spectra: null before the first.
using SharedRead = std::shared_ptr<const DispatchOutcome>;

FileReport checkInState(SharedState& s, const FileJob& job, const BatchContext& context, SharedRead& fileRead)
{
    FileReport report;
    report.file = job.path;
    BatchPlatform platform;
    TransformSettingsForm form(s, platform.messages);
    applyTestSettings(s, context);

    const OpenOptions openOptions{.writeSettings = false, .spectrum = job.spectrum};
    const ReadOutcome read = fileRead ? OpenReadSpectrum(s, platform.platform(), form, job.path, *fileRead, openOptions)
                                      : OpenDataFile(s, platform.platform(), form, job.path, openOptions);
    if (!fileRead) fileRead = read.read;
    report.format = std::string(FormatName(read.format));
    report.spectrum = read.spectrum;
    report.spectrumCount = read.spectrumCount;
    if (!read.ok) return refused(std::move(report), read.error);
    if (auto problem = selectRange(form, platform.messages, context.options))
        return refused(std::move(report), *problem);
    if (context.options.numTau) form.setSpinEdit1Value(*context.options.numTau);
    for (const double f : context.options.exclude)
        if (const std::uint16_t i = NearestPointByFrequency(s, f)) s.Excluded[i] = 1;
    report.warnings = distinct(platform.messages.texts());
    report.warningCount = platform.messages.count();

    if (auto problem = runTest(s)) return refused(std::move(report), *problem);
    fillResults(report, s);

    if (!job.resultFile.empty()) {
        if (auto problem = WriteOutputFile(job.resultFile, ResultFileText(s)))
            return refused(std::move(report),
                           std::string(msg::DataSaveError) + " (" + PrintableName(job.resultFile) + "): " + *problem);
    }
    if (!job.imagePrefix.empty() && context.images) {
        if (auto problem = context.images->write(s, context.options.representation, job.imagePrefix))
            return refused(std::move(report), *problem);
    }
    if (context.options.reportFile || context.options.series)
        report.detail =
            describe(s, PrintableName(SpectrumLabel(report)), context.options, PagePlotsFor(report, context));
    return report;
}

FileReport checkSpectrum(const FileJob& job, const BatchContext& context, SharedRead& fileRead)
{
    try {
        auto state = std::make_unique<SharedState>();
        SetInitialValues(*state);
        return checkInState(*state, job, context, fileRead);
    } catch (const std::bad_alloc&) {
        FileReport report;
        report.file = job.path;
        return refused(std::move(report), "out of memory");
    }
}

}  // namespace

std::vector<FileReport> CheckFileSpectra(const FileJob& job, const BatchContext& context)
{
    // The file is read once; each further spectrum is stored from that read.
    SharedRead fileRead;
    std::vector<FileReport> reports{checkSpectrum(job, context, fileRead)};
    const int count = reports.front().spectrumCount;
    const bool writes = !job.resultFile.empty() || !job.imagePrefix.empty();
    for (int k = 2; k <= count; ++k) {
        FileJob next = job;
        next.spectrum = k;
        const SpectrumOutputs names = SpectrumNames(job.resultFile, job.imagePrefix, k);
        next.resultFile = names.resultFile;
        next.imagePrefix = names.imagePrefix;
        if (writes && k > job.plannedSpectra) {
            // Its names were never checked against the other files of the run.
            FileReport report;
            report.file = job.path;
            report.spectrum = k;
            report.spectrumCount = count;
            reports.push_back(refused(std::move(report),
                                      "the file changed while the batch ran: spectrum " + std::to_string(k) +
                                          " was not there when the outputs were planned"));
            continue;
        }
        reports.push_back(checkSpectrum(next, context, fileRead));
    }
    return reports;
}

bool PagePlotsFor(const FileReport& report, const BatchContext& context)
{
    const BatchOptions& o = context.options;
    if (!o.reportFile) return false;
    if (o.reportPlots) return PlotsWanted(report, *o.reportPlots);
    return PlotsWanted(report, ReportPlots::failed) || context.tooManyForPlots == nullptr ||
        !context.tooManyForPlots->load();
}

int CountSpectra(const std::string& path, const BatchContext& context)
{
    try {
        auto state = std::make_unique<SharedState>();
        SetInitialValues(*state);
        BatchPlatform platform;
        TransformSettingsForm form(*state, platform.messages);
        applyTestSettings(*state, context);
        return OpenDataFile(*state, platform.platform(), form, path, OpenOptions{.writeSettings = false}).spectrumCount;
    } catch (const std::bad_alloc&) {
        // The check itself will say so; the first spectrum's names stand for the file.
        return 1;
    }
}

FileReport CheckFile(const FileJob& job, const BatchContext& context)
{
    SharedRead fileRead;
    return checkSpectrum(job, context, fileRead);
}

}  // namespace norvane::cli
