// What an interrupted batch leaves behind: nothing of the files it was writing.
#pragma once

#include <string>
#include <vector>

namespace norvane::cli {

/// On Ctrl-C (SIGINT), SIGTERM, SIGHUP or SIGPIPE the temporary files being written are removed, then the process
/// ends by the signal as it would have without this handler, so the caller sees the usual status.
void RemoveTemporariesOnInterrupt();

/// Removes what earlier runs, killed before they could clean up, left beside the files this run
/// writes: stale temporary files in the folders of `outputs` (and of the files their links name).
void RemoveStaleTemporariesBeside(const std::vector<std::string>& outputs);

/// The same in folders already known (OutputFolders).
void RemoveStaleTemporariesIn(const std::vector<std::string>& folders);

}  // namespace norvane::cli
