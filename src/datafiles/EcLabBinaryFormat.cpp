// EC-Lab binary data file (.mpr, "BIO-LOGIC MODULAR FILE"): a 52-byte signature, then modules up to
// the end of the file, each "MODULE", a header of the old or the new form and the content it states.
// The data module lists its columns by ID and holds the rows, each the columns in ID order without
// padding; the settings module gives the technique and the comments, the log the start time and
// the software version. Numbers are little-endian. Column 38 holds -Z''. A new spectrum starts at
// every change of the cycle number (24) or of the parameter sequence (Ns, 131).
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Messages.h"
#include "datafiles/BinaryFields.h"
#include "datafiles/SpectrumFormats.h"
#include "util/TextEncoding.h"

namespace norvane {

namespace {

constexpr ByteOrder LE = ByteOrder::little;
constexpr std::string_view SignatureText = "BIO-LOGIC MODULAR FILE";
/// The text, byte 0x1A, 25 blanks and four zero bytes.
constexpr std::size_t SignatureSize = 52;
constexpr std::string_view ModuleTag = "MODULE";
constexpr std::size_t ShortNameSize = 10;
/// Where the old header form has its content length, the new form has these four bytes.
constexpr std::size_t FormMarkAt = 35;
constexpr std::uint64_t NewFormMark = 0xFFFFFFFF;
constexpr std::size_t OldHeaderSize = 51;
constexpr std::size_t NewHeaderSize = 59;

struct Problem {
    std::string what;
};
template <class T>
using Step = std::variant<Problem, T>;

struct Module {
    std::string_view name;  // the short name without its padding blanks
    bool newForm = false;
    std::uint64_t version = 0;
    std::string_view date;
    std::string_view content;
};

struct Modules {
    std::optional<Module> settings, data, log, loop;
};

/// A module's name as a message may quote it: printable ASCII only.
std::string quotedName(std::string_view name)
{
    std::string out;
    for (const char c : name) out.push_back(c >= ' ' && c <= '~' ? c : '?');
    return "\"" + out + "\"";
}

std::string_view trimmedName(std::string_view padded)
{
    while (!padded.empty() && (padded.back() == ' ' || padded.back() == '\0')) padded.remove_suffix(1);
    return padded;
}

Problem cutShort(std::string_view what, std::uint64_t stated, std::uint64_t remaining)
{
    return {"EC-Lab file is cut short (" + std::string(what) + " states " + std::to_string(stated) + " bytes, " +
            std::to_string(remaining) + " remain)"};
}

/// The module that begins with "MODULE" at `at`; the header and the content both lie in the file.
Step<Module> moduleAt(std::string_view bytes, std::uint64_t at)
{
    const std::uint64_t remaining = bytes.size() - at;
    if (!Holds(bytes, at, ModuleTag.size()) || bytes.substr(at, ModuleTag.size()) != ModuleTag)
        return Problem{"EC-Lab file is cut short or damaged: the " + std::to_string(remaining) + " bytes from offset " +
                       std::to_string(at) + " are not a module"};
    const std::uint64_t header = at + ModuleTag.size();
    if (!Holds(bytes, header, OldHeaderSize)) return cutShort("a module header", OldHeaderSize, bytes.size() - header);
    Module m;
    m.name = trimmedName(bytes.substr(header, ShortNameSize));
    m.newForm = LoadUnsigned(bytes, header + FormMarkAt, 4, LE) == NewFormMark;
    if (m.newForm && !Holds(bytes, header, NewHeaderSize))
        return cutShort("the header of module " + quotedName(m.name), NewHeaderSize, bytes.size() - header);
    const std::uint64_t lengthAt = header + FormMarkAt + (m.newForm ? 4 : 0);
    const std::uint64_t length = LoadUnsigned(bytes, lengthAt, 4, LE);
    m.version = LoadUnsigned(bytes, lengthAt + 4, 4, LE);
    const std::uint64_t dateAt = m.newForm ? header + 51 : header + 43;
    m.date = bytes.substr(dateAt, 8);
    const std::uint64_t content = header + (m.newForm ? NewHeaderSize : OldHeaderSize);
    if (!Holds(bytes, content, length)) return cutShort("module " + quotedName(m.name), length, bytes.size() - content);
    m.content = bytes.substr(content, length);
    return m;
}

/// The chain of modules after the signature, followed by their stated lengths to the file's end.
Step<Modules> walkModules(std::string_view bytes)
{
    Modules found;
    std::uint64_t at = SignatureSize;
    while (at < bytes.size()) {
        Step<Module> step = moduleAt(bytes, at);
        if (auto* p = std::get_if<Problem>(&step)) return *p;
        const Module& m = std::get<Module>(step);
        at = static_cast<std::uint64_t>(m.content.data() - bytes.data()) + m.content.size();
        std::optional<Module>* slot = m.name == "VMP Set" ? &found.settings
            : m.name == "VMP data"                        ? &found.data
            : m.name == "VMP LOG"                         ? &found.log
            : m.name == "VMP loop"                        ? &found.loop
                                                          : nullptr;
        if (!slot) continue;
        // Rows of a second data module would be left unread without a word.
        if (*slot && slot == &found.data) return Problem{"EC-Lab file holds more than one data module"};
        if (!*slot) *slot = m;
    }
    if (!found.data) return Problem{std::string(msg::EcLabNoDataModule)};
    return found;
}

// ---- Columns ----

enum class ColumnType : std::uint8_t { f4, f8, u16, u32, flag };

struct ColumnKind {
    std::uint16_t id;
    ColumnType type;
};

using enum ColumnType;
/// Every column ID whose size is known, from the files of EC-Lab 10.40 to 11.62 and BT-Lab 1.79.
constexpr ColumnKind kColumns[] = {
    {1, flag}, {2, flag},  {3, flag}, {21, flag}, {31, flag}, {65, flag}, {4, f8},    {5, f4},   {6, f4},   {7, f8},
    {8, f4},   {9, f4},    {11, f8},  {13, f8},   {16, f4},   {17, f4},   {19, f4},   {20, f4},  {23, f8},  {24, f8},
    {32, f4},  {33, f4},   {34, f4},  {35, f4},   {36, f4},   {37, f4},   {38, f4},   {39, u16}, {70, f4},  {74, f8},
    {76, f4},  {77, f4},   {96, f4},  {98, f4},   {99, f4},   {100, f4},  {101, f4},  {123, f8}, {124, f8}, {125, f8},
    {126, f8}, {131, u16}, {168, f4}, {169, f4},  {172, f4},  {174, f4},  {430, f4},  {431, f4}, {432, f4}, {433, f4},
    {434, f4}, {435, f4},  {438, f8}, {441, f4},  {467, f8},  {468, u32}, {469, u32}, {471, f4}, {473, f4}, {474, f4},
    {476, f4}, {477, f4},  {479, f4}, {480, f4},  {486, f4},  {487, f4},  {488, f4},  {489, f4}, {490, f4}, {491, f4},
    {492, f4}, {493, f4},  {494, f4}, {495, f4},  {496, f4},  {497, f4},  {880, f8},  {883, f8}, {884, f8},
};

constexpr std::uint16_t FreqId = 32, ReId = 37, MinusImId = 38, ModulusId = 36, PhaseId = 35, CycleId = 24,
                        SequenceId = 131;

std::optional<ColumnType> typeOf(std::uint16_t id)
{
    for (const ColumnKind& k : kColumns)
        if (k.id == id) return k.type;
    return std::nullopt;
}

std::size_t sizeOf(ColumnType t)
{
    switch (t) {
    case f8: return 8;
    case f4:
    case u32: return 4;
    case u16: return 2;
    case flag: return 1;
    }
    return 0;
}

struct Column {
    std::uint16_t id = 0;
    ColumnType type = f4;
    std::size_t offset = 0;  // within the row
};

/// Where the columns of one row lie, as far as their IDs are known.
struct RowLayout {
    std::vector<std::uint16_t> ids;
    std::vector<Column> placed;  // the columns before the first unknown ID, in row order
    std::size_t knownSize = 0;   // their bytes
    std::optional<std::uint16_t> firstUnknown;
    [[nodiscard]] bool lists(std::uint16_t id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    [[nodiscard]] const Column* find(std::uint16_t id) const
    {
        for (const Column& c : placed)
            if (c.id == id) return &c;
        return nullptr;
    }
};

RowLayout placeColumns(std::vector<std::uint16_t> ids)
{
    RowLayout layout;
    layout.ids = std::move(ids);
    bool flagByte = false;
    std::size_t flagAt = 0;
    for (const std::uint16_t id : layout.ids) {
        const std::optional<ColumnType> type = typeOf(id);
        if (!type) {
            layout.firstUnknown = id;
            break;
        }
        // All flags share one byte, where the first of them stands.
        if (*type == flag && flagByte) {
            layout.placed.push_back({id, flag, flagAt});
            continue;
        }
        if (*type == flag) {
            flagByte = true;
            flagAt = layout.knownSize;
        }
        layout.placed.push_back({id, *type, layout.knownSize});
        layout.knownSize += sizeOf(*type);
    }
    return layout;
}

// ---- Data module ----

/// Where the column count and list, and the rows stand in a data module (the point count is the
/// u32 at 0 in all of them).
struct DataLayout {
    std::size_t countWidth;
    std::size_t idsAt;
    std::size_t listEnd;  // the list ends by here
    std::size_t rowStart;
};

constexpr DataLayout kOldVersion2{1, 5, 405, 405};
// The byte before the rows is 0x01 in these two.
constexpr DataLayout kOldVersion3{1, 5, 405, 406};
constexpr DataLayout kNewVersion0{2, 6, 1006, 1007};

struct DataTable {
    std::uint64_t points = 0;
    RowLayout columns;
    std::string_view rows;  // points × rowSize bytes
    std::size_t rowSize = 0;
};

/// The layout follows the header form: the new form's data module has version 0.
Step<DataLayout> dataLayoutOf(const Module& data)
{
    if (!data.newForm && data.version == 2) return kOldVersion2;
    if (!data.newForm && data.version == 3) return kOldVersion3;
    if (data.newForm && data.version == 0) return kNewVersion0;
    return Problem{"EC-Lab data module version " + std::to_string(data.version) + " is not supported"};
}

Step<RowLayout> columnList(std::string_view content, const DataLayout& at)
{
    if (content.size() < at.rowStart)
        return Problem{"EC-Lab data module is shorter than its header (" + std::to_string(content.size()) +
                       " bytes, the rows start at " + std::to_string(at.rowStart) + ")"};
    const std::uint64_t count = LoadUnsigned(content, 4, at.countWidth, LE);
    if (at.idsAt + 2 * count > at.listEnd) return Problem{std::string(msg::EcLabDataMismatch)};
    std::vector<std::uint16_t> ids;
    for (std::uint64_t k = 0; k < count; ++k)
        ids.push_back(static_cast<std::uint16_t>(LoadUnsigned(content, at.idsAt + 2 * k, 2, LE)));
    return placeColumns(std::move(ids));
}

/// The columns the impedance needs: frequency with Z' and -Z'' (or with |Z| and phase), and the
/// cycle and sequence columns where the list has them.
std::vector<std::uint16_t> neededColumns(const RowLayout& columns)
{
    std::vector<std::uint16_t> needed{FreqId};
    if (columns.lists(ReId) && columns.lists(MinusImId)) {
        needed.insert(needed.end(), {ReId, MinusImId});
    } else {
        needed.insert(needed.end(), {ModulusId, PhaseId});
    }
    for (const std::uint16_t id : {CycleId, SequenceId})
        if (columns.lists(id)) needed.push_back(id);
    return needed;
}

bool holdsImpedance(const RowLayout& c)
{
    return c.lists(FreqId) && ((c.lists(ReId) && c.lists(MinusImId)) || (c.lists(ModulusId) && c.lists(PhaseId)));
}

// ---- Settings ----

struct Technique {
    std::uint8_t code;
    std::string_view shortName;
    std::string_view name;  // as the text export's header names it; empty when not known
};

constexpr Technique kTechniques[] = {
    {29, "PEIS", "Potentio Electrochemical Impedance Spectroscopy"},
    {30, "GEIS", "Galvano Electrochemical Impedance Spectroscopy"},
    {45, "SPEIS", "Staircase Potentio Electrochemical Impedance Spectroscopy"},
    {46, "SGEIS", "Staircase Galvano Electrochemical Impedance Spectroscopy"},
    {50, "ZIR", ""},
    {4, "GCPL", ""},
    {6, "CV", ""},
    {11, "OCV", ""},
    {22, "MP", ""},
    {24, "CA", ""},
    {25, "CP", ""},
    {28, "WAIT", ""},
    {51, "CVA", ""},
    {108, "LSV", ""},
    {117, "CstV", ""},
    {118, "CstC", ""},
    {127, "MB", ""},
    {136, "BCD", ""},
};

/// "PEIS", or "code 77" for a technique not in the table; empty without a settings module.
std::string techniqueShortName(const Modules& m)
{
    if (!m.settings || m.settings->content.empty()) return {};
    const auto code = static_cast<std::uint8_t>(m.settings->content[0]);
    for (const Technique& t : kTechniques)
        if (t.code == code) return std::string(t.shortName);
    return "code " + std::to_string(code);
}

std::string techniqueLine(const Modules& m)
{
    const std::string shortName = techniqueShortName(m);
    if (shortName.empty()) return {};
    for (const Technique& t : kTechniques)
        if (t.shortName == shortName && !t.name.empty()) return std::string(t.name);
    return "Technique : " + shortName;
}

/// A string of one length byte and Windows-1252 text at `at`; empty when it does not fit.
std::string countedText(std::string_view content, std::size_t at)
{
    if (!Holds(content, at, 1)) return {};
    const auto length = static_cast<unsigned char>(content[at]);
    if (!Holds(content, at + 1, length)) return {};
    return Windows1252ToUtf8(content.substr(at + 1, length));
}

constexpr std::size_t CommentAt = 7;
constexpr std::array<std::size_t, 4> kStartTimeAt = {585, 465, 469, 473};
constexpr std::size_t SoftwareVersionAt = 951;
/// The start time is an OLE date (days since 1899-12-30); values outside this span are not one.
constexpr double OleDateMin = 40000, OleDateMax = 50000;

/// "02/04/2018 10:02:46" from an OLE date.
std::string oleDateText(double oleDays)
{
    using namespace std::chrono;
    const double whole = std::floor(oleDays);
    long long seconds = std::llround((oleDays - whole) * 86400.0);
    long long days = static_cast<long long>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const year_month_day date{sys_days{year{1899} / December / 30} + std::chrono::days{days}};
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02lld:%02lld:%02lld", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()), seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

/// "mm/dd/yyyy" from a module header's "mm/dd/yy" (or with '.' or '-'); empty when it is not a date.
std::string headerDateText(std::string_view d)
{
    const auto digits = [&](std::size_t at) { return std::isdigit(static_cast<unsigned char>(d[at])) != 0; };
    if (d.size() != 8 || d[2] != d[5] || (d[2] != '/' && d[2] != '.' && d[2] != '-')) return {};
    for (const std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u})
        if (!digits(at)) return {};
    const int yy = (d[6] - '0') * 10 + (d[7] - '0');
    return std::string(d.substr(0, 2)) + "/" + std::string(d.substr(3, 2)) + "/" +
        std::to_string(yy < 70 ? 2000 + yy : 1900 + yy);
}

std::string startTime(const Modules& m)
{
    if (m.log) {
        for (const std::size_t at : kStartTimeAt) {
            if (!Holds(m.log->content, at, 8)) continue;
            const double days = LoadFloat64(m.log->content, at, LE);
            if (days >= OleDateMin && days <= OleDateMax) return oleDateText(days);
        }
    }
    return m.settings ? headerDateText(m.settings->date) : std::string();
}

void describe(const Modules& m, SpectrumFile& file)
{
    file.info[0] = techniqueLine(m);
    const std::string started = startTime(m);
    file.info[1] = started.empty() ? std::string() : "Acquisition started on : " + started;
    const std::string version = m.log ? countedText(m.log->content, SoftwareVersionAt) : std::string();
    file.info[2] = version.empty() ? std::string() : InfoLine("Software version : " + version);
    const std::string comments = m.settings ? countedText(m.settings->content, CommentAt) : std::string();
    file.info[3] = InfoLine("Comments : " + comments);
    file.info[4] = std::string(msg::EcLabBinaryFileInfo);
}

// ---- Rows ----

Step<DataTable> dataTable(const Modules& m)
{
    const Module& data = *m.data;
    const Step<DataLayout> layout = dataLayoutOf(data);
    if (auto* p = std::get_if<Problem>(&layout)) return *p;
    const DataLayout& at = std::get<DataLayout>(layout);
    Step<RowLayout> list = columnList(data.content, at);
    if (auto* p = std::get_if<Problem>(&list)) return *p;
    DataTable table;
    table.columns = std::move(std::get<RowLayout>(list));
    if (!holdsImpedance(table.columns)) {
        const std::string technique = techniqueShortName(m);
        return Problem{"EC-Lab file holds no impedance data" +
                       (technique.empty() ? "" : " (technique " + technique + ")") +
                       "; open the file of its impedance technique"};
    }
    for (const std::uint16_t id : neededColumns(table.columns))
        if (!table.columns.find(id))
            return Problem{"EC-Lab column ID " + std::to_string(*table.columns.firstUnknown) +
                           " is not known, so the impedance columns cannot be located"};
    table.points = LoadUnsigned(data.content, 0, 4, LE);
    if (table.points == 0) return Problem{std::string(msg::EcLabNoPoints)};
    table.rows = data.content.substr(at.rowStart);
    // With every column known the rows must fill the module exactly; behind an unknown one only
    // a whole row size no smaller than the known part can be checked.
    const bool allKnown = !table.columns.firstUnknown;
    const std::uint64_t bytes = table.rows.size();
    if (allKnown ? bytes != table.points * table.columns.knownSize
                 : bytes % table.points != 0 || bytes / table.points < table.columns.knownSize)
        return Problem{std::string(msg::EcLabDataMismatch)};
    table.rowSize = static_cast<std::size_t>(bytes / table.points);
    return table;
}

double valueAt(std::string_view row, const Column& c)
{
    switch (c.type) {
    case f4: return LoadFloat32(row, c.offset, LE);
    case f8: return LoadFloat64(row, c.offset, LE);
    case u16: return static_cast<double>(LoadUnsigned(row, c.offset, 2, LE));
    case u32: return static_cast<double>(LoadUnsigned(row, c.offset, 4, LE));
    case flag: return static_cast<double>(LoadUnsigned(row, c.offset, 1, LE));
    }
    return 0.0;
}

/// The bytes of a column in a row (empty when the list lacks it): equal bytes, the same sweep.
std::string_view rawAt(std::string_view row, const Column* c)
{
    return c ? row.substr(c->offset, sizeOf(c->type)) : std::string_view{};
}

/// The rows at which a loop of the experiment begins, from the loop module; none when the module
/// is missing. The indices must rise and stay within the rows.
Step<std::vector<std::uint64_t>> loopStarts(const Modules& m, std::uint64_t points)
{
    std::vector<std::uint64_t> starts;
    if (!m.loop) return starts;
    const std::string_view c = m.loop->content;
    const std::uint64_t count = Holds(c, 0, 4) ? LoadUnsigned(c, 0, 4, LE) : 0;
    if (!Holds(c, 4, 4 * count)) return Problem{"EC-Lab loop module states more loops than it holds"};
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t row = LoadUnsigned(c, 4 + 4 * k, 4, LE);
        if (row > points || (!starts.empty() && row < starts.back()))
            return Problem{"EC-Lab loop module does not match the data (loop " + std::to_string(k + 1) +
                           " starts at row " + std::to_string(row) + " of " + std::to_string(points) + ")"};
        starts.push_back(row);
    }
    return starts;
}

struct Cursor {
    std::string_view cycle, sequence;
    bool boundary = true;  // the next kept row starts a spectrum
};

/// What tells a sweep apart as the file numbers it: "cycle 3" from the cycle column, else "loop 2"
/// (1-based) when the loop module starts it, else nothing.
std::string sweepLabel(std::string_view row, const Column* cycle, std::size_t loop)
{
    char text[48];
    if (cycle) {
        std::snprintf(text, sizeof text, "cycle %.15g", valueAt(row, *cycle));
        return text;
    }
    return loop > 0 ? "loop " + std::to_string(loop) : std::string();
}

/// The rows as spectra: rows without a frequency are dropped, a new spectrum starts where the cycle
/// or the sequence changes, at a loop's first row when there is no cycle column, and for |Z| and
/// phase rows wherever rows without a frequency come between them.
Step<SpectrumFile> spectraOf(const DataTable& t, const std::vector<std::uint64_t>& loops)
{
    const RowLayout& c = t.columns;
    const Column& freq = *c.find(FreqId);
    const bool polar = !c.find(ReId) || !c.find(MinusImId);
    const Column& a = polar ? *c.find(ModulusId) : *c.find(ReId);
    const Column& b = polar ? *c.find(PhaseId) : *c.find(MinusImId);
    const Column* cycle = c.find(CycleId);
    const Column* sequence = c.find(SequenceId);
    SpectrumFile file;
    Cursor at;
    std::uint64_t dropped = 0;
    std::size_t nextLoop = 0;
    for (std::uint64_t r = 0; r < t.points; ++r) {
        const std::string_view row = t.rows.substr(static_cast<std::size_t>(r * t.rowSize), t.rowSize);
        for (; !cycle && nextLoop < loops.size() && loops[nextLoop] <= r; ++nextLoop) at.boundary = true;
        const double f = valueAt(row, freq);
        if (!(f > 0.0) || !std::isfinite(f)) {
            ++dropped;
            at.boundary = at.boundary || polar;
            continue;
        }
        const double u = valueAt(row, a);
        const double v = valueAt(row, b);
        const double phase = v * std::numbers::pi / 180.0;
        const double re = polar ? u * std::cos(phase) : u;
        const double im = polar ? u * std::sin(phase) : -v;
        if (!std::isfinite(re) || !std::isfinite(im))
            return Problem{"EC-Lab row " + std::to_string(r + 1) + " holds an impedance that is not a number"};
        if (at.boundary || rawAt(row, cycle) != at.cycle || rawAt(row, sequence) != at.sequence) {
            file.spectra.emplace_back();
            file.spectra.back().label = sweepLabel(row, cycle, loops.empty() ? 0 : nextLoop);
        }
        at = {rawAt(row, cycle), rawAt(row, sequence), false};
        file.spectra.back().add(f, re, im);
    }
    if (file.spectra.empty()) return Problem{std::string(msg::EcLabNoImpedancePoints)};
    if (dropped > 0)
        file.notes.push_back("File holds " + std::to_string(dropped) +
                             " rows without a frequency (no impedance), left out");
    return file;
}

bool recognize(const TextLines& t)
{
    return t.bytes.starts_with(SignatureText);
}

bool signatureComplete(std::string_view bytes)
{
    if (bytes.size() < SignatureSize || bytes[SignatureText.size()] != '\x1A') return false;
    for (std::size_t k = SignatureText.size() + 1; k < 48; ++k)
        if (bytes[k] != ' ') return false;
    return LoadUnsigned(bytes, 48, 4, LE) == 0;
}

SpectrumRead read(const TextLines& t)
{
    const std::string_view bytes = t.bytes;
    if (bytes.size() < SignatureSize) return Refusal(0, 0, cutShort("the signature", SignatureSize, bytes.size()).what);
    if (!signatureComplete(bytes)) return Refusal(0, 0, std::string(msg::EcLabNotBinary));
    const Step<Modules> modules = walkModules(bytes);
    if (auto* p = std::get_if<Problem>(&modules)) return Refusal(0, 0, p->what);
    const Modules& m = std::get<Modules>(modules);
    const Step<DataTable> table = dataTable(m);
    if (auto* p = std::get_if<Problem>(&table)) return Refusal(0, 0, p->what);
    const DataTable& data = std::get<DataTable>(table);
    const Step<std::vector<std::uint64_t>> loops = loopStarts(m, data.points);
    if (auto* p = std::get_if<Problem>(&loops)) return Refusal(0, 0, p->what);
    Step<SpectrumFile> spectra = spectraOf(data, std::get<std::vector<std::uint64_t>>(loops));
    if (auto* p = std::get_if<Problem>(&spectra)) return Refusal(0, 0, p->what);
    SpectrumRead r;
    r.file = std::move(std::get<SpectrumFile>(spectra));
    describe(m, r.file);
    return r;
}

}  // namespace

const SpectrumFormat EcLabBinaryFormat{DataFormat::mpr, recognize, read};

}  // namespace norvane
