// The dispatcher: one table of every reader in the order they are tried. The layouts recognised
// by their first line are read first, exactly as they always have been; then, for any other file,
// today's formats with a signature of their own, the settings' generic layout, and the formats
// recognised by their content alone.
#include "datafiles/FormatDispatch.h"
#include "core/Messages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "datafiles/DataCells.h"
#include "datafiles/DataFileReader.h"
#include "datafiles/FormatReaders.h"
#include "datafiles/FormatRecognition.h"
#include "datafiles/SpectrumFormats.h"
#include "datafiles/TextTable.h"

namespace norvane {

namespace {

/// Where a reader stands in the try order.
enum class Stage {
    /// A layout of old, chosen by the beginning of the first line; its reading stands.
    firstLine,
    /// Today's formats with a signature of their own: a file one recognises is read by it or
    /// refused with its reason, never handed on to a reader that would guess.
    signature,
    /// The generic layout of File properties, when it reads the file and plainly fits it.
    genericLayout,
    /// Formats recognised by their content, tried when nothing above reads the file.
    content,
};

using LayoutReader = void (*)(ReadContext&);

struct ReaderRow {
    Stage stage;
    DataFormat format;
    /// firstLine: what the first line begins with, exactly and with the same case.
    std::string_view firstLine;
    /// firstLine and genericLayout: the reader of the layout.
    LayoutReader layout;
    /// signature and content: the reader. firstLine: the variant of the layout that real files
    /// have, tried where the layout's own reading refuses the file.
    const SpectrumFormat* reader;
};

// The try order. Within the first-line rows the order matters only where one signature could
// begin another; it is kept as instruments and stored files expect it. Today's signatures are
// unmistakable on their own, so their order only decides which is asked first: the cheap
// first-line tests come before the ones that look further into the file. A heading that names
// the columns is better evidence than numbers alone.
const ReaderRow kReaders[] = {
    {Stage::firstLine, DataFormat::zplotw, msg::ZPlotWSignature, ReadZPlotWFile, &ZplotwVariantFormat},
    {Stage::firstLine, DataFormat::zplotw, msg::ZViewSignature, ReadZPlotWFile, &ZplotwVariantFormat},
    {Stage::firstLine, DataFormat::zplot2, msg::ZPlot2Signature, ReadZPlot2File, &Zplot2VariantFormat},
    {Stage::firstLine, DataFormat::autolab, msg::AutolabSignature, ReadAutolabFile, nullptr},
    {Stage::firstLine, DataFormat::ninecolumn, FileTag3, ReadNineColumnFile, nullptr},
    {Stage::firstLine, DataFormat::version6, msg::Version6Signature, ReadVersion6File, nullptr},
    {Stage::firstLine, DataFormat::version8, msg::Version8Signature, ReadVersion8File, nullptr},
    {Stage::firstLine, DataFormat::resaved, msg::ResavedSignature, ReadResavedFile, nullptr},
    {Stage::firstLine, DataFormat::numbered, msg::NumberedSignature, ReadNumberedFile, nullptr},
    {Stage::firstLine, DataFormat::acm, msg::AcmSignature, ReadAcmFile, nullptr},
    {Stage::signature, DataFormat::biologic, {}, nullptr, &BiologicFormat},
    {Stage::signature, DataFormat::gamry, {}, nullptr, &GamryFormat},
    {Stage::signature, DataFormat::versastudio, {}, nullptr, &VersaStudioFormat},
    {Stage::signature, DataFormat::zplotw, {}, nullptr, &ZplotwVariantFormat},
    {Stage::signature, DataFormat::palmsens, {}, nullptr, &PalmsensFormat},
    {Stage::signature, DataFormat::ivium, {}, nullptr, &IviumFormat},
    {Stage::signature, DataFormat::mpr, {}, nullptr, &EcLabBinaryFormat},
    {Stage::signature, DataFormat::ism, {}, nullptr, &ZahnerFormat},
    {Stage::genericLayout, DataFormat::generic, {}, ReadGenericFile, nullptr},
    {Stage::content, DataFormat::delimited, {}, nullptr, &DelimitedFormat},
    {Stage::content, DataFormat::columns, {}, nullptr, &ColumnsFormat},
};

const ReaderRow& genericRow()
{
    return *std::find_if(std::begin(kReaders), std::end(kReaders),
                         [](const ReaderRow& r) { return r.stage == Stage::genericLayout; });
}

const ReaderRow* firstLineRow(std::string_view firstLine)
{
    for (const ReaderRow& row : kReaders)
        if (row.stage == Stage::firstLine && firstLine.starts_with(row.firstLine)) return &row;
    return nullptr;
}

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
    return {s.FreqData, s.ZReData,   s.ZImData,  s.WeightRe,
            s.WeightIm, s.NumPoints, s.FileInfo, s.SystemSettings.WeightMode};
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

/// The first point of a layout of old whose frequency no instrument measures (zero and negative
/// frequencies are the completion's to refuse, as they always were).
std::optional<std::string> layoutFrequencyProblem(const SharedState& s)
{
    for (int i = 1; i <= s.NumPoints; ++i)
        if (OutsideFrequencyRange(s.FreqData[i]))
            return msg::AtPoint(static_cast<std::size_t>(i), msg::FrequencyOutsideRange(s.FreqData[i]));
    return std::nullopt;
}

/// A layout of old (or the generic layout) run to the end as it always has been.
DispatchOutcome readLayout(SharedState& s, MessageBoxes& messages, std::string_view bytes, const ReaderRow& row)
{
    DataFileReader in = DataFileReader::over(bytes);
    const std::string_view firstLine = in.readLineView();
    // A format that sets fewer than five description lines must not show the previous file's.
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r].clear();
    DispatchOutcome out;
    out.format = row.format;
    ReadContext context{s, messages, in, firstLine};
    row.layout(context);
    if (!in.error())
        if (std::optional<std::string> problem = layoutFrequencyProblem(s)) in.setError(std::move(*problem));
    out.readError = in.error();
    out.reason = in.errorText();
    out.generic = row.stage == Stage::genericLayout;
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

/// A reader's spectra, split into sweeps, as the outcome of the read.
DispatchOutcome spectraOutcome(SpectrumFile file, DataFormat format)
{
    DispatchOutcome out;
    out.format = format;
    out.internalWeights = true;
    out.file = std::make_shared<const SpectrumFile>(std::move(file));
    out.spectrumCount = static_cast<int>(std::min<std::size_t>(out.file->spectra.size(), MaxSpectra));
    return out;
}

DispatchOutcome refusal(DataFormat format, std::string reason)
{
    DispatchOutcome out;
    out.format = format;
    out.readError = true;
    out.reason = std::move(reason);
    return out;
}

/// The first point of a reader's spectra that no spectrum may hold: a value that is no finite
/// number, a negative frequency, or one outside the range. The readers of lines name the line
/// themselves; this holds for every reader, the binary ones too.
std::optional<ReadProblem> pointProblem(const SpectrumFile& file)
{
    std::size_t k = 0;
    for (const Spectrum& sweep : file.spectra)
        for (std::size_t i = 0; i < sweep.size(); ++i) {
            const double f = sweep.freq[i];
            ++k;
            if (!std::isfinite(f) || !std::isfinite(sweep.zre[i]) || !std::isfinite(sweep.zim[i]))
                return ReadProblem{0, 0, msg::AtPoint(k, msg::NotANumber)};
            if (f < 0.0) return ReadProblem{0, 0, msg::AtPoint(k, msg::NegativeFrequencyCell(f))};
            if (OutsideFrequencyRange(f)) return ReadProblem{0, 0, msg::AtPoint(k, msg::FrequencyOutsideRange(f))};
        }
    return std::nullopt;
}

/// Runs a reader of today and splits its spectra into sweeps; the problem when it holds none.
SpectrumRead readSweeps(const SpectrumFormat& format, const TextLines& text)
{
    SpectrumRead r = format.read(text);
    if (r.problem) return r;
    // Before the split: a bad frequency must not start a sweep of its own.
    if ((r.problem = pointProblem(r.file))) return r;
    SplitSweeps(r.file);
    if (r.file.spectra.empty()) r.problem = ReadProblem{0, 0, std::string(msg::NoSpectrum)};
    return r;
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
        if (layout && !layout->columns.cartesian()) return msg::LineNamesPolar(i + 1);
    }
    if (settings.SpaceDelimited) return std::nullopt;
    for (std::size_t i = skipped, seen = 0; i < t.lines.size() && seen < 50; ++i) {
        const std::string_view line = t.lines[i];
        if (TrimBlanks(line).empty()) continue;
        ++seen;
        const Separator sep = DetectSeparator(line);
        if (sep != Separator::comma && UsesDecimalComma(line, sep)) return msg::LineHasDecimalCommas(i + 1);
    }
    return std::nullopt;
}

/// Lines looked at for a heading that came close.
constexpr std::size_t ClosestHeadingLines = 200;

/// What the heading that came closest to naming a spectrum lacks; empty when no line names any
/// quantity of a spectrum.
std::optional<std::string> closestHeading(const TextLines& t)
{
    int best = 0;
    std::size_t bestLine = 0;
    bool bestHasFrequency = false;
    for (std::size_t i = 0; i < t.lines.size() && i < ClosestHeadingLines; ++i) {
        const std::string_view line = t.lines[i];
        if (TrimBlanks(line).empty()) continue;
        const ColumnMap m = HeadingColumns(SplitFields(line, DetectSeparator(line), MaxHeadingFields));
        const int named = (m.freq >= 0) + (m.re >= 0) + (m.im >= 0) + (m.mag >= 0) + (m.phase >= 0);
        if (named > best) {
            best = named;
            bestLine = i;
            bestHasFrequency = m.freq >= 0;
        }
    }
    if (best == 0) return std::nullopt;
    if (bestHasFrequency && best > 1) return HeadingWithoutPairReason(t.lines[bestLine], bestLine + 1);
    if (bestHasFrequency) return std::nullopt;
    return std::string(msg::NoFrequencyHeading) + std::string(msg::OwnLayoutHint);
}

/// The first zero byte of a file that no reader places; a text export holds none.
std::optional<std::size_t> binaryOffset(const TextLines& t)
{
    if (t.wasUtf16) return std::nullopt;
    const std::size_t at = t.bytes.find('\0');
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

/// A file that no first-line signature claims: the rows of the table after the first-line ones,
/// in order. `generic` is the generic layout's reading, already in the data set.
DispatchOutcome readUnsigned(SharedState& s, MessageBoxes& messages, const TextLines& text, DispatchOutcome generic,
                             const HeldMessages& genericMessages, const DataSnapshot& before)
{
    std::optional<ReadProblem> primary;
    std::optional<std::string> misfit;
    bool headingRefused = false;
    for (const ReaderRow& row : kReaders) {
        if (row.stage == Stage::firstLine) continue;
        if (row.stage == Stage::genericLayout) {
            if (!completionAccepts(s, generic.readError)) continue;
            misfit = genericMisfit(text, s.SystemSettings);
            if (misfit) continue;
            genericMessages.passOn(messages);
            return generic;
        }
        if (headingRefused && row.format == DataFormat::columns) continue;
        if (!row.reader->recognize(text)) continue;
        SpectrumRead r = readSweeps(*row.reader, text);
        if (!r.problem) {
            restore(s, before);
            return spectraOutcome(std::move(r.file), row.format);
        }
        // A file of a format with a signature of its own is that format's to read or refuse.
        if (row.stage == Stage::signature) return refusal(row.format, ProblemText(*r.problem));
        // A table whose heading names its columns is not left to a reader of bare numbers, which
        // would take up the rows after the one that refused it.
        if (row.format == DataFormat::delimited) headingRefused = true;
        if (!primary) primary = r.problem;
    }
    // Nobody reads it: the generic attempt stands, with the most telling reason.
    genericMessages.passOn(messages);
    generic.readError = generic.readError || misfit.has_value();
    if (const std::optional<std::size_t> at = binaryOffset(text)) {
        generic.readError = true;
        generic.reason = msg::BinaryFile(*at);
    } else if (misfit) {
        generic.reason = *misfit;
    } else if (primary) {
        generic.reason = ProblemText(*primary);
    } else if (std::optional<std::string> closest = closestHeading(text)) {
        generic.readError = true;
        generic.reason = *closest;
    } else if (generic.reason.empty()) {
        generic.reason = GenericRefusalReason(s);
    }
    return generic;
}

/// A layout of old whose own reading refused the file: its variant may read it.
DispatchOutcome readVariant(SharedState& s, MessageBoxes& messages, std::string_view bytes, DispatchOutcome old,
                            const ReaderRow& row, const HeldMessages& held, const DataSnapshot& before)
{
    if (row.reader) {
        const TextLines text = SplitTextLines(bytes);
        SpectrumRead r = readSweeps(*row.reader, text);
        if (!r.problem) {
            restore(s, before);
            return spectraOutcome(std::move(r.file), row.reader->format);
        }
        // A frequency the layout of old can only name by its point, the variant names by its line.
        const bool byLine = r.problem->line > 0 && layoutFrequencyProblem(s).has_value();
        if (byLine || (old.reason.empty() && s.NumPoints < 5)) old.reason = ProblemText(*r.problem);
    }
    held.passOn(messages);
    if (old.reason.empty() && s.NumPoints < 5) old.reason = msg::FewPointsRead(s.NumPoints);
    return old;
}

DispatchOutcome dispatch(SharedState& s, MessageBoxes& messages, std::string_view bytes)
{
    const DataSnapshot before = take(s);
    HeldMessages held;
    DataFileReader probe = DataFileReader::over(bytes);
    if (const ReaderRow* row = firstLineRow(probe.readLineView())) {
        DispatchOutcome old = readLayout(s, held, bytes, *row);
        if (completionAccepts(s, old.readError)) {
            held.passOn(messages);
            return old;
        }
        return readVariant(s, messages, bytes, std::move(old), *row, held, before);
    }
    DispatchOutcome generic = readLayout(s, held, bytes, genericRow());
    const TextLines text = SplitTextLines(bytes);
    // A signature of the old layouts behind a byte-order mark reads as if the mark were not there.
    if (text.hadByteOrderMark && !text.wasUtf16 && !text.lines.empty() && firstLineRow(text.lines[0])) {
        restore(s, before);
        return dispatch(s, messages, bytes.substr(3));
    }
    return readUnsigned(s, messages, text, std::move(generic), held, before);
}

}  // namespace

DataFormat RecognizeFormat(std::string_view firstLine)
{
    const ReaderRow* row = firstLineRow(firstLine);
    return row ? row->format : DataFormat::generic;
}

std::string GenericRefusalReason(const SharedState& s)
{
    if (s.NumPoints == 0) return std::string(msg::NoGenericLine);
    return msg::FewGenericLines(s.NumPoints);
}

DispatchOutcome ReadDataFile(SharedState& s, MessageBoxes& messages, std::string_view bytes)
{
    return dispatch(s, messages, bytes);
}

DispatchOutcome StoreSpectrum(SharedState& s, MessageBoxes& messages, const DispatchOutcome& read, int wanted,
                              bool notesShownBefore)
{
    DispatchOutcome out = read;
    if (!read.file) return out;
    const SpectrumFile& file = *read.file;
    out.spectrum = std::clamp(wanted, 1, std::max(out.spectrumCount, 1));
    out.notes = file.notes;
    if (file.spectra.size() > MaxSpectra) out.notes.push_back(msg::FileHoldsSpectra(file.spectra.size(), MaxSpectra));
    if (!notesShownBefore)
        for (const std::string& note : out.notes) messages.warn(note);
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r] = file.info[r - 1];
    const Spectrum& sweep = file.spectra[static_cast<std::size_t>(out.spectrum - 1)];
    // Each spectrum is held to what the arrays hold on its own, not the file as a whole.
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
    if (s.NumPoints < 5) out.reason = msg::SpectrumTooSmall(s.NumPoints);
    return out;
}

DispatchOutcome ReadDataSet(SharedState& s, MessageBoxes& messages, std::string_view bytes, int spectrum)
{
    return StoreSpectrum(s, messages, ReadDataFile(s, messages, bytes), spectrum);
}

}  // namespace norvane
