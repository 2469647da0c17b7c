// The names of the files a batch writes: result files and images, one set per input.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvane::cli {

struct OutputPlan {
    /// Per input: the result file to write, or empty when --result was not given.
    std::vector<std::string> resultFiles;
    /// Per input: the prefix of its images ("PREFIX" or "PREFIX-NAME"), or empty without --plot.
    std::vector<std::string> imagePrefixes;
    /// Set when the outputs cannot be planned; nothing has been written then.
    std::optional<std::string> error;
};

/// With one input, --result names the result file and --plot the prefix itself. With several,
/// --result is a folder (created when missing) holding NAME.nrv per input, and the images are
/// PREFIX-NAME-...; NAME is the input's file name without its extension. Two inputs that would
/// write the same file are refused, so that no result overwrites another, and so is a result file
/// that is one of the inputs (also by another name through a symbolic link).
[[nodiscard]] OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::optional<std::string>& result,
                                     const std::optional<std::string>& plotPrefix);

}  // namespace norvane::cli
