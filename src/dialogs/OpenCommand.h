// The Open command: choosing a data file, recognising its format, reading it and completing the
// data set for the test and the plots.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/Platform.h"
#include "core/SharedState.h"
#include "datafiles/FormatRecognition.h"

namespace norvane {

class TransformSettingsForm;
struct DispatchOutcome;

struct OpenOptions {
    /// Write the settings file after a read that passes the checks (the batch checker never does).
    bool writeSettings = true;
    /// Which spectrum of a file that holds several is read (1-based).
    int spectrum = 1;
};

struct ReadOutcome {
    bool ok = false;
    DataFormat format = DataFormat::generic;
    /// The message that refused the file ("File not recognized: line 12, field 3 is not a number",
    /// ...); empty when ok.
    std::string error;
    /// The spectra the file holds (1 for the layouts with a single sweep) and the one read.
    int spectrumCount = 1;
    int spectrum = 1;
    /// The file as read, when it holds more spectra: OpenReadSpectrum stores another of them
    /// without reading the file again.
    std::shared_ptr<const DispatchOutcome> read;
};

/// Reads `path` exactly as the Open command does after the dialog, through completion.
ReadOutcome OpenDataFile(SharedState& s, Platform& p, TransformSettingsForm& form1, const std::string& path,
                         const OpenOptions& options = {});

/// The same over a file's text already in memory; `path` is the name the data set is given.
ReadOutcome OpenDataText(SharedState& s, Platform& p, TransformSettingsForm& form1, const std::string& path,
                         std::string contents, const OpenOptions& options = {});

/// Stores spectrum `options.spectrum` of a file read before (ReadOutcome::read) and completes it
/// as OpenDataFile would have; the file is not read again, and its notes (the spectra left out
/// beyond the 1,000 read, points it states but does not hold) are not shown again.
ReadOutcome OpenReadSpectrum(SharedState& s, Platform& p, TransformSettingsForm& form1, const std::string& path,
                             const DispatchOutcome& read, const OpenOptions& options);

/// The Open command with its dialog.
void OpenItemClick(SharedState& s, Platform& p, TransformSettingsForm& form1);

}  // namespace norvane
