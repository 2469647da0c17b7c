// Locks on the folders a batch writes into.
#include "cli/FolderLocks.h"

#include <filesystem>
#include <set>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "cli/FileReport.h"
#include "cli/OutputNames.h"
#include "util/AtomicFile.h"

namespace norvane::cli {

namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
enum class Lock { taken, busy, unavailable };

// The lock on `path`, kept in `fd`. Tried again when the run that held it removed the file
// between this open and this lock: two runs must never hold locks on two files of one name.
Lock lockFile(const std::string& path, int& fd)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Never through a link: the lock file is made in the folder itself or not at all.
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return Lock::unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Lock::busy : Lock::unavailable;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return Lock::taken;
        ::close(fd);
    }
    return Lock::unavailable;
}

// One folder through any spelling: by device and inode.
std::string folderKey(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return "name " + folder;
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}
#endif

}  // namespace

FolderLocks::~FolderLocks()
{
    release();
}

std::optional<std::string> FolderLocks::take(const std::vector<std::string>& outputs)
{
    return takeFolders(OutputFolders(outputs));
}

std::optional<std::string> FolderLocks::takeFolders(const std::vector<std::string>& folders)
{
#ifdef _WIN32
    // Not on Windows yet: each file is still replaced whole, through a temporary file.
    (void)folders;
    return std::nullopt;
#else
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        if (!seen.insert(folderKey(folder)).second) continue;
        const std::string path = (fs::path(folder) / FolderLockName).string();
        int fd = -1;
        switch (lockFile(path, fd)) {
        case Lock::taken: m_held.push_back({path, fd}); break;
        case Lock::unavailable: break;
        case Lock::busy:
            release();
            return "another norvane-kk run is writing into the folder " + PrintableName(folder) + " (it holds " +
                PrintableName(path) + "); run again when it has finished, or write into another folder";
        }
    }
    return std::nullopt;
#endif
}

void FolderLocks::release()
{
#ifndef _WIN32
    // Removed while still locked: a run waiting to lock the old file finds it gone and tries again.
    for (const Held& h : m_held) {
        ::unlink(h.path.c_str());
        ::close(h.fd);
    }
#endif
    m_held.clear();
}

}  // namespace norvane::cli
