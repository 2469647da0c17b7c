// Names, bookkeeping and clean-up of the temporary files beside the files being replaced.
#include "util/TemporaryFiles.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace norvane {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Marker = ".norvane-tmp-";

unsigned long processId()
{
#ifdef _WIN32
    return static_cast<unsigned long>(::_getpid());
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

// Fixed places for the paths being written, readable from a signal handler: a place is free,
// being filled, holds the path of a file about to be made, or of a file that exists.
enum SlotState : int { Free = 0, Filling = 1, Listed = 2, Created = 3 };
// Enough for every worker of a batch to hold a group of temporaries waiting for one sync. The
// states are packed apart from the paths, so that looking for a free place reads little memory;
// a path's page is only touched once its place is used.
constexpr int SlotCount = PendingTemporaryPlaces;
constexpr std::size_t SlotPathSize = 4096;
std::atomic<int> g_states[SlotCount];
char g_paths[SlotCount][SlotPathSize];
// Where the search for a free place starts: just after the last place taken.
std::atomic<int> g_nextSlot{0};
std::atomic<bool> g_interrupted{false};
// How long the handler waits for a file being made: far longer than an open takes.
constexpr long MaxSpins = 100000000;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free flags");

// Whether the process still runs; one that cannot be asked (another user's) counts as running.
bool processRuns(unsigned long id)
{
#ifdef _WIN32
    (void)id;
    return true;  // no cheap check: leave the file alone
#else
    if (id > static_cast<unsigned long>(INT32_MAX)) return true;
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
#endif
}

bool parseNumber(std::string_view text, unsigned long& value)
{
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string TemporaryNameFor(const std::string& target)
{
    static std::atomic<unsigned long> counter{0};
    const fs::path path(target);
    // Appended piece by piece: one long chain of + makes GCC 12 warn about a memcpy overlap that
    // cannot happen (-Wrestrict).
    std::string name(".");
    name.append(path.filename().string());
    name.append(Marker);
    name.append(std::to_string(processId()));
    name.push_back('-');
    name.append(std::to_string(counter++));
    return (path.parent_path() / name).string();
}

unsigned long TemporaryOwner(std::string_view fileName)
{
    const std::size_t at = fileName.rfind(Marker);
    if (fileName.empty() || fileName[0] != '.' || at == std::string_view::npos || at == 0) return 0;
    const std::string_view numbers = fileName.substr(at + Marker.size());
    const std::size_t dash = numbers.find('-');
    unsigned long owner = 0;
    unsigned long count = 0;
    if (dash == std::string_view::npos || !parseNumber(numbers.substr(0, dash), owner) ||
        !parseNumber(numbers.substr(dash + 1), count))
        return 0;
    return owner;
}

PendingTemporary::PendingTemporary(const std::string& path) noexcept
{
    if (path.size() >= SlotPathSize) return;
    const int start = g_nextSlot.load(std::memory_order_relaxed);
    for (int n = 0; n < SlotCount; ++n) {
        const int i = (start + n) % SlotCount;
        int expected = Free;
        if (!g_states[i].compare_exchange_strong(expected, Filling)) continue;
        std::memcpy(g_paths[i], path.c_str(), path.size() + 1);
        g_states[i].store(Listed);
        g_nextSlot.store((i + 1) % SlotCount, std::memory_order_relaxed);
        m_slot = i;
        return;
    }
}

PendingTemporary::~PendingTemporary()
{
    if (m_slot < 0) return;
    g_states[m_slot].store(Free);
}

bool PendingTemporary::mayCreate() const noexcept
{
    // Listed before this test: an interrupt after it waits for the file and removes it.
    return !g_interrupted.load();
}

bool PendingTemporary::markCreated() noexcept
{
    if (m_slot >= 0) g_states[m_slot].store(Created);
    return !g_interrupted.load();
}

namespace {

void removeFile(const char* path)
{
#ifdef _WIN32
    (void)std::remove(path);
#else
    (void)::unlink(path);
#endif
}

}  // namespace

void RemovePendingTemporaries() noexcept
{
    // Set first: a writer that lists its file after this sees it and makes none.
    g_interrupted.store(true);
    for (int i = 0; i < SlotCount; ++i) {
        int state = g_states[i].load();
        for (long spin = 0; (state == Filling || state == Listed) && spin < MaxSpins; ++spin)
            state = g_states[i].load();
        if (state == Created || state == Listed) removeFile(g_paths[i]);
    }
}

void RemoveStaleTemporaries(const std::string& folder)
{
    std::error_code error;
    const unsigned long self = processId();
    const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        const unsigned long owner = TemporaryOwner(it->path().filename().string());
        if (owner == 0 || owner == self || processRuns(owner)) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
}

}  // namespace norvane
