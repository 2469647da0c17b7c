// Replacing a file's contents: new files, replaced files, and failures that leave the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "util/AtomicFile.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::path(::testing::TempDir()) /
                   ("norvane-atomic-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }
    static std::string contentsOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Everything in the folder besides the named file: leftover temporary files.
    std::size_t othersThan(const fs::path& file) const
    {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(m_folder))
            count += entry.path() != file;
        return count;
    }
    fs::path m_folder;
};

TEST_F(AtomicFileTest, CreatesANewFileWithTheExactBytes)
{
    const fs::path file = m_folder / "new.dat";
    const std::string bytes = std::string("line 1\r\nline 2\r\n\0end", 20);
    ASSERT_TRUE(ReplaceFileContents(file.string(), bytes));
    EXPECT_EQ(contentsOf(file), bytes);
    EXPECT_EQ(othersThan(file), 0u);
}

TEST_F(AtomicFileTest, ReplacesALongerFileCompletely)
{
    const fs::path file = m_folder / "old.dat";
    std::ofstream(file, std::ios::binary) << std::string(1000, 'o');
    ASSERT_TRUE(ReplaceFileContents(file.string(), "short\r\n"));
    EXPECT_EQ(contentsOf(file), "short\r\n");
    ASSERT_TRUE(ReplaceFileContents(file.string(), ""));
    EXPECT_EQ(contentsOf(file), "");
    EXPECT_EQ(othersThan(file), 0u);
}

TEST_F(AtomicFileTest, FailsWithoutTouchingAnythingWhenTheFolderIsMissing)
{
    const fs::path file = m_folder / "missing" / "x.dat";
    EXPECT_FALSE(ReplaceFileContents(file.string(), "data"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(ReplaceFileContents("", "data"));
}

TEST_F(AtomicFileTest, KeepsTheOldFileWhenNoTemporaryCanBeCreated)
{
    // A name at the file system's length limit leaves no room for the temporary's suffix.
    const fs::path file = m_folder / std::string(250, 'n');
    std::ofstream(file, std::ios::binary) << "old contents";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(ReplaceFileContents(file.string(), "new contents"));
    EXPECT_EQ(contentsOf(file), "old contents");
    EXPECT_EQ(othersThan(file), 0u);
}

TEST_F(AtomicFileTest, RefusesToReplaceAFolder)
{
    const fs::path folder = m_folder / "sub";
    fs::create_directories(folder / "inner");
    EXPECT_FALSE(ReplaceFileContents(folder.string(), "data"));
    EXPECT_TRUE(fs::is_directory(folder / "inner"));
    EXPECT_EQ(othersThan(folder), 0u);
}

#ifndef _WIN32
TEST_F(AtomicFileTest, KeepsTheOldFileWhenTheFolderIsReadOnly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path file = m_folder / "kept.dat";
    std::ofstream(file, std::ios::binary) << "old contents";
    fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(ReplaceFileContents(file.string(), "new contents"));
    fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(contentsOf(file), "old contents");
    EXPECT_EQ(othersThan(file), 0u);
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheReplacedFile)
{
    const fs::path file = m_folder / "mode.dat";
    std::ofstream(file) << "x";
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(ReplaceFileContents(file.string(), "y"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}
#endif

}  // namespace
}  // namespace norvane
