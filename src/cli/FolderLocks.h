// One writer per output folder: a run takes a lock in every folder it writes into, so that a
// second run writing there at the same time is refused instead of mixing its files with the first.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvane::cli {

/// The name of the lock file in a folder being written.
inline constexpr const char* FolderLockName = ".norvane-kk.lock";

/// The locks of the folders a run writes into, held until the object goes. A lock is an
/// advisory lock (flock) on FolderLockName in the folder: the system releases it when the
/// process ends in any way, so a run that was killed never blocks the next one; its file is
/// removed when the lock is released.
class FolderLocks {
public:
    FolderLocks() = default;
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    /// Locks the folder of each of `outputs` (the folder of the file a link names), each folder
    /// once. Pipes and devices, written in place, need none, and a folder where no lock file can
    /// be made is left unlocked (the write there will say why it fails). The message when another
    /// run holds the lock of one of them; the locks taken so far are released then.
    [[nodiscard]] std::optional<std::string> take(const std::vector<std::string>& outputs);

    /// take() with the folders already known (OutputFolders): each folder once, through any
    /// spelling.
    [[nodiscard]] std::optional<std::string> takeFolders(const std::vector<std::string>& folders);

    /// Releases every lock and removes its file.
    void release();

private:
    struct Held {
        std::string path;
        int fd;
    };
    std::vector<Held> m_held;
};

}  // namespace norvane::cli
