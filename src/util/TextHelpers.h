// Entry fields, delimited data lines and paths turned into numbers and parts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "util/OneBasedArray.h"

namespace norvane {

/// The file can be opened for reading. Anything but a regular file counts as absent and is never
/// opened: a folder cannot be read as text, a pipe would block the open, a device may never end.
[[nodiscard]] bool TextFileExists(const std::string& name);

/// Which characters separate folders in a path.
enum class PathStyle {
    Windows,  ///< ":" and "\"
    Posix,    ///< "/"
};
#ifdef _WIN32
inline constexpr PathStyle NativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle NativePathStyle = PathStyle::Posix;
#endif

/// The folder part of a path with its closing separator; empty when there is none.
[[nodiscard]] std::string PathDir(std::string_view path, PathStyle style = NativePathStyle);

struct NameExt {
    std::string name;
    std::string ext;
};
/// Name and extension (without the dot) of the last path component.
[[nodiscard]] NameExt PathNameExt(std::string_view path, PathStyle style = NativePathStyle);

/// The beginning and the last component of a long path joined by "..", about width characters.
[[nodiscard]] std::string ShortenPath(std::string_view path, unsigned width, PathStyle style = NativePathStyle);

/// A path in at most width characters (width at least 8): as it is when it fits, else ShortenPath
/// of it, and when even the last component is too long, its middle replaced by ".." so that the
/// beginning and the end with the extension stay readable.
[[nodiscard]] std::string FitPath(std::string_view path, unsigned width, PathStyle style = NativePathStyle);

/// Field numbers (1-based, increasing) to convert; a 0 entry ends the list.
using WantedFields = std::array<int, 10>;
/// Converted values; values[k] belongs to wanted[k-1].
using FieldValues = OneBasedArray<double, 10>;
/// The integer at 1-based position pos after blanks: optional sign, digits; 0 when none.
[[nodiscard]] int IntAt(std::string_view text, int pos);

}  // namespace norvane
