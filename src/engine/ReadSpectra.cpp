// Reading a file into spectra through the readers' table and the completion of the Open
// command, in a state of its own for each call.
#include "engine/ReadSpectra.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/Messages.h"
#include "core/Platform.h"
#include "core/SystemFile.h"
#include "datafiles/DataFileReader.h"
#include "datafiles/DataSetCompletion.h"
#include "datafiles/FormatDispatch.h"
#include "engine/QuietPlatform.h"
#include "engine/StateOfSpectrum.h"

namespace norvane::engine {

namespace {

/// The data set the completion left in s as a spectrum.
Spectrum spectrumOf(const SharedState& s, const DispatchOutcome& stored, const std::string& name)
{
    Spectrum sp;
    const int n = s.NumPoints;
    sp.frequency.reserve(n);
    sp.impedance.reserve(n);
    for (int i = 1; i <= n; ++i) {
        sp.frequency.push_back(s.FreqData[i]);
        sp.impedance.emplace_back(s.ZReData[i], s.ZImData[i]);
    }
    if (ReadsWeights(WeightModeOf(s, stored))) {
        sp.weightRe.assign(s.WeightRe.data(), s.WeightRe.data() + n);
        sp.weightIm.assign(s.WeightIm.data(), s.WeightIm.data() + n);
    }
    sp.index = stored.spectrum;
    sp.count = stored.spectrumCount;
    sp.format = std::string(FormatName(stored.format));
    sp.file = name;
    sp.description.assign(s.FileInfo.begin() + 1, s.FileInfo.end());
    return sp;
}

/// Spectrum `k` of a read through the completion, as the Open command completes it. `said` holds
/// what the read said for the first spectrum; a further spectrum is stored from the same read and
/// hears only its own notes, as when the desktop stores it from a read it keeps.
Expected<Spectrum> completeSpectrum(SharedState& s, const DispatchOutcome& read, int k, const std::string& name,
                                    CollectingMessages& said)
{
    // A new data set starts with every point in the fit.
    s.Excluded.fill(0);
    const DispatchOutcome stored = StoreSpectrum(s, said, read, k);
    if (auto refusal = ReadRefusal(s, stored)) return Expected<Spectrum>::failure(std::move(*refusal));
    if (auto refusal = OrderDataSet(s)) return Expected<Spectrum>::failure(std::move(*refusal));
    if (!PrepareImpedance(s, stored)) return Expected<Spectrum>::failure(std::string(msg::DivisionByZero));
    Spectrum sp = spectrumOf(s, stored, name);
    if (stored.file && static_cast<std::size_t>(stored.spectrum) <= stored.file->spectra.size())
        sp.label = stored.file->spectra[static_cast<std::size_t>(stored.spectrum - 1)].label;
    sp.warnings = said.texts();
    sp.warningCount = said.count();
    return sp;
}

Expected<FileSpectra> readBytes(std::string_view bytes, const std::string& name, const GenericLayout& layout)
{
    auto s = std::make_unique<SharedState>();
    SetInitialValues(*s);
    s->SystemSettings = SettingsOf(layout);
    s->DataFileName = name;
    CollectingMessages said;
    const DispatchOutcome read = ReadDataFile(*s, said, bytes);
    FileSpectra file;
    file.format = std::string(FormatName(read.format));
    for (int k = 1; k <= std::max(read.spectrumCount, 1); ++k) {
        CollectingMessages own;
        file.spectra.push_back(completeSpectrum(*s, read, k, name, k == 1 ? said : own));
    }
    if (file.spectra.size() == 1 && !file.spectra.front().ok())
        return Expected<FileSpectra>::failure(file.spectra.front().error());
    return file;
}

}  // namespace

Expected<FileSpectra> ReadSpectraBytes(std::string_view bytes, const std::string& name, const GenericLayout& layout)
{
    try {
        return readBytes(bytes, name, layout);
    } catch (const std::bad_alloc&) {
        return Expected<FileSpectra>::failure("out of memory");
    }
}

Expected<FileSpectra> ReadSpectra(const std::string& path, const GenericLayout& layout)
{
    FileBytes file = ReadDataFileBytes(path);
    if (file.problem) return Expected<FileSpectra>::failure(NotRecognizedText(*file.problem));
    return ReadSpectraBytes(file.bytes, path, layout);
}

}  // namespace norvane::engine
