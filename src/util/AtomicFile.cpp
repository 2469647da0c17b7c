// Replacing a file through a temporary file beside it and a rename, so that a failed write never
// leaves a half-written file in the place of the old one.
#include "util/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "util/TemporaryFiles.h"

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norvane {

#ifndef _WIN32
bool WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* NotARegularFile = "Not a regular file";

// As many links in a row as the system itself follows before it gives up.
constexpr int MaxLinkHops = 40;

std::string reasonOf(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

FileWriteResult failure(std::string reason)
{
    return {false, std::move(reason)};
}

// Follows the chain of symbolic links that starts at `path`; the error text when it cannot.
std::optional<std::string> resolveLinks(const std::string& path, std::string& target)
{
    fs::path p(path);
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(p, error))) {
            target = p.string();
            return std::nullopt;
        }
        const fs::path next = fs::read_symlink(p, error);
        if (error) return error.message();
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return reasonOf(ELOOP);
}

#ifndef _WIN32

// The replacement keeps the permissions of the file it replaces.
void copyMode(const std::string& path, int fd)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) (void)::fchmod(fd, existing.st_mode & 07777);
}

// Makes the rename itself durable; a failure here does not undo the replacement.
void syncFolder(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    // A path, not a string assigned ".": GCC 12 warns about that assignment (-Wrestrict) wrongly.
    const fs::path folder = parent.empty() ? fs::path(".") : parent;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Writes, flushes and closes the temporary file; the error number of the first failing step.
int writeTemporary(int fd, const std::string& target, std::string_view contents)
{
    copyMode(target, fd);
    int error = 0;
    if (!WriteAll(fd, contents) || ::fsync(fd) != 0) error = errno;
    // Do not retry close on EINTR: the descriptor is gone either way.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Creates a fresh temporary file beside `target`, listed as pending while `pending` lives, and
// writes it; the error number of the first failing step.
int writeBeside(const std::string& target, std::string_view contents, std::string& tempPath,
                std::optional<PendingTemporary>& pending)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TemporaryNameFor(target);
        pending.emplace(tempPath);
        if (!pending->mayCreate()) return EINTR;
        // Its permissions follow the umask, like any new file.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (pending->markCreated()) return writeTemporary(fd, target, contents);
            ::close(fd);
            return EINTR;  // the caller removes the file
        }
        pending.reset();
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

#else

int writeBeside(const std::string& target, std::string_view contents, std::string& tempPath,
                std::optional<PendingTemporary>& pending)
{
    tempPath = TemporaryNameFor(target);
    pending.emplace(tempPath);
    if (!pending->mayCreate()) return EINTR;
    std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
    if (!out) return EACCES;
    if (!pending->markCreated()) return EINTR;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    const bool written = static_cast<bool>(out);
    out.close();
    return written && !out.fail() ? 0 : EIO;
}

#endif

}  // namespace

std::string WriteTarget(const std::string& path)
{
    std::string target;
    return resolveLinks(path, target) ? std::string() : target;
}

FileWriteResult ReplaceFile(const std::string& path, std::string_view contents)
{
    if (path.empty()) return failure(reasonOf(ENOENT));
    std::string target;
    if (auto problem = resolveLinks(path, target)) return failure(*problem);
    std::error_code error;
    if (fs::is_directory(target, error)) return failure(reasonOf(EISDIR));
    // A pipe or a device is never replaced by a file (the superuser could rename over /dev/null).
    if (fs::exists(target, error) && !fs::is_regular_file(target, error)) return failure(NotARegularFile);
    std::string tempPath;
    std::optional<PendingTemporary> pending;
    if (const int written = writeBeside(target, contents, tempPath, pending); written != 0) {
        fs::remove(tempPath, error);
        return failure(reasonOf(written));
    }
    fs::rename(tempPath, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(tempPath, ignored);
        return failure(error.message());
    }
#ifndef _WIN32
    syncFolder(target);
#endif
    return {true, {}};
}

bool ReplaceFileContents(const std::string& path, std::string_view contents)
{
    return ReplaceFile(path, contents).ok;
}

}  // namespace norvane
