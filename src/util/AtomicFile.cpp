// Replacing a file through a temporary file beside it and a rename, so that a failed write never
// leaves a half-written file in the place of the old one.
#include "util/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norvane {

namespace {

// A name beside the target that no other writer in this or another process uses at the same time.
std::string temporaryName(const std::string& path, int attempt)
{
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const unsigned long processId = static_cast<unsigned long>(::_getpid());
#else
    const unsigned long processId = static_cast<unsigned long>(::getpid());
#endif
    return path + ".tmp" + std::to_string(processId) + "-" + std::to_string(counter++) + "-" +
           std::to_string(attempt);
}

#ifndef _WIN32

bool writeAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Opens a fresh temporary file; its permissions follow the umask, like any new file.
int createTemporary(const std::string& path, std::string& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = temporaryName(path, attempt);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The replacement keeps the permissions of the file it replaces.
void copyMode(const std::string& path, int fd)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        (void)::fchmod(fd, existing.st_mode & 07777);
}

// Makes the rename itself durable; a failure here does not undo the replacement.
void syncFolder(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

bool writeTemporary(int fd, const std::string& path, std::string_view contents)
{
    copyMode(path, fd);
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    // Do not retry close on EINTR: the descriptor is gone either way.
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

#endif

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view contents)
{
    if (path.empty())
        return false;
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return false;
    std::string tempPath;
#ifdef _WIN32
    tempPath = temporaryName(path, 0);
    bool ok = false;
    {
        std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
            out.flush();
            ok = static_cast<bool>(out);
        }
        out.close();
        ok = ok && !out.fail();
    }
#else
    const int fd = createTemporary(path, tempPath);
    if (fd < 0)
        return false;
    bool ok = writeTemporary(fd, path, contents);
#endif
    if (ok) {
        std::filesystem::rename(tempPath, path, error);
        ok = !error;
    }
    if (!ok) {
        std::filesystem::remove(tempPath, error);
        return false;
    }
#ifndef _WIN32
    syncFolder(path);
#endif
    return true;
}

}  // namespace norvane
