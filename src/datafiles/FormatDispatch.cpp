// The dispatcher: the old recognition and its readers first, exactly as they read; then the
// readers of today's formats in the order of their table, each on the decoded text.
#include "core/Messages.h"
#include "datafiles/FormatDispatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "datafiles/DataFileReader.h"
#include "datafiles/FormatReaders.h"
#include "datafiles/FormatRecognition.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"

namespace norvane {

namespace {

/// Holds the warnings of one attempt until it is known whether its result stands.
class HeldMessages : public MessageBoxes {
public:
    void warn(std::string_view text) override { m_texts.emplace_back(text); }
    void abortWarn(std::string_view text) override { m_texts.emplace_back(text); }
    void passOn(MessageBoxes& to) const
    {
        for (const std::string& t : m_texts) to.warn(t);
    }

private:
    std::vector<std::string> m_texts;
};

/// What a failed attempt of a reader of the old layouts may have changed.
struct DataSnapshot {
    PointArray freq, zre, zim, wre, wim;
    std::uint16_t numPoints = 0;
    std::array<std::string, 6> info;
    TWeightMode weightMode = TWeightMode::wfInternal;
};

DataSnapshot take(const SharedState& s)
{
    return {s.FreqData, s.ZReData, s.ZImData, s.WeightRe, s.WeightIm, s.NumPoints, s.FileInfo, s.SystemSettings.WeightMode};
}

void restore(SharedState& s, const DataSnapshot& d)
{
    s.FreqData = d.freq;
    s.ZReData = d.zre;
    s.ZImData = d.zim;
    s.WeightRe = d.wre;
    s.WeightIm = d.wim;
    s.NumPoints = d.numPoints;
    s.FileInfo = d.info;
    s.SystemSettings.WeightMode = d.weightMode;
}

using Reader = void (*)(ReadContext&);

Reader readerFor(DataFormat format)
{
    switch (format) {
    case DataFormat::zplotw: return ReadZPlotWFile;
    case DataFormat::zplot2: return ReadZPlot2File;
    case DataFormat::autolab: return ReadAutolabFile;
    case DataFormat::ninecolumn: return ReadNineColumnFile;
    case DataFormat::version6: return ReadVersion6File;
    case DataFormat::version8: return ReadVersion8File;
    case DataFormat::resaved: return ReadResavedFile;
    case DataFormat::numbered: return ReadNumberedFile;
    case DataFormat::acm: return ReadAcmFile;
    default: break;
    }
    return ReadGenericFile;
}

/// The reader the first line chooses, run to the end as it always has been.
DispatchOutcome readOldLayout(SharedState& s, MessageBoxes& messages, std::string_view bytes)
{
    DataFileReader in{std::string(bytes)};
    const std::string firstLine = in.readLine();
    // A format that sets fewer than five description lines must not show the previous file's.
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r].clear();
    DispatchOutcome out;
    out.format = RecognizeFormat(firstLine);
    ReadContext context{s, messages, in, firstLine};
    readerFor(out.format)(context);
    out.readError = in.error();
    out.reason = in.errorText();
    out.generic = out.format == DataFormat::generic;
    return out;
}

/// The completion would accept what the read left: no error, five points or more, all finite,
/// and no zero frequency at either end of the sorted data.
bool completionAccepts(const SharedState& s, bool readError)
{
    if (readError || s.NumPoints < 5) return false;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int i = 1; i <= s.NumPoints; ++i) {
        if (!std::isfinite(s.FreqData[i]) || !std::isfinite(s.ZReData[i]) || !std::isfinite(s.ZImData[i])) return false;
        lo = std::min(lo, s.FreqData[i]);
        hi = std::max(hi, s.FreqData[i]);
    }
    return lo != 0.0 && hi != 0.0;
}

/// Puts spectrum `wanted` of a reader's file into the data set.
DispatchOutcome store(SharedState& s, MessageBoxes& messages, const SpectrumFile& file, DataFormat format, int wanted)
{
    DispatchOutcome out;
    out.format = format;
    out.internalWeights = true;
    // Each spectrum is opened on its own (the batch checker reads the file once per spectrum), so
    // a file that splits into ever more spectra is read up to a bound.
    out.spectrumCount = static_cast<int>(std::min<std::size_t>(file.spectra.size(), MaxSpectra));
    out.spectrum = std::clamp(wanted, 1, out.spectrumCount);
    out.notes = file.notes;
    if (file.spectra.size() > MaxSpectra)
        out.notes.push_back("File holds " + std::to_string(file.spectra.size()) + " spectra, the first " +
                            std::to_string(MaxSpectra) + " are read");
    for (const std::string& note : out.notes) messages.warn(note);
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r] = file.info[r - 1];
    const Spectrum& sweep = file.spectra[static_cast<std::size_t>(out.spectrum - 1)];
    if (sweep.size() > MaxPoints) {
        s.NumPoints = 0;
        out.readError = true;
        out.reason = std::string(msg::TooManyPoints);
        return out;
    }
    s.NumPoints = static_cast<std::uint16_t>(sweep.size());
    for (std::size_t k = 0; k < sweep.size(); ++k) {
        s.FreqData[k + 1] = sweep.freq[k];
        s.ZReData[k + 1] = sweep.zre[k];
        s.ZImData[k + 1] = sweep.zim[k];
    }
    if (s.NumPoints < 5) out.reason = "the spectrum holds only " + std::to_string(s.NumPoints) + " of the 5 points needed";
    return out;
}

bool holdsSpectrum(const SpectrumRead& r) { return !r.problem && !r.file.spectra.empty(); }

/// Remembers the first problem of a reader that recognised the file: the most telling reason.
void notePrimary(std::optional<ReadProblem>& primary, const SpectrumRead& r)
{
    if (primary) return;
    primary = r.problem ? *r.problem : ReadProblem{0, 0, std::string(msg::NoSpectrum)};
}

/// The first of the formats that recognises the text and reads a spectrum from it, stored in the
/// data set; the problem of the first that recognised it but could not read it goes to `primary`.
std::optional<DispatchOutcome> firstThatReads(std::span<const SpectrumFormat* const> formats, SharedState& s,
                                              MessageBoxes& messages, const TextLines& text,
                                              const DataSnapshot& before, int spectrum,
                                              std::optional<ReadProblem>& primary)
{
    for (const SpectrumFormat* format : formats) {
        if (!format->recognize(text)) continue;
        const SpectrumRead r = format->read(text);
        if (!holdsSpectrum(r)) {
            notePrimary(primary, r);
            continue;
        }
        restore(s, before);
        return store(s, messages, r.file, format->format, spectrum);
    }
    return std::nullopt;
}

/// The generic layout read the file, but the file plainly is not of that layout: its heading
/// names |Z| and phase, or its fields have decimal commas that delimited reading splits apart.
std::optional<std::string> genericMisfit(const TextLines& t, const TSystemSettings& settings)
{
    const std::size_t skipped = static_cast<std::size_t>(std::max(0, settings.HeaderLines)) +
                                (settings.HasPointCount ? 1u : 0u) + (settings.HasColumnHeading ? 1u : 0u);
    // The heading may also stand where the layout expects data: a delimited layout drops it.
    for (std::size_t i = 0; i < skipped + 3 && i < t.lines.size(); ++i) {
        const std::optional<TableLayout> layout = LayoutFromHeading(t, i);
        if (layout && !layout->columns.cartesian())
            return "line " + std::to_string(i + 1) + " names |Z| and phase columns, which the layout of File properties does not describe";
    }
    if (settings.SpaceDelimited) return std::nullopt;
    for (std::size_t i = skipped, seen = 0; i < t.lines.size() && seen < 50; ++i) {
        const std::string_view line = t.lines[i];
        if (TrimBlanks(line).empty()) continue;
        ++seen;
        const Separator sep = DetectSeparator(line);
        if (sep != Separator::comma && UsesDecimalComma(line, sep))
            return "line " + std::to_string(i + 1) + " has decimal commas, which the layout of File properties does not read";
    }
    return std::nullopt;
}

/// A file the old recognition calls generic: today's formats by signature, the generic layout,
/// then the formats recognised by their content.
DispatchOutcome readUnsigned(SharedState& s, MessageBoxes& messages, const TextLines& text, DispatchOutcome generic,
                             const HeldMessages& genericMessages, const DataSnapshot& before, int spectrum)
{
    std::optional<ReadProblem> primary;
    if (auto read = firstThatReads(SignatureFormats(), s, messages, text, before, spectrum, primary)) return *read;
    std::optional<std::string> misfit;
    if (completionAccepts(s, generic.readError)) {
        misfit = genericMisfit(text, s.SystemSettings);
        if (!misfit) {
            genericMessages.passOn(messages);
            return generic;
        }
    }
    if (auto read = firstThatReads(FallbackFormats(), s, messages, text, before, spectrum, primary)) return *read;
    // Nobody reads it: the generic attempt stands, with the most telling reason.
    genericMessages.passOn(messages);
    if (misfit) {
        generic.readError = true;
        generic.reason = *misfit;
    } else if (primary) {
        generic.reason = ProblemText(*primary);
    } else if (generic.reason.empty()) {
        generic.reason = GenericRefusalReason(s);
    }
    return generic;
}

}  // namespace

std::string GenericRefusalReason(const SharedState& s)
{
    if (s.NumPoints == 0) return std::string(msg::NoGenericLine);
    return "only " + std::to_string(s.NumPoints) + " data lines fit the layout of File properties, at least 5 are needed";
}

DispatchOutcome ReadDataSet(SharedState& s, MessageBoxes& messages, std::string_view bytes, int spectrum)
{
    const DataSnapshot before = take(s);
    HeldMessages held;
    DispatchOutcome old = readOldLayout(s, held, bytes);
    if (old.format != DataFormat::generic) {
        if (completionAccepts(s, old.readError)) {
            held.passOn(messages);
            return old;
        }
        // Variants of the Zplot layouts come in where the original reading refuses the file.
        const SpectrumFormat* variant = old.format == DataFormat::zplotw   ? &ZplotwVariantFormat
                                        : old.format == DataFormat::zplot2 ? &Zplot2VariantFormat
                                                                           : nullptr;
        if (variant) {
            const SpectrumRead r = variant->read(SplitTextLines(bytes));
            if (holdsSpectrum(r)) {
                restore(s, before);
                return store(s, messages, r.file, variant->format, spectrum);
            }
            if (old.reason.empty() && r.problem && s.NumPoints < 5) old.reason = ProblemText(*r.problem);
        }
        held.passOn(messages);
        if (old.reason.empty() && s.NumPoints < 5)
            old.reason = "only " + std::to_string(s.NumPoints) + " points read, at least 5 are needed";
        return old;
    }
    const TextLines text = SplitTextLines(bytes);
    // A signature of the old layouts behind a byte-order mark reads as if the mark were not there.
    if (text.hadByteOrderMark && !text.wasUtf16 && !text.lines.empty() &&
        RecognizeFormat(text.lines[0]) != DataFormat::generic) {
        restore(s, before);
        return ReadDataSet(s, messages, bytes.substr(3), spectrum);
    }
    return readUnsigned(s, messages, text, std::move(old), held, before, spectrum);
}

}  // namespace norvane
