// Removing the temporary files of a batch that is interrupted, or of one that was killed.
#include "cli/InterruptCleanup.h"

#include <csignal>
#include <filesystem>

#include "cli/OutputNames.h"
#include "util/AtomicFile.h"
#include "util/TemporaryFiles.h"

namespace norvane::cli {

namespace {

extern "C" void onInterrupt(int signal)
{
    RemovePendingTemporaries();
    // The default action ends the process with the signal's own status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void RemoveTemporariesOnInterrupt()
{
    // A closed terminal (SIGHUP) and a reader that went away (SIGPIPE, as in "| head") end the
    // run as Ctrl-C does.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, onInterrupt);
}

void RemoveStaleTemporariesBeside(const std::vector<std::string>& outputs)
{
    // A pipe or a device is written in place: no temporary beside it.
    RemoveStaleTemporariesIn(OutputFolders(outputs));
}

void RemoveStaleTemporariesIn(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) RemoveStaleTemporaries(folder);
}

}  // namespace norvane::cli
