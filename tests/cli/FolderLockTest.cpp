// One writer per output folder: a run refuses to write into a folder whose lock another run holds,
// before it writes anything, and leaves no lock file behind when it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "SpectrumFiles.h"
#include "ToolRunner.h"

namespace norvane::testing {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

/// Holds the lock of a folder as a running norvane-kk would.
class HeldLock {
public:
    explicit HeldLock(const fs::path& folder)
        : m_fd(::open((folder / ".norvane-kk.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_fd >= 0) m_locked = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

struct LockCase {
    const char* name;
    std::vector<std::string> args;
    const char* lockedFolder;  // relative to the working folder
    std::vector<std::string> neverWritten;
};

void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.name;
}

const LockCase kLocks[] = {
    {"ResultInTheWorkingFolder", {"--result", "out.nrv", "a.dat"}, ".", {"out.nrv"}},
    {"ResultFolderOfSeveralInputs", {"--result", "res", "a.dat", "b.dat"}, "res", {"res/a.nrv", "res/b.nrv"}},
    // The result's folder is free, the report's is not: nothing at all is written.
    {"ReportInAnotherFolder",
     {"--result", "out.nrv", "--report", "sub/r.html", "a.dat"},
     "sub",
     {"out.nrv", "sub/r.html"}},
    {"ResultThroughAnotherSpellingOfTheFolder", {"--result", "sub/../sub/./out.nrv", "a.dat"}, "sub", {"sub/out.nrv"}},
};

class FolderLockTest : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "res");
        fs::create_directories(dir / "sub");
        for (const char* name : {"a.dat", "b.dat"})
            WriteBytes(dir / name, GenericFileText(TwoArcSpectrum(31, 0.1, 1e5)));
    }
    ScratchFolder dir;
};

TEST_P(FolderLockTest, ASecondWriterIsRefusedBeforeItWritesAndRunsOnceTheFolderIsFree)
{
    const LockCase& c = GetParam();
    const fs::path locked = fs::weakly_canonical(dir / c.lockedFolder);
    {
        const HeldLock held(locked);
        ASSERT_TRUE(held.locked());
        const auto r = dir.run(c.args);
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_THAT(r.err, HasSubstr("norvane-kk: another norvane-kk run is writing into the folder "));
        EXPECT_THAT(r.err, HasSubstr(".norvane-kk.lock); run again when it has finished"));
        EXPECT_EQ(r.out, "");
        for (const std::string& name : c.neverWritten) EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    // The lock released, as when the other run ends (or is killed): the run goes ahead, and its
    // own lock files are gone afterwards.
    const auto r = dir.run(c.args);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    for (const std::string& name : c.neverWritten) EXPECT_TRUE(fs::exists(dir / name)) << name;
    for (const char* folder : {".", "res", "sub"})
        EXPECT_FALSE(fs::exists(dir / folder / ".norvane-kk.lock")) << folder;
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderLockTest, ::testing::ValuesIn(kLocks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane::testing
