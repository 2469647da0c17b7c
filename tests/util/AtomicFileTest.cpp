// Replacing a file's contents: new files, replaced files, and failures that leave the old file.
#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "util/AtomicFile.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;

// Checks file replacement against the real file system, looking at the reported result and, as the
// case needs, the bytes on disk and stray files in the folder. The fixture gives a test its own
// folder, created empty before the body and removed after it. Two parameterised suites build on
// it: one runs failing targets against the expected system error, the other, outside Windows,
// writes through symbolic links.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parameterised test's name contains a slash, as in NamesTheReason/Folder, so its folder
        // lies one level deeper and create_directories has to make both levels.
        m_folder = fs::path(::testing::TempDir()) /
            ("norvane-atomic-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // A folder left write-protected would block remove_all, which needs write access to delete
        // entries. The error code overloads keep a failed cleanup from throwing.
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }
    static std::string contentsOf(const fs::path& file)
    {
        // Binary mode keeps \r\n as two bytes on Windows. A file that cannot be opened yields an
        // empty string, the same as an empty file.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Everything in the folder besides the named file: leftover temporary files.
    std::size_t othersThan(const fs::path& file) const
    {
        std::size_t count = 0;
        // The iterator yields m_folder joined with each name, so the comparison works only for a
        // path built from m_folder in the same way. A subfolder counts as one entry and is not
        // searched.
        for (const auto& entry : fs::directory_iterator(m_folder)) count += entry.path() != file;
        return count;
    }
    fs::path m_folder;
};

TEST_F(AtomicFileTest, CreatesANewFileWithTheExactBytes)
{
    const fs::path file = m_folder / "new.dat";
    // The explicit length 20 (6 + 2 + 6 + 2 + 1 + 3) keeps the embedded zero byte; without it the
    // string would end after 16 characters.
    const std::string bytes = std::string("line 1\r\nline 2\r\n\0end", 20);
    ASSERT_TRUE(ReplaceFileContents(file.string(), bytes));
    EXPECT_EQ(contentsOf(file), bytes);
    EXPECT_EQ(othersThan(file), 0u);
}

TEST_F(AtomicFileTest, ReplacesALongerFileCompletely)
{
    const fs::path file = m_folder / "old.dat";
    // The unnamed stream is destroyed at the end of the statement, so the data is flushed and the
    // file closed before the replacement starts.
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
    // The 250-character name must itself be valid, or the test would show nothing about the
    // temporary; where names may have 255, five characters remain for a suffix.
    std::ofstream(file, std::ios::binary) << "old contents";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(ReplaceFileContents(file.string(), "new contents"));
    EXPECT_EQ(contentsOf(file), "old contents");
    EXPECT_EQ(othersThan(file), 0u);
}

TEST_F(AtomicFileTest, RefusesToReplaceAFolder)
{
    const fs::path folder = m_folder / "sub";
    // The inner folder makes the target non-empty, so its survival shows that the contents were
    // left alone too.
    fs::create_directories(folder / "inner");
    EXPECT_FALSE(ReplaceFileContents(folder.string(), "data"));
    EXPECT_TRUE(fs::is_directory(folder / "inner"));
    EXPECT_EQ(othersThan(folder), 0u);
}

struct FailureCase {
    const char* name;
    // Builds the target at run time, because the fixture's folder is not known when the table is
    // initialised; it may also create what the case needs.
    fs::path (*make)(const fs::path& folder);
    int error;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<long long>(c.error)
        << "}";
}

// A failed write says why, in the system's words.
const FailureCase kFailures[] = {
    {"MissingFolder", [](const fs::path& folder) { return folder / "missing" / "x.dat"; }, ENOENT},
    {"Folder",
     [](const fs::path& folder) {
         fs::create_directories(folder / "sub");
         return folder / "sub";
     },
     EISDIR},
    {"NameTooLong", [](const fs::path& folder) { return folder / std::string(250, 'n'); }, ENAMETOOLONG},
};

// AtomicFileTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WriteFailureTest : public AtomicFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailureTest, NamesTheReason)
{
    const fs::path target = GetParam().make(m_folder);
    const FileWriteResult result = ReplaceFile(target.string(), "data");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, std::error_code(GetParam().error, std::generic_category()).message());
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, SucceedsWithoutAReason)
{
    const FileWriteResult result = ReplaceFile((m_folder / "ok.dat").string(), "data");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.reason, "");
}

#ifndef _WIN32
struct LinkCase {
    const char* name;
    const char* link;    // the path written to
    const char* points;  // what the link holds
    const char* target;  // the file that must receive the contents
    bool targetExists;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.link ? c.link : "")) << ", "
        << ::testing::PrintToString(std::string(c.points ? c.points : "")) << ", "
        << ::testing::PrintToString(std::string(c.target ? c.target : "")) << "}";
}

// The link stays a link; the file at the end of its chain gets the new contents.
const LinkCase kLinks[] = {
    {"Relative", "link.dat", "real.dat", "real.dat", true},
    {"IntoSubfolder", "link.dat", "sub/real.dat", "sub/real.dat", true},
    {"Chain", "link.dat", "link2.dat", "real.dat", true},
    {"Dangling", "link.dat", "new.dat", "new.dat", false},
};

class SymbolicLinkTest : public AtomicFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymbolicLinkTest, ReplacesTheFileTheLinkPointsTo)
{
    const LinkCase& c = GetParam();
    fs::create_directories(m_folder / "sub");
    if (std::string_view(c.name) == "Chain") fs::create_symlink("real.dat", m_folder / "link2.dat");
    if (c.targetExists) std::ofstream(m_folder / c.target, std::ios::binary) << "old";
    fs::create_symlink(c.points, m_folder / c.link);

    ASSERT_TRUE(ReplaceFile((m_folder / c.link).string(), "new").ok);
    EXPECT_TRUE(fs::is_symlink(m_folder / c.link));
    // read_symlink follows a single hop, so for Chain it must still give link2.dat, not real.dat.
    EXPECT_EQ(fs::read_symlink(m_folder / c.link), c.points);
    EXPECT_EQ(contentsOf(m_folder / c.target), "new");
    // Strings are compared, so WriteTarget must join the relative link text to the link's folder
    // and spell the result exactly like m_folder / target.
    EXPECT_EQ(WriteTarget((m_folder / c.link).string()), (m_folder / c.target).string());
}

INSTANTIATE_TEST_SUITE_P(Links, SymbolicLinkTest, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, ALinkToItselfIsRefusedWithItsReason)
{
    // Following the link leads back to itself, so path resolution ends with ELOOP; is_symlink
    // below inspects the link without following it.
    fs::create_symlink("loop.dat", m_folder / "loop.dat");
    const FileWriteResult result = ReplaceFile((m_folder / "loop.dat").string(), "new");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, std::error_code(ELOOP, std::generic_category()).message());
    EXPECT_TRUE(fs::is_symlink(m_folder / "loop.dat"));
}
#endif

#ifndef _WIN32
TEST_F(AtomicFileTest, KeepsTheOldFileWhenTheFolderIsReadOnly)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path file = m_folder / "kept.dat";
    std::ofstream(file, std::ios::binary) << "old contents";
    // Without write permission no entry can be added or renamed in the folder, yet kept.dat itself
    // stays writable, so an in-place overwrite would show up in the contents check.
    fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(ReplaceFileContents(file.string(), "new contents"));
    fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(contentsOf(file), "old contents");
    EXPECT_EQ(othersThan(file), 0u);
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheReplacedFile)
{
    // The mode 0640 differs from the 0644 a new file gets under the common umask 022, so a match
    // shows it was carried over. The 0777 mask drops the file type bits of st_mode.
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
