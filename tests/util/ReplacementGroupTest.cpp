// Replacements completed together: nothing replaced before the commit, every target old or new
// after it, and no temporary file left behind whatever fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "util/AtomicFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace norvane {
namespace {

namespace fs = std::filesystem;

// Stages new contents for targets in a scratch folder, commits them or lets the group go, and
// compares the folder with what should be there. A stage reports its own failure at once; the
// commit then gives one result per staged target, in staging order. File contents show which
// targets were replaced, and the full list of names shows whether a temporary stayed behind.
// Checks placed between stage and commit prove that staging alone leaves the targets as they were.
class ReplacementGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder's name, so tests of this fixture running at the
        // same time do not share files.
        m_folder = fs::path(::testing::TempDir()) /
            ("norvane-group-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a killed earlier run may have left; otherwise old files would turn up in
        // names(). A folder that does not exist is no error here.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // With an error_code the removal does not throw over a file system error, so a failed
        // cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as empty, so a
    // match with a non-empty text also proves that the file exists.
    static std::string contentsOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Lists hidden files and folders too, so a temporary with a leading dot is seen. The set makes
    // the comparison independent of the order in which the directory is read.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_folder)) found.insert(entry.path().filename().string());
        return found;
    }
    std::string at(const std::string& name) const { return (m_folder / name).string(); }
    fs::path m_folder;
};

TEST_F(ReplacementGroupTest, ReplacesNothingBeforeTheCommitAndEverythingAfterIt)
{
    // The unnamed stream closes at the end of the statement, so the old contents are on file
    // before anything is staged.
    std::ofstream(m_folder / "old.nrv", std::ios::binary) << "old";
    ReplacementGroup group;
    // Each file's content is its own name, so contents that landed in the wrong target would show.
    for (const char* name : {"old.nrv", "a.nrv", "b.nrv"}) ASSERT_TRUE(group.stage(at(name), name).ok);
    EXPECT_EQ(group.size(), 3u);
    EXPECT_EQ(contentsOf(m_folder / "old.nrv"), "old");
    EXPECT_FALSE(fs::exists(m_folder / "a.nrv"));
    const auto results = group.commit();
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results) EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(contentsOf(m_folder / "old.nrv"), "old.nrv");
    EXPECT_EQ(contentsOf(m_folder / "b.nrv"), "b.nrv");
    EXPECT_EQ(names(), (std::set<std::string>{"old.nrv", "a.nrv", "b.nrv"})) << "a temporary was left behind";
    EXPECT_EQ(group.size(), 0u);
}

// Groups staged apart and completed by one commit: the results in the order of the groups, each
// target new, the emptied group holding nothing (gone, it removes nothing).
TEST_F(ReplacementGroupTest, AbsorbedGroupsAreCompletedByOneCommitInTheirOrder)
{
    std::ofstream(m_folder / "old.nrv", std::ios::binary) << "old";
    ReplacementGroup together;
    ASSERT_TRUE(together.stage(at("a.nrv"), "a").ok);
    {
        ReplacementGroup other;
        ASSERT_TRUE(other.stage(at("old.nrv"), "new").ok);
        // A stage into a folder that does not exist fails and adds nothing: the group goes on from
        // one entry to two with c.nrv.
        ASSERT_TRUE(other.stage(at("missing/b.nrv"), "b").ok == false);
        ASSERT_TRUE(other.stage(at("c.nrv"), "c").ok);
        together.absorb(other);
        EXPECT_EQ(other.size(), 0u);
        // Absorbing itself must neither lose nor double the entries; the size checked below is
        // still 1 + 2 = 3.
        together.absorb(together);
    }
    EXPECT_EQ(together.size(), 3u);
    EXPECT_EQ(contentsOf(m_folder / "old.nrv"), "old");
    // The absorbed group is destroyed by now. Its two replacements can succeed only if its end did
    // not remove the temporaries it handed over.
    const auto results = together.commit();
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results) EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(contentsOf(m_folder / "a.nrv"), "a");
    EXPECT_EQ(contentsOf(m_folder / "old.nrv"), "new");
    EXPECT_EQ(contentsOf(m_folder / "c.nrv"), "c");
    EXPECT_EQ(names(), (std::set<std::string>{"old.nrv", "a.nrv", "c.nrv"})) << "a temporary was left behind";
}

TEST_F(ReplacementGroupTest, AReplacementThatFailsAtTheCommitSaysWhyAndLeavesNoTemporary)
{
    ReplacementGroup group;
    ASSERT_TRUE(group.stage(at("a.nrv"), "a").ok);
    ASSERT_TRUE(group.stage(at("b.nrv"), "b").ok);
    ASSERT_TRUE(group.stage(at("c.nrv"), "c").ok);
    // Another program makes a folder of b's name meanwhile: the rename over it fails.
    fs::create_directories(m_folder / "b.nrv" / "inside");
    const auto results = group.commit();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_FALSE(results[1].ok);
    EXPECT_FALSE(results[1].reason.empty());
    // The failure in the middle does not stop the commit: c.nrv, staged after b.nrv, is still
    // replaced.
    EXPECT_TRUE(results[2].ok);
    EXPECT_EQ(contentsOf(m_folder / "c.nrv"), "c");
    // The b.nrv found here is the folder made above, not a replaced file.
    EXPECT_EQ(names(), (std::set<std::string>{"a.nrv", "b.nrv", "c.nrv"})) << "a temporary was left behind";
}

#ifndef _WIN32
TEST_F(ReplacementGroupTest, ANameTakenAfterStagingIsReplacedAndNewFilesFollowTheUmask)
{
    // The mask belongs to the whole process, so the old one is kept and put back after the commit.
    const mode_t mask = ::umask(022);
    ReplacementGroup group;
    ASSERT_TRUE(group.stage(at("a.nrv"), "new a").ok);
    ASSERT_TRUE(group.stage(at("b.nrv"), "new b").ok);
    // Another program writes a's name between the stage and the commit.
    std::ofstream(m_folder / "a.nrv", std::ios::binary) << "someone else's";
    const auto results = group.commit();
    ::umask(mask);
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(contentsOf(m_folder / "a.nrv"), "new a");
    EXPECT_EQ(contentsOf(m_folder / "b.nrv"), "new b");
    // Read and write for everyone, less the mask: 0666 & ~022 = 0644. A temporary made with
    // owner-only permissions and renamed as it is would fail here.
    EXPECT_EQ(fs::status(m_folder / "b.nrv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(names(), (std::set<std::string>{"a.nrv", "b.nrv"})) << "a temporary was left behind";
}
#endif

TEST_F(ReplacementGroupTest, AGroupGoneWithoutACommitLeavesEveryTargetAsItWas)
{
    std::ofstream(m_folder / "old.nrv", std::ios::binary) << "old";
    {
        // The inner scope ends the group before the folder is checked, so its destructor has to
        // remove both temporaries.
        ReplacementGroup group;
        ASSERT_TRUE(group.stage(at("old.nrv"), "new").ok);
        ASSERT_TRUE(group.stage(at("a.nrv"), "a").ok);
        // A stage that fails leaves nothing and keeps the others staged.
        const FileWriteResult missing = group.stage(at("no-folder/x.nrv"), "x");
        EXPECT_FALSE(missing.ok);
        EXPECT_FALSE(missing.reason.empty());
        EXPECT_EQ(group.size(), 2u);
    }
    EXPECT_EQ(contentsOf(m_folder / "old.nrv"), "old");
    EXPECT_EQ(names(), std::set<std::string>{"old.nrv"});
}

}  // namespace
}  // namespace norvane
