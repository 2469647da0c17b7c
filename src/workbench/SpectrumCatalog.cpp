// The spectra of the opened files.
#include "workbench/SpectrumCatalog.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "core/Messages.h"
#include "datafiles/DataFileReader.h"
#include "datafiles/FormatDispatch.h"
#include "dialogs/DataInfoForm.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/TransformSettingsForm.h"
#include "graphics/HeadlessCanvas.h"

namespace norvane {

namespace {

// The catalogue reads files only to list them: whatever a reader would warn about is said when
// the spectrum is opened for real, and nothing of the window changes.
class SilentMessages : public MessageBoxes {
public:
    void warn(std::string_view) override {}
    void abortWarn(std::string_view) override {}
};
class NoStatus : public StatusBar {
public:
    void setPanelText(int, std::string_view) override {}
};
class NoCommands : public CommandStates {
public:
    void setEnabled(UiItem, bool) override {}
    void setChecked(UiItem, bool) override {}
    void setAutoPopup(bool) override {}
};
class NoFiles : public FileChooser {
public:
    // No dialog opens; the answer is that no file was chosen.
    std::optional<std::string> chooseOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
};
class NoWindows : public ModalWindows {
public:
    void showDifferenceGraph() override {}
};

/// A platform that shows nothing, for the reads that only list a file.
struct SilentPlatform {
    SilentMessages messages;
    NoStatus status;
    NoCommands commands;
    NoFiles files;
    NoWindows windows;
    HeadlessCanvas canvas;
    // Members are initialised in the order they are declared, so the platform stands last, to be
    // built from parts that already exist.
    Platform platform{messages, status, commands, files, windows, canvas};
};

// The range comes from the smallest and largest frequency, not from the first and last, so it
// holds for sweeps in either direction.
SpectrumEntry entryOf(const std::string& path, const std::vector<double>& freq)
{
    SpectrumEntry e;
    e.path = path;
    e.points = freq.size();
    // An empty list has no smallest element to read; the range then stays 0 to 0 and the point
    // count is 0.
    if (!freq.empty()) {
        const auto [lo, hi] = std::minmax_element(freq.begin(), freq.end());
        e.freqMin = *lo;
        e.freqMax = *hi;
    }
    return e;
}

// Only the file's name is shown: "/data/a.txt" gives "a.txt: " and the reason.
std::string refusal(const std::string& path, const std::string& why)
{
    return std::filesystem::path(path).filename().string() + ": " + why;
}

}  // namespace

// Reads the bytes, opens the first spectrum into a scratch state, then builds the entries from the
// parsed file. A failure at either of the first two steps returns one refusal and no entries.
CatalogRead CatalogFile(const SharedState& settings, const std::string& path)
{
    CatalogRead out;
    const FileBytes bytes = ReadDataFileBytes(path);
    if (bytes.problem) {
        out.refused.push_back(refusal(path, std::string(*bytes.problem)));
        return out;
    }
    // The file is opened as the Open command opens it, with every check of its completion, but
    // into a copy that carries the window's file settings, never into the window's data set.
    auto scratch = std::make_unique<SharedState>(settings);
    SilentPlatform silent;
    TransformSettingsForm form(*scratch, silent.messages);
    // Opening the first spectrum is enough to list them all: the outcome carries the parsed file
    // with every spectrum in it.
    const ReadOutcome read = OpenDataText(*scratch, silent.platform, form, path, bytes.bytes,
                                          OpenOptions{.writeSettings = false, .spectrum = 1});
    if (!read.ok) {
        // A reader that refuses without giving a reason gets the general "not recognized" message,
        // so that no refusal is left blank.
        out.refused.push_back(refusal(path, read.error.empty() ? std::string(msg::FileNotRecognized) : read.error));
        return out;
    }
    // Without a parsed file to list, the points now in the scratch state are the only spectrum,
    // and the entry keeps its defaults of spectrum 1 of 1.
    if (!read.read || !read.read->file) {
        std::vector<double> freq;
        for (std::uint16_t i = 1; i <= scratch->NumPoints; ++i) freq.push_back(scratch->FreqData[i]);
        out.entries.push_back(entryOf(path, freq));
        return out;
    }
    const std::vector<Spectrum>& spectra = read.read->file->spectra;
    // Spectra beyond MaxSpectra get no entry, and spectrumCount carries the capped number, not the
    // file's own.
    const std::size_t count = std::min(spectra.size(), MaxSpectra);
    for (std::size_t k = 0; k < count; ++k) {
        SpectrumEntry e = entryOf(path, spectra[k].freq);
        e.spectrum = static_cast<int>(k + 1);
        e.spectrumCount = static_cast<int>(count);
        e.label = spectra[k].label;
        out.entries.push_back(std::move(e));
    }
    // This runs on one file's entries, so the same label in two different files is not numbered.
    TellApartRepeatedLabels(out.entries);
    return out;
}

// Two passes are needed, because the first "(1 of 2)" can be written only once the total is known.
// The labels "cycle 4", "cycle 5", "cycle 4" become "cycle 4 (1 of 2)", "cycle 5", "cycle 4 (2 of
// 2)". Empty labels are passed over, which leaves them to the "sweep N" text of EntryLabel.
void TellApartRepeatedLabels(std::vector<SpectrumEntry>& entries)
{
    std::map<std::string, int> seen, total;
    for (const SpectrumEntry& e : entries)
        if (!e.label.empty()) ++total[e.label];
    for (SpectrumEntry& e : entries) {
        if (e.label.empty() || total[e.label] < 2) continue;
        const int k = ++seen[e.label];
        e.label += " (" + std::to_string(k) + " of " + std::to_string(total[e.label]) + ")";
    }
}

std::vector<std::string> FolderFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (!item.is_regular_file(typeError) || item.path().filename().string().starts_with('.')) continue;
        files.push_back(item.path().string());
    }
    // Directory iteration has no guaranteed order. The sort compares characters, not numbers, so
    // "run10" comes before "run2".
    std::sort(files.begin(), files.end());
    return files;
}

CatalogRead CatalogPaths(const SharedState& settings, const std::vector<std::string>& paths)
{
    CatalogRead out;
    // Appends one file's result to the whole, so a refused file does not keep the later ones from
    // being read.
    const auto add = [&](const std::string& file) {
        CatalogRead one = CatalogFile(settings, file);
        for (SpectrumEntry& e : one.entries) out.entries.push_back(std::move(e));
        for (std::string& r : one.refused) out.refused.push_back(std::move(r));
    };
    for (const std::string& path : paths) {
        std::error_code ec;
        // A path that does not exist is no directory either, so it goes to CatalogFile like a
        // file.
        if (std::filesystem::is_directory(path, ec)) {
            for (const std::string& file : FolderFiles(path)) add(file);
        } else {
            add(path);
        }
    }
    return out;
}

std::string EntryLabel(const SpectrumEntry& e)
{
    if (!e.label.empty()) return e.label;
    if (e.spectrumCount > 1) return "sweep " + std::to_string(e.spectrum);
    return {};
}

std::string EntryRangeText(const SpectrumEntry& e)
{
    // Without points the stored range is only the default zeros, which would read as a real
    // frequency.
    if (e.points == 0) return {};
    return FrequencyText(e.freqMin) + " to " + FrequencyText(e.freqMax);
}

std::string EntryFileName(const SpectrumEntry& e)
{
    return std::filesystem::path(e.path).filename().string();
}

// Paths are compared as text, so two spellings of the same file do not match. Callers must compare
// the result with entries.size() before using it as an index.
std::size_t FindEntry(const std::vector<SpectrumEntry>& entries, const std::string& path, int spectrum)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].path == path && entries[i].spectrum == spectrum) return i;
    return entries.size();
}

}  // namespace norvane
