// The spectra of the opened files.
#include "workbench/SpectrumCatalog.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/Messages.h"
#include "datafiles/DataFileReader.h"
#include "datafiles/FormatDispatch.h"
#include "dialogs/DataInfoForm.h"

namespace norvane {

namespace {

// The catalogue reads files only to list them: whatever a reader would warn about is said when
// the spectrum is opened for real.
class SilentMessages : public MessageBoxes {
public:
    void warn(std::string_view) override {}
    void abortWarn(std::string_view) override {}
};

SpectrumEntry entryOf(const std::string& path, const std::vector<double>& freq)
{
    SpectrumEntry e;
    e.path = path;
    e.points = freq.size();
    if (!freq.empty()) {
        const auto [lo, hi] = std::minmax_element(freq.begin(), freq.end());
        e.freqMin = *lo;
        e.freqMax = *hi;
    }
    return e;
}

std::string refusal(const std::string& path, const std::string& why)
{
    return std::filesystem::path(path).filename().string() + ": " + why;
}

}  // namespace

CatalogRead CatalogFile(const SharedState& settings, const std::string& path)
{
    CatalogRead out;
    const FileBytes bytes = ReadDataFileBytes(path);
    if (bytes.problem) {
        out.refused.push_back(refusal(path, std::string(*bytes.problem)));
        return out;
    }
    // A scratch copy carries the file settings the generic layout is read with; the reader
    // writes its points into it, never into the window's data set.
    auto scratch = std::make_unique<SharedState>(settings);
    SilentMessages silent;
    const DispatchOutcome read = ReadDataFile(*scratch, silent, bytes.bytes);
    if (read.readError) {
        out.refused.push_back(refusal(path, read.reason.empty() ? std::string(msg::FileNotRecognized) : read.reason));
        return out;
    }
    if (!read.file) {
        std::vector<double> freq;
        for (std::uint16_t i = 1; i <= scratch->NumPoints; ++i) freq.push_back(scratch->FreqData[i]);
        out.entries.push_back(entryOf(path, freq));
        return out;
    }
    const std::size_t count = std::min(read.file->spectra.size(), MaxSpectra);
    for (std::size_t k = 0; k < count; ++k) {
        SpectrumEntry e = entryOf(path, read.file->spectra[k].freq);
        e.spectrum = static_cast<int>(k + 1);
        e.spectrumCount = static_cast<int>(count);
        e.label = read.file->spectra[k].label;
        out.entries.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> FolderFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (!item.is_regular_file(typeError) || item.path().filename().string().starts_with('.')) continue;
        files.push_back(item.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

CatalogRead CatalogPaths(const SharedState& settings, const std::vector<std::string>& paths)
{
    CatalogRead out;
    const auto add = [&](const std::string& file) {
        CatalogRead one = CatalogFile(settings, file);
        for (SpectrumEntry& e : one.entries) out.entries.push_back(std::move(e));
        for (std::string& r : one.refused) out.refused.push_back(std::move(r));
    };
    for (const std::string& path : paths) {
        std::error_code ec;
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
    if (e.points == 0) return {};
    return FrequencyText(e.freqMin) + " to " + FrequencyText(e.freqMax);
}

std::string EntryFileName(const SpectrumEntry& e)
{
    return std::filesystem::path(e.path).filename().string();
}

std::size_t FindEntry(const std::vector<SpectrumEntry>& entries, const std::string& path, int spectrum)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].path == path && entries[i].spectrum == spectrum) return i;
    return entries.size();
}

}  // namespace norvane
