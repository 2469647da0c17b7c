// Temporary files beside a replaced file: their names, and the removal of those a write that was
// interrupted or killed left behind.
#include "util/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "util/AtomicFile.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;

struct OwnerCase {
    const char* name;
    const char* fileName;
    unsigned long owner;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.fileName ? c.fileName : "")) << "}";
}

// Only the exact form of a temporary name has an owner; nothing else is ever taken for one.
const OwnerCase kOwners[] = {
    {"Temporary", ".run.nrv.norvane-tmp-4321-7", 4321},
    {"NameWithTheMarkerInside", ".a.norvane-tmp-1-1.norvane-tmp-99-0", 99},
    {"UserFile", "run.nrv", 0},
    {"NoLeadingDot", "run.nrv.norvane-tmp-4321-7", 0},
    {"NoCount", ".run.nrv.norvane-tmp-4321", 0},
    {"LettersAfter", ".run.nrv.norvane-tmp-4321-7x", 0},
    {"MarkerAlone", ".norvane-tmp-4321-7", 0},
};

class TemporaryOwnerTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(TemporaryOwnerTest, ReadsTheProcessIdOfTemporaryNamesOnly)
{
    EXPECT_EQ(TemporaryOwner(GetParam().fileName), GetParam().owner);
}

INSTANTIATE_TEST_SUITE_P(Names, TemporaryOwnerTest, ::testing::ValuesIn(kOwners),
                         [](const auto& info) { return std::string(info.param.name); });

class TemporaryFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder = fs::path(::testing::TempDir()) / ("norvane-temporaries-" + name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    fs::path touch(const std::string& name) const
    {
        std::ofstream(m_folder / name) << "partial";
        return m_folder / name;
    }
    fs::path m_folder;
};

TEST_F(TemporaryFilesTest, NameLiesBesideTheTargetAndNamesThisProcess)
{
    const fs::path target = m_folder / "run.nrv";
    const fs::path temporary = TemporaryNameFor(target.string());
    EXPECT_EQ(temporary.parent_path(), m_folder);
    EXPECT_NE(TemporaryNameFor(target.string()), temporary.string());
#ifndef _WIN32
    EXPECT_EQ(TemporaryOwner(temporary.filename().string()), static_cast<unsigned long>(::getpid()));
#endif
}

#ifndef _WIN32
// Runs `interrupted` in a child process, as the interrupt handler would run, and waits for it: the
// removal also keeps any later temporary file from being made in that process.
template <typename F>
void InChild(F interrupted)
{
    const pid_t child = ::fork();
    if (child == 0) {
        interrupted();
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
}

TEST_F(TemporaryFilesTest, PendingTemporariesAreRemovedOnRequest)
{
    const fs::path pending = touch(".run.nrv.norvane-tmp-1-0");
    const fs::path finished = touch(".run.nrv.norvane-tmp-1-1");
    const fs::path later = m_folder / "later.nrv";
    {
        PendingTemporary done(finished.string());
        ASSERT_TRUE(done.markCreated());
    }
    PendingTemporary open(pending.string());
    ASSERT_TRUE(open.markCreated());
    InChild([&] {
        RemovePendingTemporaries();
        // A write that starts after the interrupt makes no temporary file and fails.
        if (ReplaceFile(later.string(), "data").ok) ::_exit(1);
    });
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_TRUE(fs::exists(finished));
    EXPECT_FALSE(fs::exists(later));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

// The id of a process that has ended.
unsigned long EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<unsigned long>(child);
}

TEST_F(TemporaryFilesTest, StaleTemporariesOfEndedProcessesAreRemovedAndNothingElse)
{
    const std::string ended = std::to_string(EndedProcess());
    const fs::path stale = touch(".run.nrv.norvane-tmp-" + ended + "-0");
    const fs::path ours = touch(".run.nrv.norvane-tmp-" + std::to_string(::getpid()) + "-0");
    const fs::path running = touch(".run.nrv.norvane-tmp-1-0");  // process 1 always runs
    const fs::path user = touch("run.nrv.norvane-tmp-" + ended + "-0");
    RemoveStaleTemporaries(m_folder.string());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(ours));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(user));
}
#endif

}  // namespace
}  // namespace norvane
