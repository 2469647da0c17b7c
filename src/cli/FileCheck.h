// Checking one data file from reading to result file, on the engine.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/BatchOptions.h"
#include "cli/FileReport.h"
#include "cli/ImageExport.h"
#include "cli/OrderedJobs.h"
#include "engine/GenericLayout.h"
#include "engine/ReadSpectra.h"
#include "engine/TestOptions.h"
#include "util/AtomicFile.h"

namespace norvane::cli {

/// What is the same for every file of a batch.
struct BatchContext {
    const BatchOptions& options;
    const engine::GenericLayout& layout;
    /// Null without --plot.
    ImageExport* images = nullptr;
    /// Without --report-plots: set once the page holds more spectra than get every plot, after
    /// which only the spectra that fail are drawn for it. Null: every spectrum is drawn.
    const std::atomic<bool>* tooManyForPlots = nullptr;
    /// Opened once every output of the run has been checked, closed when the run ends before
    /// writing anything: no output is written before. Null: outputs are written at once.
    Gate* writes = nullptr;
};

/// A file as read: its spectra, or why it is refused.
using FileRead = Expected<engine::FileSpectra>;

/// Result files put aside by the checks of several files, to be written to temporaries and
/// completed together (StageWrites, CommitStaged).
struct StagedResults {
    struct Pending {
        /// The report's place among those of its file (the spectrum, 0-based).
        std::size_t report;
        std::string resultFile;
        std::string text;
    };
    /// In the order checked.
    std::vector<Pending> pending;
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
    /// The file as read when the outputs were planned; null: it is read by the check.
    std::shared_ptr<const FileRead> read;
    /// Where the result files wait to be written with others and share one sync; null: each is
    /// replaced at once.
    StagedResults* staged = nullptr;
};

/// The result files of a StagedResults written to their temporaries, waiting to be completed
/// (CommitStaged), perhaps together with those of other files.
struct StagedWrites {
    ReplacementGroup group;
    /// The pending file of each replacement in the group; one written in place (a pipe) has none.
    std::vector<std::size_t> ofGroup;
};

/// Writes every result file put aside in `staged` to a temporary file into `into` (its text is
/// freed); per pending file, why it could not be written, or nothing. No target changes yet.
[[nodiscard]] std::vector<std::optional<std::string>> StageWrites(StagedResults& staged, StagedWrites& into);

/// A replacement that failed at its completion: its pending file and why.
struct UnsavedResult {
    std::size_t pending;
    std::string reason;
};

/// Completes the replacements of every StagedWrites at once (one sync of their filesystems, then
/// each is put in place); per StagedWrites, the pending files that could not be completed.
[[nodiscard]] std::vector<std::vector<UnsavedResult>> CommitStaged(const std::vector<StagedWrites*>& all);

/// Marks a tested spectrum whose result file could not be saved: the reason, naming the file.
void MarkUnsaved(FileReport& report, const std::string& resultFile, const std::string& reason);

/// The test options of the command line, one for one.
[[nodiscard]] engine::TestOptions TestOptionsOf(const BatchOptions& options);

/// Reads the file as the desktop's Open command does, without writing the settings file.
[[nodiscard]] FileRead ReadInput(const std::string& path, const BatchContext& context);

/// How many spectra a read holds (1 for a file that is refused).
[[nodiscard]] int SpectrumCountOf(const FileRead& read);

/// Every spectrum of the file, one report each in file order, each tested with the options of
/// the command line; the file is read once (or taken from the job). The result file and images
/// of the second and later spectra get "-K" before the extension and after the prefix
/// (SpectrumNames). Calls may run on several threads at once.
[[nodiscard]] std::vector<FileReport> CheckFileSpectra(const FileJob& job, const BatchContext& context);

/// The first spectrum of the file only.
[[nodiscard]] FileReport CheckFile(const FileJob& job, const BatchContext& context);

/// Whether the report page draws the plots of a tested spectrum, as far as is known when it is
/// checked.
[[nodiscard]] bool PagePlotsFor(const FileReport& report, const BatchContext& context);

}  // namespace norvane::cli
