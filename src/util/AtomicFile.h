// Replacing a file's contents so that a failed write never destroys the old file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvane {

/// How a replacement went.
struct FileWriteResult {
    bool ok = false;
    /// Why the file could not be written, in the system's words ("Permission denied"); empty when ok.
    std::string reason;
    /// Whether it failed because the target exists and is neither a regular file nor a folder (a
    /// pipe, a device), before anything was written.
    bool notRegular = false;
};

/// Writes contents to a temporary file beside the file `path` names, flushes it and renames it
/// over that file. A symbolic link is followed: the file it points to is replaced and the link
/// stays. On any failure the temporary file is removed and the old file is left as it was.
[[nodiscard]] FileWriteResult ReplaceFile(const std::string& path, std::string_view contents);

/// Replacements made durable together: each file is written to a temporary file beside its
/// target at once, and commit() then makes the data of all of them durable in one step, renames
/// each over its target and syncs each folder once. Until commit() the targets are untouched, so
/// a crash at any moment leaves every target old or new, never a renamed file whose data was
/// lost. Temporaries not committed are removed when the group goes. One thread at a time.
class ReplacementGroup {
public:
    ReplacementGroup();
    ~ReplacementGroup();
    ReplacementGroup(const ReplacementGroup&) = delete;
    ReplacementGroup& operator=(const ReplacementGroup&) = delete;

    /// Writes contents to a fresh temporary file beside the file `path` names (through its
    /// links), as ReplaceFile does but without syncing it. The failure, with no temporary left;
    /// ok when the file waits for commit(), as the size()-1'th of the group.
    [[nodiscard]] FileWriteResult stage(const std::string& path, std::string_view contents);

    /// Completes every staged replacement, in the order staged: one entry each, ok or why it
    /// failed (the target then is as it was and its temporary is gone). The group is empty
    /// afterwards.
    [[nodiscard]] std::vector<FileWriteResult> commit();

    /// How many replacements wait for commit().
    [[nodiscard]] std::size_t size() const;

    /// Takes over every replacement staged in `other`, after this group's own (in their order):
    /// one commit() then completes them all with one sync. `other` is empty afterwards.
    void absorb(ReplacementGroup& other);

private:
    struct Staged;
    static std::optional<std::string> placeAnonymous(Staged& staged);
    std::vector<std::unique_ptr<Staged>> m_staged;
};

/// Makes room at once in the process's table of open files for `count` replacements staged at
/// the same time (as many as groups hold open, at most): the table grows as files are opened, and
/// in a process with threads each growth waits until every core has passed through the kernel
/// (some milliseconds, on the thread that opens the file). Best called before threads start.
void ReserveHeldFiles(std::size_t count);

/// ReplaceFile for callers that need only success or failure.
[[nodiscard]] bool ReplaceFileContents(const std::string& path, std::string_view contents);

/// The file a write to `path` replaces: `path` itself, or where its chain of symbolic links ends
/// (the link's target may not exist yet). Empty when the chain cannot be followed.
[[nodiscard]] std::string WriteTarget(const std::string& path);

#ifndef _WIN32
/// Writes all of contents to the open descriptor fd, again after an interrupted write; false with
/// errno set when a write fails.
[[nodiscard]] bool WriteAll(int fd, std::string_view contents);
#endif

}  // namespace norvane
