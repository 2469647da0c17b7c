// Checking one data file from reading to result file, as the desktop program's commands do.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "cli/BatchOptions.h"
#include "cli/FileReport.h"
#include "core/SharedState.h"

namespace norvane::cli {

class ImageExport;

/// What is the same for every file of a batch.
struct BatchContext {
    const BatchOptions& options;
    const TSystemSettings& settings;
    /// Null without --plot.
    ImageExport* images = nullptr;
    /// Without --report-plots: set once the page holds more spectra than get every plot, after
    /// which only the spectra that fail are drawn for it. Null: every spectrum is drawn.
    const std::atomic<bool>* tooManyForPlots = nullptr;
};

/// One input and the files it writes; an empty name writes nothing.
struct FileJob {
    std::string path;
    std::string resultFile;
    std::string imagePrefix;
    /// The spectrum of the file to check (1-based).
    int spectrum = 1;
    /// How many spectra the file held when the outputs were planned: a later spectrum writes
    /// nothing, since its names were never checked.
    int plannedSpectra = 1;
};

/// Reads the file exactly as the Open command does (without writing the settings file), applies
/// the test settings of the command line as the Transform Settings dialog would, runs the KK test
/// and writes the requested files. Each call has its own state, form and platform, so calls may
/// run on several threads at once.
[[nodiscard]] FileReport CheckFile(const FileJob& job, const BatchContext& context);

/// Every spectrum of the file, one report each in file order. The result file and images of the
/// second and later spectra get "-K" before the extension and after the prefix (SpectrumNames).
[[nodiscard]] std::vector<FileReport> CheckFileSpectra(const FileJob& job, const BatchContext& context);

/// Whether the report page draws the plots of a tested spectrum, as far as is known when it is
/// checked.
[[nodiscard]] bool PagePlotsFor(const FileReport& report, const BatchContext& context);

/// How many spectra the file holds, read as CheckFile reads it (1 for a file that is refused).
[[nodiscard]] int CountSpectra(const std::string& path, const BatchContext& context);

}  // namespace norvane::cli
