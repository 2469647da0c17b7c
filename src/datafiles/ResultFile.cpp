// Writing the result file of the Save command.
#include "datafiles/ResultFile.h"

#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "core/SystemFile.h"
#include "util/AtomicFile.h"
#include "util/TextForms.h"
#include "util/TextHelpers.h"

namespace norvane {

namespace {

constexpr int ResultNumberWidth = 12;
constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view ColumnGap = "  ";

}  // namespace

int ResultLineCount(const SharedState& s)
{
    const bool valid = s.FitFirst >= 1 && s.FitFirst <= s.FitLast && s.FitLast <= MaxPoints;
    return valid ? s.FitLast - s.FitFirst + 1 : 0;
}

std::string ResultFileText(const SharedState& s)
{
    const int count = ResultLineCount(s);
    std::string text;
    text.reserve(64 * 7 + 70u * static_cast<std::size_t>(count));
    text.append(msg::ResultSignature).append(CrLf);
    for (std::size_t r = 0; r <= 4; ++r) text.append(s.FileInfo[r]).append(CrLf);
    text.append(std::to_string(count)).append(CrLf);
    for (int i = s.FitFirst; count > 0 && i <= s.FitLast; ++i) {
        text.append(ExpText(ResultNumberWidth, s.FreqData[i])).append(ColumnGap);
        text.append(ExpText(ResultNumberWidth, s.ZReData[i])).append(ColumnGap);
        text.append(ExpText(ResultNumberWidth, s.ZImData[i])).append(ColumnGap);
        text.append(ExpText(ResultNumberWidth, s.FitRe[i])).append(ColumnGap);
        text.append(ExpText(ResultNumberWidth, s.FitIm[i])).append(CrLf);
    }
    return text;
}

bool WriteResultFile(const SharedState& s, const std::string& path)
{
    return WriteResultFileSayingWhy(s, path).ok;
}

FileWriteResult WriteResultFileSayingWhy(const SharedState& s, const std::string& path)
{
    return ReplaceFile(path, ResultFileText(s));
}

void SaveItemClick(SharedState& s, Platform& p)
{
    // After a failed read the test range may cover points of the file that failed, mixed with
    // the model of an earlier file: such a result file would look valid and be wrong.
    if (!s.DataSetIntact && ResultLineCount(s) > 0) {
        p.messages.warn(msg::PartialDataNotSaved);
        return;
    }
    // The model columns are those of a test on these data and this range, or there is no file.
    DropStaleResult(s, p.status);
    if (ResultLineCount(s) > 0 && !ResultIsCurrent(s)) {
        p.messages.warn(msg::NoResultToSave);
        return;
    }
    FileDialogRequest request;
    request.initialDir = s.SystemSettings.SaveDir;
    request.filter = std::string(msg::SaveFilter);
    request.confirmOverwrite = true;
    const std::optional<std::string> path = p.files.chooseSaveFile(request);
    if (!path) {
        p.messages.warn(msg::DataNotSaved);
        return;
    }
    // The second line of the warning says why, in the system's words.
    if (const FileWriteResult written = WriteResultFileSayingWhy(s, *path); !written.ok) {
        p.messages.warn(std::string(msg::DataSaveError) + "\r" + written.reason);
        return;
    }
    s.SystemSettings.SaveDir = PathDir(*path);
    StoreSettings(s, p.messages);
}

}  // namespace norvane
