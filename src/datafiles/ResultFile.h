// The result file ("KRA-KRO-ZZ"): the points of the test range with the KK model beside them.
#pragma once

#include <string>

#include "core/Platform.h"
#include "core/SharedState.h"
#include "util/AtomicFile.h"

namespace norvane {

/// The number of data lines: FitLast - FitFirst + 1 when 1 <= FitFirst <= FitLast <= MaxPoints, else 0.
[[nodiscard]] int ResultLineCount(const SharedState& s);

/// The file's text: signature, FileInfo[0..4], the count, then per point of the test range five
/// 12-character numbers (f, Z', Z'', model Z', model Z'') separated by two blanks; CR LF line ends.
[[nodiscard]] std::string ResultFileText(const SharedState& s);

/// Replaces `path` with the result file through a temporary file; false (old file intact) on failure.
[[nodiscard]] bool WriteResultFile(const SharedState& s, const std::string& path);
/// The same, saying why a write failed.
[[nodiscard]] FileWriteResult WriteResultFileSayingWhy(const SharedState& s, const std::string& path);

/// The Save command: refused ("Data not saved", no K-K test on these data) while no test result
/// belongs to the data and test range as they are; asks for a name in SaveDir; "Data not saved" when cancelled, "Data
/// save error" and on a second line the reason when the write fails; otherwise SaveDir becomes the file's folder and
/// the settings are stored.
void SaveItemClick(SharedState& s, Platform& p);

}  // namespace norvane
