// Replacing a file through a temporary file beside it and a rename, so that a failed write never
// leaves a half-written file in the place of the old one.
#include "util/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "util/TemporaryFiles.h"

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/resource.h>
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

std::string folderOf(const std::string& target)
{
    const fs::path parent = fs::path(target).parent_path();
    // A path, not a string assigned ".": GCC 12 warns about that assignment (-Wrestrict) wrongly.
    return (parent.empty() ? fs::path(".") : parent).string();
}

// Makes renames into the folder durable; a failure here does not undo them.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// What the target is now, from one stat: the mode the replacement keeps (0 for a new file), or
// why it cannot be replaced.
std::optional<std::string> checkTarget(const std::string& target, mode_t& mode)
{
    struct stat existing {};
    mode = 0;
    if (::stat(target.c_str(), &existing) != 0) return std::nullopt;
    if (S_ISDIR(existing.st_mode)) return reasonOf(EISDIR);
    // A pipe or a device is never replaced by a file (the superuser could rename over /dev/null).
    if (!S_ISREG(existing.st_mode)) return std::string(NotARegularFile);
    mode = existing.st_mode & 07777;
    return std::nullopt;
}

// Writes, flushes (with `sync`, to the disk) and closes the temporary file; the error number of
// the first failing step.
int writeTemporary(int fd, mode_t mode, std::string_view contents, bool sync)
{
    if (mode != 0) (void)::fchmod(fd, mode);
    int error = 0;
    if (!WriteAll(fd, contents) || (sync && ::fsync(fd) != 0)) error = errno;
    // Do not retry close on EINTR: the descriptor is gone either way.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Creates a fresh temporary file beside `target`, listed as pending while `pending` lives, and
// writes it; the error number of the first failing step.
int writeBeside(const std::string& target, mode_t mode, std::string_view contents, bool sync, std::string& tempPath,
                std::optional<PendingTemporary>& pending)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TemporaryNameFor(target);
        pending.emplace(tempPath);
        if (!pending->mayCreate()) return EINTR;
        // Its permissions follow the umask, like any new file.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (pending->markCreated()) return writeTemporary(fd, mode, contents, sync);
            ::close(fd);
            return EINTR;  // the caller removes the file
        }
        pending.reset();
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The data of a temporary file on the disk; the error number when it is not.
int syncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

#else

std::optional<std::string> checkTarget(const std::string& target, int& mode)
{
    mode = 0;
    std::error_code error;
    if (fs::is_directory(target, error)) return reasonOf(EISDIR);
    if (fs::exists(target, error) && !fs::is_regular_file(target, error)) return std::string(NotARegularFile);
    return std::nullopt;
}

int writeBeside(const std::string& target, int, std::string_view contents, bool, std::string& tempPath,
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

#if defined(__linux__)
// Whether a file without a name can be given one: through its entry in /proc, since linking it
// from the descriptor itself takes a privilege.
bool canNameAnonymous()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Files without a name are held open until their group commits: at most a quarter of the
// descriptors the process may open, so that the rest of the program never runs out of them
// (beyond that the temporaries are named and closed at once).
std::atomic<long> anonymousHeld{0};

long anonymousMost()
{
    static const long most = [] {
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return 256L;
        return static_cast<long>(files.rlim_cur / 4);
    }();
    return most;
}

bool takeAnonymousSlot()
{
    if (anonymousHeld.fetch_add(1) < anonymousMost()) return true;
    anonymousHeld.fetch_sub(1);
    return false;
}

void closeAnonymous(int fd)
{
    ::close(fd);
    anonymousHeld.fetch_sub(1);
}

// Writes contents to a file without a name in the folder of `target` (O_TMPFILE): it touches
// no entry of the folder until it is linked in place, and a crash leaves nothing behind. `fd`
// is -1 where the system or the filesystem does not make such files (the caller then names a
// temporary); the error text when writing it failed.
std::optional<std::string> writeAnonymous(const std::string& target, std::string_view contents, int& fd)
{
    fd = -1;
    if (!canNameAnonymous() || !takeAnonymousSlot()) return std::nullopt;
    // Its permissions follow the umask, like any new file.
    const int made = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (made < 0) {
        anonymousHeld.fetch_sub(1);
        return std::nullopt;
    }
    if (!WriteAll(made, contents)) {
        const int error = errno;
        closeAnonymous(made);
        return reasonOf(error);
    }
    fd = made;
    return std::nullopt;
}

#endif

#ifdef _WIN32
using FileMode = int;
#else
using FileMode = mode_t;
#endif

// Resolves the target of `path` and writes the temporary beside it; the failure, with the
// temporary removed (`notRegular` when the target is a pipe or a device).
std::optional<std::string> writeTemporaryFor(const std::string& path, std::string_view contents, bool sync,
                                             std::string& target, std::string& tempPath,
                                             std::optional<PendingTemporary>& pending, bool& notRegular,
                                             int* anonymous = nullptr)
{
    if (path.empty()) return reasonOf(ENOENT);
    FileMode mode = 0;
#ifndef _WIN32
    // A name that is not there yet needs no other look: no link to follow, no mode to keep.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 && errno == ENOENT) {
        target = path;
#if defined(__linux__)
        if (anonymous) {
            if (const auto problem = writeAnonymous(target, contents, *anonymous)) return problem;
            if (*anonymous >= 0) return std::nullopt;
        }
#endif
    } else
#endif
    {
        if (auto problem = resolveLinks(path, target)) return problem;
        if (auto problem = checkTarget(target, mode)) {
            notRegular = *problem == NotARegularFile;
            return problem;
        }
    }
    if (const int written = writeBeside(target, mode, contents, sync, tempPath, pending); written != 0) {
        std::error_code ignored;
        fs::remove(tempPath, ignored);
        return reasonOf(written);
    }
    return std::nullopt;
}

// Renames the temporary over the target; the failure, with the temporary removed.
std::optional<std::string> moveInPlace(const std::string& tempPath, const std::string& target)
{
    std::error_code error;
    fs::rename(tempPath, target, error);
    if (!error) return std::nullopt;
    std::error_code ignored;
    fs::remove(tempPath, ignored);
    return error.message();
}

#if defined(__linux__)
// Whether a file can be linked from its descriptor itself (AT_EMPTY_PATH): newer systems allow
// it to the process that opened the file, older ones only with a privilege. -1: not known yet.
std::atomic<int> linksFromDescriptor{-1};

// Gives the open file `fd` the name `name`: from the descriptor where the system allows it, else
// through its entry in /proc (a walk through the process's own entries, on every file). The
// error number, 0 when linked.
int linkDescriptor(int fd, const std::string& name)
{
    if (linksFromDescriptor.load(std::memory_order_relaxed) != 0) {
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            linksFromDescriptor.store(1, std::memory_order_relaxed);
            return 0;
        }
        // Refused for want of the privilege is ENOENT, as for a folder that is not there.
        if ((errno != ENOENT && errno != EPERM) || linksFromDescriptor.load(std::memory_order_relaxed) == 1)
            return errno;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
    linksFromDescriptor.store(0, std::memory_order_relaxed);
    return 0;
}

// Gives the written file without a name the name `target`, which did not exist when it was
// made; where one has appeared since, the file replaces it as a named temporary would.
std::optional<std::string> linkInPlace(int fd, const std::string& target)
{
    const int linked = linkDescriptor(fd, target);
    if (linked == 0) return std::nullopt;
    if (linked != EEXIST) return reasonOf(linked);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tempPath = TemporaryNameFor(target);
        PendingTemporary pending(tempPath);
        if (!pending.mayCreate()) return reasonOf(EINTR);
        if (const int error = linkDescriptor(fd, tempPath); error != 0) {
            if (error == EEXIST) continue;
            return reasonOf(error);
        }
        if (!pending.markCreated()) {
            std::error_code ignored;
            fs::remove(tempPath, ignored);
            return reasonOf(EINTR);
        }
        return moveInPlace(tempPath, target);
    }
    return reasonOf(EEXIST);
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
    std::string target;
    std::string tempPath;
    std::optional<PendingTemporary> pending;
    bool notRegular = false;
    if (auto problem = writeTemporaryFor(path, contents, true, target, tempPath, pending, notRegular))
        return {false, *problem, notRegular};
    if (auto problem = moveInPlace(tempPath, target)) return failure(*problem);
#ifndef _WIN32
    syncFolder(folderOf(target));
#endif
    return {true, {}};
}

void ReserveHeldFiles(std::size_t count)
{
#if defined(__linux__)
    // Beside the files held, the descriptors the rest of the program has open.
    constexpr long others = 64;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return;
    long highest = std::min(static_cast<long>(std::min<std::size_t>(count, 1u << 20)), anonymousMost()) + others;
    if (files.rlim_cur != RLIM_INFINITY) highest = std::min(highest, static_cast<long>(files.rlim_cur) - 1);
    const int probe = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (probe < 0) return;
    // A descriptor that high grows the table at once; it stays grown once closed.
    if (const int high = ::fcntl(probe, F_DUPFD_CLOEXEC, static_cast<int>(highest)); high >= 0) ::close(high);
    ::close(probe);
#else
    (void)count;
#endif
}

bool ReplaceFileContents(const std::string& path, std::string_view contents)
{
    return ReplaceFile(path, contents).ok;
}

struct ReplacementGroup::Staged {
    std::string target;
    std::string temporary;
    std::optional<PendingTemporary> pending;
    /// The written file without a name, for a target that did not exist; -1 for a named temporary.
    int anonymous = -1;
    bool durable = false;
};

ReplacementGroup::ReplacementGroup() = default;

ReplacementGroup::~ReplacementGroup()
{
    std::error_code ignored;
    for (const auto& staged : m_staged) {
#if defined(__linux__)
        if (staged->anonymous >= 0) {
            closeAnonymous(staged->anonymous);
            continue;
        }
#endif
        fs::remove(staged->temporary, ignored);
    }
}

std::size_t ReplacementGroup::size() const
{
    return m_staged.size();
}

void ReplacementGroup::absorb(ReplacementGroup& other)
{
    if (&other == this) return;
    m_staged.reserve(m_staged.size() + other.m_staged.size());
    for (auto& staged : other.m_staged) m_staged.push_back(std::move(staged));
    other.m_staged.clear();
}

FileWriteResult ReplacementGroup::stage(const std::string& path, std::string_view contents)
{
    auto staged = std::make_unique<Staged>();
    bool notRegular = false;
#if defined(__linux__)
    int* anonymous = &staged->anonymous;
#else
    int* anonymous = nullptr;
#endif
    if (auto problem = writeTemporaryFor(path, contents, false, staged->target, staged->temporary, staged->pending,
                                         notRegular, anonymous))
        return {false, *problem, notRegular};
    m_staged.push_back(std::move(staged));
    return {true, {}};
}

#if defined(__linux__)
namespace {

// The syncs of one filesystem, shared by the threads that need one: a sync that starts after a
// thread's writes covers them, so threads that finish their writes while one runs wait for the
// next and share it, instead of each running its own (several at once write out the same data
// and wait for each other).
class SharedSync {
public:
    /// Whether a syncfs of `fd`'s filesystem that started after this call succeeded.
    bool syncAfterNow(int fd)
    {
        std::unique_lock lock(m_mutex);
        const std::uint64_t needed = m_started + 1;
        while (m_finished < needed) {
            if (m_running) {
                m_done.wait(lock);
                continue;
            }
            m_running = true;
            const std::uint64_t mine = ++m_started;
            lock.unlock();
            const bool ok = ::syncfs(fd) == 0;
            lock.lock();
            m_running = false;
            m_finished = mine;
            m_ok = ok;
            m_done.notify_all();
        }
        // The latest sync finished, which started after this call.
        return m_ok;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::uint64_t m_started = 0;
    std::uint64_t m_finished = 0;
    bool m_running = false;
    bool m_ok = false;
};

SharedSync& sharedSyncOf(dev_t device)
{
    static std::mutex mutex;
    static std::map<dev_t, std::unique_ptr<SharedSync>> syncs;
    std::lock_guard lock(mutex);
    auto& sync = syncs[device];
    if (!sync) sync = std::make_unique<SharedSync>();
    return *sync;
}

// One shared syncfs per filesystem the staged files are on: one flush of the disk for the whole
// group, and for the groups of other threads finished meanwhile, instead of one per file. A
// filesystem whose syncfs fails leaves its files not durable, for the file-by-file sync to find
// which of them failed.
template <typename StagedList>
void syncFilesystems(const StagedList& staged)
{
    std::map<std::string, int> folders;
    std::set<dev_t> synced;
    std::set<dev_t> tried;
    for (const auto& s : staged) {
        const std::string folder = folderOf(s->target);
        auto [it, fresh] = folders.emplace(folder, -1);
        if (fresh) it->second = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (it->second < 0 || ::fstat(it->second, &st) != 0 || !tried.insert(st.st_dev).second) continue;
        if (sharedSyncOf(st.st_dev).syncAfterNow(it->second)) synced.insert(st.st_dev);
    }
    for (const auto& s : staged) {
        struct stat st {};
        const int looked = s->anonymous >= 0 ? ::fstat(s->anonymous, &st) : ::stat(s->temporary.c_str(), &st);
        s->durable = looked == 0 && synced.count(st.st_dev) != 0;
    }
    for (const auto& [folder, fd] : folders)
        if (fd >= 0) ::close(fd);
}

}  // namespace
#endif

#if defined(__linux__)
// Makes the written file without a name durable where the shared sync did not, then links it in
// place and closes it; the failure, with nothing left behind.
std::optional<std::string> ReplacementGroup::placeAnonymous(Staged& staged)
{
    const int fd = std::exchange(staged.anonymous, -1);
    std::optional<std::string> problem;
    if (!staged.durable && ::fsync(fd) != 0) problem = reasonOf(errno);
    if (!problem) problem = linkInPlace(fd, staged.target);
    closeAnonymous(fd);
    return problem;
}
#endif

std::vector<FileWriteResult> ReplacementGroup::commit()
{
    std::vector<FileWriteResult> results(m_staged.size(), FileWriteResult{true, {}});
#if defined(__linux__)
    // A single file is cheaper to sync by itself than its whole filesystem.
    if (m_staged.size() > 1) syncFilesystems(m_staged);
#endif
    std::set<std::string> renamedInto;
    for (std::size_t i = 0; i < m_staged.size(); ++i) {
        Staged& s = *m_staged[i];
#if defined(__linux__)
        if (s.anonymous >= 0) {
            if (auto problem = placeAnonymous(s)) {
                results[i] = failure(*problem);
                continue;
            }
            renamedInto.insert(folderOf(s.target));
            continue;
        }
#endif
#ifndef _WIN32
        if (!s.durable)
            if (const int error = syncFile(s.temporary); error != 0) {
                std::error_code ignored;
                fs::remove(s.temporary, ignored);
                results[i] = failure(reasonOf(error));
                continue;
            }
#endif
        if (auto problem = moveInPlace(s.temporary, s.target)) {
            results[i] = failure(*problem);
            continue;
        }
#ifndef _WIN32
        renamedInto.insert(folderOf(s.target));
#endif
    }
#ifndef _WIN32
    for (const std::string& folder : renamedInto) syncFolder(folder);
#endif
    // Each temporary is renamed or removed: nothing is left for the destructor.
    m_staged.clear();
    return results;
}

}  // namespace norvane
