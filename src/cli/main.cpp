// norvane-kk: the batch Kramers-Kronig checker for many impedance spectra.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/BatchOptions.h"
#include "cli/BatchRun.h"
#include "cli/CheckedOutput.h"
#include "cli/FileReport.h"
#include "cli/InterruptCleanup.h"
#include "core/Version.h"

namespace {

// The help or the version on standard output, the write checked as the table's is.
int printed(const std::string& text)
{
    using namespace norvane::cli;
    CheckedOutput out(stdout);
    out.text(text);
    // The exit code waits for finish(), so a write problem it reports turns into a message on
    // standard error and ExitSomeFailed.
    if (const auto problem = out.finish()) {
        std::fprintf(stderr, "%s\n", OutputFailure(*problem).c_str());
        return ExitSomeFailed;
    }
    return ExitAllTested;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace norvane::cli;
    // Leaves out the program name; the views point into argv, which outlives them.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    ParsedCommandLine parsed = ParseCommandLine(args);
    // Set after parsing and, unlike args, with the program name included.
    parsed.options.commandLine.assign(argv, argv + argc);
    switch (parsed.action) {
    case ParsedCommandLine::Action::help: return printed(UsageText());
    case ParsedCommandLine::Action::version:
        return printed("norvane-kk " + std::string(norvane::VersionNumber()) + "\n");
    case ParsedCommandLine::Action::usageError:
        // The hint is printed by explicit length, so it needs no terminating null.
        std::fprintf(stderr, "norvane-kk: %s\n%.*s\n", PrintableName(parsed.problem).c_str(),
                     static_cast<int>(UsageHint.size()), UsageHint.data());
        return ExitUsage;
    case ParsedCommandLine::Action::run: break;
    }
    // Reached only for a real run, as the other actions have returned by now.
    RemoveTemporariesOnInterrupt();
    std::error_code ec;
    // With the error code a failure does not throw; the run then gets "." as its folder.
    const std::string workingDir = std::filesystem::current_path(ec).string();
    return RunBatch(parsed.options, ec ? std::string(".") : workingDir, stdout, stderr);
}
