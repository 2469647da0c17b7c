// The re-saved data file ("RESAVED-ZZ"): the whole data set as impedance, written next to the file
// it was read from by "save default", and read back by the Open command.
#pragma once

#include <string>
#include <string_view>

#include "core/Platform.h"
#include "core/SharedState.h"
#include "util/TextHelpers.h"

namespace norvane {

/// The file's text: signature, FileInfo[1..5], NumPoints, then one line per point of three
/// 14-character numbers separated by one blank; every line ends with CR LF.
[[nodiscard]] std::string ResavedFileText(const SharedState& s);

/// Where "save default" writes: folder + name + suffix + ".dat", the suffix being "-" and the next
/// two characters of an extension that starts with a capital "P" (run.P12 -> run-12.dat).
[[nodiscard]] std::string ResavedTargetName(std::string_view dataFileName, PathStyle style = NativePathStyle);

/// Whether the file at `path` is one "save default" writes: its first line is "RESAVED-ZZ" alone.
/// (A first line "RESAVED-ZZFuncW" marks weight columns, which "save default" would not keep.)
[[nodiscard]] bool IsOwnResavedFile(const std::string& path);

/// The "save default" button: replaces the target file through a temporary file. Refused with
/// "Data not saved" when the data set is not that of a successful read. An existing target that is
/// not such a file is replaced only when the user says Yes; No writes nothing and also says
/// "Data not saved". A write that fails says "Data not saved" with the reason on a second line.
/// Disables the button after a successful write.
void SpeedButton2Click(SharedState& s, Platform& p);

}  // namespace norvane
