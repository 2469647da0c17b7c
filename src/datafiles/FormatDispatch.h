// Which reader reads a data file: one table of every reader, in the order they are tried (the
// layouts recognised by their first line as always, then today's formats with a signature of
// their own, the generic layout, and the formats recognised by their content); the file is read
// once, and every spectrum of it is stored from that one read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Platform.h"
#include "core/SharedState.h"
#include "datafiles/FormatRecognition.h"
#include "datafiles/SpectrumFile.h"

namespace norvane {

/// The most spectra of one file that are offered; the rest are said to be there but not read.
inline constexpr std::size_t MaxSpectra = 1000;

/// What the completion needs to know about the read that filled the data set.
struct DispatchOutcome {
    DataFormat format = DataFormat::generic;
    /// The file is refused: a number or count did not read, or no reader could read it.
    bool readError = false;
    /// Why, for "File not recognized: ..."; empty when nothing more can be said.
    std::string reason;
    /// The values are in the representation of the settings' generic layout.
    bool generic = false;
    /// The format carries no weight factors: the internal ones apply whatever the settings say.
    bool internalWeights = false;
    int spectrumCount = 1;
    int spectrum = 1;
    std::vector<std::string> notes;
    /// Every spectrum a reader of today found, each a sweep of its own; null for the layouts
    /// read straight into the data set. Shared, so each spectrum is stored without a new read.
    std::shared_ptr<const SpectrumFile> file;
};

/// Reads the file's bytes once: a layout of old into the data set, or the spectra of today's
/// formats into `file` (none stored yet). Warnings of an attempt that a later reader recovers
/// from are never shown; those of the reader whose result stands are passed to `messages`.
[[nodiscard]] DispatchOutcome ReadDataFile(SharedState& s, MessageBoxes& messages, std::string_view bytes);

/// Puts spectrum `spectrum` (1-based, clamped) of a read into the data set, with the notes of
/// its file (shown on `messages` unless `notesShownBefore`: a further spectrum of a file whose
/// first one was stored, so that a note about the file is shown once per file); a read without
/// `file` is returned as it is.
[[nodiscard]] DispatchOutcome StoreSpectrum(SharedState& s, MessageBoxes& messages, const DispatchOutcome& read,
                                            int spectrum, bool notesShownBefore = false);

/// ReadDataFile, then StoreSpectrum.
[[nodiscard]] DispatchOutcome ReadDataSet(SharedState& s, MessageBoxes& messages, std::string_view bytes, int spectrum);

/// Why a refused read of the settings' generic layout was refused, from the state it left.
[[nodiscard]] std::string GenericRefusalReason(const SharedState& s);

}  // namespace norvane
