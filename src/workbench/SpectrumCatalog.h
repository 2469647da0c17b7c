// The spectra of the files a user has opened, one entry each, with what tells them apart: the
// file, the sweep's place and label, its points and frequency range, and a test's verdict.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/KKTestSummary.h"
#include "core/SharedState.h"

namespace norvane {

struct SpectrumEntry {
    std::string path;
    /// The spectrum's place in its file (1-based) and the file's number of spectra.
    int spectrum = 1;
    int spectrumCount = 1;
    /// What the file calls this sweep ("cycle 3"); empty when it says nothing.
    std::string label;
    std::size_t points = 0;
    double freqMin = 0.0;
    double freqMax = 0.0;
    /// The last test of this spectrum: verdict (vdNone before any) and its one-line reason.
    TVerdict verdict = TVerdict::vdNone;
    std::string verdictText;
    bool operator==(const SpectrumEntry&) const = default;
};

/// What opening a list of paths found.
struct CatalogRead {
    std::vector<SpectrumEntry> entries;
    /// "name: why" for each file no reader took.
    std::vector<std::string> refused;
};

/// Every spectrum of the data file at `path`, read with the file settings of `settings` (the
/// generic layout's header lines and representation), without changing any state or showing
/// any message. A refused file gives no entry and its reason.
[[nodiscard]] CatalogRead CatalogFile(const SharedState& settings, const std::string& path);

/// A label that several sweeps of one file share (a cycle measured in two steps) gets their
/// order: "cycle 4 (1 of 2)", "cycle 4 (2 of 2)". Labels given once stay as they are.
void TellApartRepeatedLabels(std::vector<SpectrumEntry>& entries);

/// The files of a folder that could hold data, in the order of their names: regular files whose
/// names do not start with a dot; sub-folders are not entered.
[[nodiscard]] std::vector<std::string> FolderFiles(const std::string& folder);

/// CatalogFile of each path, a folder standing for its FolderFiles; entries in the order given.
[[nodiscard]] CatalogRead CatalogPaths(const SharedState& settings, const std::vector<std::string>& paths);

/// The label a row shows: the file's label, else "sweep N" for a file of several, else "".
[[nodiscard]] std::string EntryLabel(const SpectrumEntry& entry);
/// "10 mHz to 100 kHz"; empty without points.
[[nodiscard]] std::string EntryRangeText(const SpectrumEntry& entry);
/// The file's name without its folder.
[[nodiscard]] std::string EntryFileName(const SpectrumEntry& entry);

/// The index of the entry of `path` and `spectrum`, or entries.size() when there is none.
[[nodiscard]] std::size_t FindEntry(const std::vector<SpectrumEntry>& entries, const std::string& path, int spectrum);

}  // namespace norvane
