// An interrupted batch removes the temporary files it was writing and still ends by its signal.
#include "cli/InterruptCleanup.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "ToolRunner.h"
#include "util/TemporaryFiles.h"

namespace norvane::testing {
namespace {

// The parameter is the number of the signal that the child process raises on itself.
class InterruptTest : public ::testing::TestWithParam<int> {};

TEST_P(InterruptTest, RemovesThePendingTemporaryAndEndsByTheSignal)
{
    ScratchFolder dir;
    const std::filesystem::path pending = dir / ".out.nrv.norvane-tmp-1-0";
    // A finished result next to the temporary, which the cleanup must leave in place.
    const std::filesystem::path result = dir / "done.nrv";
    WriteBytes(pending, "KRA-KRO-ZZ\r\npartial");
    WriteBytes(result, "KRA-KRO-ZZ\r\n");
    // The signal has to end a process, so a child takes it and the test runner survives to look at
    // the files.
    const pid_t child = ::fork();
    if (child == 0) {
        PendingTemporary writing(pending.string());
        // Leaving through _exit makes WIFSIGNALED false in the parent, so a failed setup cannot
        // pass as a signal. Neither this exit nor a fatal signal runs destructors, so the removal
        // cannot be credited to that of `writing`.
        if (!writing.markCreated()) ::_exit(1);
        cli::RemoveTemporariesOnInterrupt();
        std::raise(GetParam());
        ::_exit(0);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    // WTERMSIG has a meaning only for a process that a signal ended.
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), GetParam());
    }
    EXPECT_FALSE(std::filesystem::exists(pending));
    EXPECT_TRUE(std::filesystem::exists(result));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace norvane::testing
