// The temporary files a replacement writes beside its target: their names, the list of those a
// process is writing, and the removal of those an interrupted or killed process left behind.
#pragma once

#include <string>
#include <string_view>

namespace norvane {

/// A name beside `target` for a temporary file that no other writer, in this or another process,
/// uses at the same time: "." + the target's name + ".norvane-tmp-" + process id + "-" + count.
/// The leading dot keeps it out of the wildcard patterns a user or a script lists inputs with.
[[nodiscard]] std::string TemporaryNameFor(const std::string& target);

/// The process id in a name made by TemporaryNameFor; 0 for any other name.
[[nodiscard]] unsigned long TemporaryOwner(std::string_view fileName);

/// How many temporary files the process can list as pending at once.
inline constexpr int PendingTemporaryPlaces = 4096;

/// Marks a temporary file as being written by this process for as long as it lives, so that
/// RemovePendingTemporaries can remove it. The file is made between mayCreate and markCreated,
/// which close the gap in which an interrupt could come between the listing and the creation.
/// When all places are taken the file is not listed; a later RemoveStaleTemporaries removes it.
class PendingTemporary {
public:
    explicit PendingTemporary(const std::string& path) noexcept;
    ~PendingTemporary();
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    /// False once the process is being interrupted: the file must not be made.
    [[nodiscard]] bool mayCreate() const noexcept;
    /// Called as soon as the file exists. False when an interrupt came meanwhile: the caller
    /// removes the file at once.
    [[nodiscard]] bool markCreated() noexcept;

private:
    int m_slot = -1;
};

/// Removes every temporary file this process is writing, and keeps new ones from being made.
/// Safe in a signal handler: it only reads fixed places, waits briefly for files being made at
/// that moment, and calls unlink.
void RemovePendingTemporaries() noexcept;

/// Removes the temporary files in `folder` whose process no longer runs (a write killed before it
/// could clean up). Files of running processes, and every other file, are left alone.
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace norvane
