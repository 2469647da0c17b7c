// The names of the files a batch writes, and the check that none of them is an input, another
// output or the file a standard stream is redirected to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/BatchOptions.h"
#include "util/AtomicFile.h"

namespace norvane::cli {

/// The names one input's outputs start from, before its spectra are counted.
struct OutputPlan {
    /// Per input: the result file of its first spectrum, or empty when --result was not given.
    std::vector<std::string> resultFiles;
    /// Per input: the prefix of its first spectrum's images ("PREFIX" or "PREFIX-NAME"), or
    /// empty without --plot.
    std::vector<std::string> imagePrefixes;
    /// Set when the outputs cannot be planned; nothing has been written then.
    std::optional<std::string> error;
};

/// With one input, --result names the result file and --plot the prefix itself. With several,
/// --result is a folder holding NAME.nrv per input, and the images are PREFIX-NAME-...; NAME is
/// the input's file name without its extension. A --result that exists and is no folder is
/// refused when there are several inputs. Nothing is created here (see PrepareResultFolder).
[[nodiscard]] OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::optional<std::string>& result,
                                     const std::optional<std::string>& plotPrefix);

/// Creates the --result folder of a batch of several inputs when it is missing; the error text.
[[nodiscard]] std::optional<std::string> PrepareResultFolder(const std::string& folder);

/// What spectrum K of a file writes.
struct SpectrumOutputs {
    std::string resultFile;
    std::string imagePrefix;
};

/// The names of spectrum `spectrum` (1-based) from those of the first: "out.nrv" becomes
/// "out-3.nrv" and the prefix "p" becomes "p-3"; empty names stay empty.
[[nodiscard]] SpectrumOutputs SpectrumNames(const std::string& resultFile, const std::string& imagePrefix,
                                            int spectrum);

/// The pictures --plot writes for one prefix: the main view, then the residuals.
[[nodiscard]] std::vector<std::string> ImageFileNames(const std::string& prefix, ImageFormat format,
                                                      engine::GraphView graph);

/// A file the run will write, with what writes it for the message of a clash ("--result out-2.nrv
/// (spectrum 2 of out.mpt)").
struct PlannedWrite {
    std::string path;
    std::string what;
};

/// The first clash among the files of a run: an output that is one of the inputs or one of the
/// other files the run reads (`readOnly`, each with what it is: "the settings file s.dat"), two
/// outputs that are one file, or an output that is the regular file standard output or standard
/// error is redirected to. One file is recognised through any spelling or link: by device and
/// inode where it exists, by its resolved absolute name where it does not yet. The message names
/// both. With `outputFolders`, OutputFolders(outputs) is found on the way, from the same calls.
[[nodiscard]] std::optional<std::string> FindWriteClash(const std::vector<std::string>& inputs,
                                                        const std::vector<PlannedWrite>& outputs,
                                                        const std::vector<PlannedWrite>& readOnly = {},
                                                        std::vector<std::string>* outputFolders = nullptr);

/// The folder a write to `output` lands in: that of the file it replaces (through its links);
/// empty for a pipe, a terminal or a device, written in place. One system call for a name that
/// is no link.
[[nodiscard]] std::string OutputFolder(const std::string& output);

/// The distinct folders of OutputFolder over `outputs`, in the order first met, as spelled.
[[nodiscard]] std::vector<std::string> OutputFolders(const std::vector<std::string>& outputs);

/// Whether `path` names (through its links) something that exists and is neither a regular file
/// nor a folder: a pipe, a terminal, a device.
[[nodiscard]] bool IsSpecialFile(const std::string& path);

/// Writes `contents` to `path`: a pipe, a terminal or another file that is not a regular file
/// is written in place (never replaced by a new file); any other through a temporary file and a
/// rename, completed at once or, with `group`, by the group's commit. The error text on failure.
[[nodiscard]] std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view contents,
                                                         ReplacementGroup* group = nullptr);

}  // namespace norvane::cli
