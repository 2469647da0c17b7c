// A whole batch: settings, output names, the checks in parallel, and the printed report.
#pragma once

#include <cstdio>
#include <string>

#include "cli/BatchOptions.h"

namespace norvane::cli {

/// Exit statuses of norvane-kk.
enum ExitStatus : int { ExitAllTested = 0, ExitSomeFailed = 1, ExitUsage = 2 };

/// Runs the batch with the working directory `workingDir` (where KKsystem.dat is looked for),
/// printing the report on `out` and the failures on `err`.
[[nodiscard]] int RunBatch(const BatchOptions& options, const std::string& workingDir, std::FILE* out, std::FILE* err);

}  // namespace norvane::cli
