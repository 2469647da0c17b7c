// Replacing a file's contents so that a failed write never destroys the old file.
#pragma once

#include <string>
#include <string_view>

namespace norvane {

/// Writes contents to a temporary file beside `path`, flushes it and renames it over `path`.
/// On any failure the temporary file is removed, `path` is left as it was and false is returned.
[[nodiscard]] bool ReplaceFileContents(const std::string& path, std::string_view contents);

}  // namespace norvane
