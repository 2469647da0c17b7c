// The Open command: the dialog, the recognition of the format, and the completion that every
// format goes through (checks, sort, test range, conversion, weights, redraw, commands).
#include "datafiles/OpenCommand.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "core/SystemFile.h"
#include "datafiles/DataFileReader.h"
#include "datafiles/FormatDispatch.h"
#include "datafiles/FormatRecognition.h"
#include "datafiles/SortByFrequency.h"
#include "dialogs/DataInfoForm.h"
#include "dialogs/TransformSettingsForm.h"
#include "graphics/Canvas.h"
#include "representations/Representations.h"
#include "util/NumericHelpers.h"
#include "util/TextEncoding.h"
#include "util/TextHelpers.h"

namespace norvane {

namespace {

constexpr std::size_t StatusPathWidth = 40;

std::string NotRecognizedText(std::string_view reason)
{
    std::string text(msg::FileNotRecognized);
    if (!reason.empty()) text.append(msg::ReasonSeparator).append(reason);
    return text;
}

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

bool pointsFinite(const SharedState& s, bool withWeights)
{
    for (int i = 1; i <= s.NumPoints; ++i) {
        if (!std::isfinite(s.FreqData[i]) || !std::isfinite(s.ZReData[i]) || !std::isfinite(s.ZImData[i])) return false;
        if (withWeights && (!std::isfinite(s.WeightRe[i]) || !std::isfinite(s.WeightIm[i]))) return false;
    }
    return true;
}

// A weight factor is one over a variance; a negative one would make the chi-square negative.
// With one weight column only WeightRe has been read (WeightIm gets a copy later).
bool weightsNonNegative(const SharedState& s, TWeightMode mode)
{
    for (int i = 1; i <= s.NumPoints; ++i) {
        if (s.WeightRe[i] < 0.0) return false;
        if (mode == TWeightMode::wfRealImag && s.WeightIm[i] < 0.0) return false;
    }
    return true;
}

bool readsWeights(TWeightMode mode)
{
    return mode == TWeightMode::wfSingle || mode == TWeightMode::wfRealImag;
}

/// The weight mode a read computes its weights by. The settings' mode describes the columns of a
/// generic file; the instrument formats carry no weight columns (the re-saved reader and the
/// readers that set the mode have already chosen it), so they always get the internal weights and
/// never the weights an earlier file left in the arrays. The stored mode is left as it is.
TWeightMode weightModeOf(const SharedState& s, const DispatchOutcome& read)
{
    if (read.internalWeights) return TWeightMode::wfInternal;
    switch (read.format) {
    case DataFormat::version6:
    case DataFormat::version8:
    case DataFormat::numbered:
    case DataFormat::acm: return TWeightMode::wfInternal;
    default: return s.SystemSettings.WeightMode;
    }
}

/// The test range by the fixed bounds; each search stops at the last point it may reach.
void setTestRange(SharedState& s)
{
    const int n = s.NumPoints;
    int first = 1;
    if (s.FreqMinFixed)
        while (first < n && !(s.FreqData[first] >= s.FixedFreqMin)) ++first;
    int last = n;
    if (s.FreqMaxFixed)
        while (last > 1 && !(s.FreqData[last] <= s.FixedFreqMax)) --last;
    s.FitFirst = static_cast<std::uint16_t>(first);
    s.FitLast = static_cast<std::uint16_t>(last);
}

/// 1 + the decades of the test range times the time constants per decade, rounded half to even.
std::uint16_t tauCount(const SharedState& s)
{
    const double lg = Log10Abs(s.FreqData[s.FitLast] / s.FreqData[s.FitFirst]);
    // Frequencies hundreds of decades apart can make the product infinite; the transform settings
    // limit the count far below this cap anyway.
    const double product = std::clamp(lg * s.TauPerDecade, 0.0, 65534.0);
    return static_cast<std::uint16_t>(1 + RoundHalfEven(std::isnan(product) ? 0.0 : product));
}

/// The weight factors by WeightMode; false when a point makes the internal weight divide by zero.
/// The internal weights 1/|Z|^2 where the file gives none; the point whose weight is no finite
/// number (Z = 0, or |Z| too small), 0 when every point has one.
std::size_t computeWeights(SharedState& s, TWeightMode mode)
{
    for (int i = 1; i <= s.NumPoints; ++i) {
        if (mode == TWeightMode::wfSingle) {
            s.WeightIm[i] = s.WeightRe[i];
        } else if (mode != TWeightMode::wfRealImag) {
            const long double re = s.ZReData[i];
            const long double im = s.ZImData[i];
            const double w = static_cast<double>(1.0L / (re * re + im * im));
            if (!std::isfinite(w)) return static_cast<std::size_t>(i);
            s.WeightRe[i] = s.WeightIm[i] = w;
        }
    }
    return 0;
}

/// The first point that is not finite, 0 when all are.
std::size_t firstNotFinite(const SharedState& s)
{
    for (int i = 1; i <= s.NumPoints; ++i)
        if (!std::isfinite(s.ZReData[i]) || !std::isfinite(s.ZImData[i])) return static_cast<std::size_t>(i);
    return 0;
}

/// "Data Error, Division by Zero" with the point that caused it (by rising frequency, as the
/// data set holds them), so that the user can find the row.
std::string divisionByZero(const SharedState& s, std::size_t point, std::string_view what)
{
    return msg::DivisionByZeroAt(point, s.NumPoints, FrequencyText(s.FreqData[point]), what);
}

/// Steps that need impedance: conversion of a generic file, then the weights. The refusal when
/// a point divides by zero or leaves the range of a double.
std::optional<std::string> prepareImpedance(SharedState& s, bool generic, TWeightMode mode)
{
    if (generic) {
        if (const std::size_t bad = ConvertToImpedance(s, s.SystemSettings.FileFormat))
            return divisionByZero(s, bad, msg::PointNotConvertible);
        if (const std::size_t bad = firstNotFinite(s)) return divisionByZero(s, bad, msg::PointOutOfRange);
    }
    if (const std::size_t bad = computeWeights(s, mode)) {
        const bool zero = s.ZReData[bad] == 0.0 && s.ZImData[bad] == 0.0;
        return divisionByZero(s, bad, zero ? msg::PointZeroImpedance : msg::PointTinyImpedance);
    }
    return std::nullopt;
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
    const TWeightMode weightMode = weightModeOf(s, read);
    const bool weightsRead = readsWeights(weightMode);
    if (read.readError || s.NumPoints < 5 || !pointsFinite(s, weightsRead)) {
        refuse(s, p, NotRecognizedText(read.reason), out);
        return out;
    }
    if (weightsRead && !weightsNonNegative(s, weightMode)) {
        refuse(s, p, msg::NegativeWeights, out);
        return out;
    }
    s.FileInfo[0] = msg::ResultSignature;
    s.SystemSettings.DataDir = PathDir(s.DataFileName);
    if (options.writeSettings) StoreSettings(s, p.messages);
    SortByFrequency(s, s.NumPoints);
    setTestRange(s);
    // Tested one by one: the product of two tiny frequencies could round to zero.
    if (s.FreqData[1] == 0.0 || s.FreqData[s.NumPoints] == 0.0 || s.FreqData[1] < 0.0) {
        s.KKDone = false;
        // Sorted ascending: a negative frequency, if any, is the first one.
        refuse(s, p, s.FreqData[1] < 0.0 && s.FreqData[s.NumPoints] != 0.0 ? msg::NegativeFreq : msg::ZeroFreq, out);
        return out;
    }
    p.commands.setEnabled(UiItem::SpeedButton2, true);
    s.NumTau = tauCount(s);
    DiscardTestResult(s, p.status);
    if (const auto problem = prepareImpedance(s, read.generic, weightMode)) {
        s.KKDone = false;
        refuse(s, p, *problem, out);
        return out;
    }
    showNewData(s, p, form1);
    s.DataSetIntact = true;
    out.ok = true;
    return out;
}

/// Stores the spectrum asked for and completes it.
ReadOutcome storeAndComplete(SharedState& s, Platform& p, TransformSettingsForm& form1, const DispatchOutcome& read,
                             const OpenOptions& options, bool notesShownBefore = false)
{
    // A new data set starts with every point in the fit.
    s.Excluded.fill(0);
    ReadOutcome out =
        complete(s, p, form1, StoreSpectrum(s, p.messages, read, options.spectrum, notesShownBefore), options);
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
    // The notes about the file were shown with the spectrum first stored from this read.
    return storeAndComplete(s, p, form1, read, options, true);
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
