// Replacing a file's contents so that a failed write never destroys the old file.
#pragma once

#include <string>
#include <string_view>

namespace norvane {

/// How a replacement went.
struct FileWriteResult {
    bool ok = false;
    /// Why the file could not be written, in the system's words ("Permission denied"); empty when ok.
    std::string reason;
};

/// Writes contents to a temporary file beside the file `path` names, flushes it and renames it
/// over that file. A symbolic link is followed: the file it points to is replaced and the link
/// stays. On any failure the temporary file is removed and the old file is left as it was.
[[nodiscard]] FileWriteResult ReplaceFile(const std::string& path, std::string_view contents);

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
