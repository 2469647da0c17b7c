// The Open command: the dialog, the recognition of the format, and the completion that every
// format goes through (checks, sort, test range, conversion, weights, redraw, commands).
#include "dialogs/OpenCommand.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "core/SystemFile.h"
#include "datafiles/DataFileReader.h"
#include "datafiles/DataSetCompletion.h"
#include "datafiles/FormatDispatch.h"
#include "datafiles/FormatRecognition.h"
#include "dialogs/TransformSettingsForm.h"
#include "graphics/Canvas.h"
#include "representations/Representations.h"
#include "util/NumericHelpers.h"
#include "util/TextEncoding.h"
#include "util/TextHelpers.h"

namespace norvane {

namespace {

constexpr std::size_t StatusPathWidth = 40;

/// Ends a read that failed: the warning, the commands that need data switched off, and the data
/// set marked as not belonging to any file. The window no longer shows the previous file's name,
/// chi-square and model as if they still were current: the plot is emptied.
void refuse(SharedState& s, Platform& p, std::string_view message, ReadOutcome& out)
{
    p.messages.warn(message);
    p.commands.setAutoPopup(false);
    p.commands.setEnabled(UiItem::KKTransform1, false);
    p.commands.setEnabled(UiItem::Graphics1, false);
    p.commands.setEnabled(UiItem::SpeedButton2, false);
    s.DataSetIntact = false;
    // The result of a test belongs to the data set it was made on.
    DiscardTestResult(s, p.status);
    s.PlotShown = false;
    p.status.setPanelText(2, "");
    p.plotCanvas.fillRect({0, 0, p.plotCanvas.width(), p.plotCanvas.height()}, White);
    out.ok = false;
    out.error = std::string(message);
}

void showNewData(SharedState& s, Platform& p, TransformSettingsForm& form1)
{
    DiscardTestResult(s, p.status);
    p.commands.setAutoPopup(true);
    SetGraphMode(s, p, s.GraphMode);
    ShowRepresentation(s, p, s.Representation, s.GraphMode);
    p.commands.setEnabled(UiItem::KKTransform1, true);
    p.commands.setEnabled(UiItem::Graphics1, true);
    s.DataFreqMin = s.FreqMin = s.FreqData[1];
    s.DataFreqMax = s.FreqMax = s.FreqData[s.NumPoints];
    const std::string& name = s.DataFileName;
    // A file of several spectra says how many there are and which one is shown, within the width.
    const std::string which =
        s.SpectrumCount > 1 ? msg::SpectrumOfCount(s.SpectrumIndex, s.SpectrumCount) : std::string();
    const std::size_t width = StatusPathWidth - which.size();
    p.status.setPanelText(2, FitPath(name, static_cast<unsigned>(width)) + which);
    form1.CheckDataSize();
}

/// The completion after the file has been read to its end.
ReadOutcome complete(SharedState& s, Platform& p, TransformSettingsForm& form1, const DispatchOutcome& read,
                     const OpenOptions& options)
{
    ReadOutcome out;
    out.format = read.format;
    out.spectrumCount = read.spectrumCount;
    out.spectrum = read.spectrum;
    s.DataFormatName = std::string(FormatName(read.format));
    s.SpectrumCount = static_cast<std::uint16_t>(read.spectrumCount);
    s.SpectrumIndex = static_cast<std::uint16_t>(read.spectrum);
    if (const auto refusal = ReadRefusal(s, read)) {
        refuse(s, p, *refusal, out);
        return out;
    }
    s.FileInfo[0] = msg::ResultSignature;
    s.SystemSettings.DataDir = PathDir(s.DataFileName);
    if (options.writeSettings) StoreSettings(s, p.messages);
    if (const auto refusal = OrderDataSet(s)) {
        s.KKDone = false;
        refuse(s, p, *refusal, out);
        return out;
    }
    p.commands.setEnabled(UiItem::SpeedButton2, true);
    s.NumTau = DefaultTauCount(s);
    DiscardTestResult(s, p.status);
    if (!PrepareImpedance(s, read)) {
        s.KKDone = false;
        refuse(s, p, msg::DivisionByZero, out);
        return out;
    }
    showNewData(s, p, form1);
    s.DataSetIntact = true;
    out.ok = true;
    return out;
}

/// Stores the spectrum asked for and completes it.
ReadOutcome storeAndComplete(SharedState& s, Platform& p, TransformSettingsForm& form1, const DispatchOutcome& read,
                             const OpenOptions& options)
{
    // A new data set starts with every point in the fit.
    s.Excluded.fill(0);
    ReadOutcome out = complete(s, p, form1, StoreSpectrum(s, p.messages, read, options.spectrum), options);
    return out;
}

ReadOutcome readAndComplete(SharedState& s, Platform& p, TransformSettingsForm& form1, std::string_view bytes,
                            const OpenOptions& options)
{
    auto read = std::make_shared<DispatchOutcome>(ReadDataFile(s, p.messages, bytes));
    ReadOutcome out = storeAndComplete(s, p, form1, *read, options);
    if (read->file && read->spectrumCount > 1) out.read = std::move(read);
    return out;
}

}  // namespace

ReadOutcome OpenDataText(SharedState& s, Platform& p, TransformSettingsForm& form1, const std::string& path,
                         std::string contents, const OpenOptions& options)
{
    s.DataFileName = path;
    s.DataSetIntact = false;
    return readAndComplete(s, p, form1, contents, options);
}

ReadOutcome OpenDataFile(SharedState& s, Platform& p, TransformSettingsForm& form1, const std::string& path,
                         const OpenOptions& options)
{
    s.DataFileName = path;
    s.DataSetIntact = false;
    FileBytes file = ReadDataFileBytes(path);
    if (file.problem) {
        // Nothing of the previous file may look as if it described this one.
        for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r].clear();
        s.DataFormatName.clear();
        s.SpectrumCount = s.SpectrumIndex = 0;
        ReadOutcome out;
        refuse(s, p, NotRecognizedText(*file.problem), out);
        return out;
    }
    return readAndComplete(s, p, form1, file.bytes, options);
}

ReadOutcome OpenReadSpectrum(SharedState& s, Platform& p, TransformSettingsForm& form1, const std::string& path,
                             const DispatchOutcome& read, const OpenOptions& options)
{
    s.DataFileName = path;
    s.DataSetIntact = false;
    return storeAndComplete(s, p, form1, read, options);
}

void OpenItemClick(SharedState& s, Platform& p, TransformSettingsForm& form1)
{
    FileDialogRequest request;
    request.initialDir = s.SystemSettings.DataDir;
    request.filter = std::string(msg::OpenFilter);
    request.mustExist = true;
    const std::optional<std::string> path = p.files.chooseOpenFile(request);
    if (!path) return;
    (void)OpenDataFile(s, p, form1, *path);
}

}  // namespace norvane
