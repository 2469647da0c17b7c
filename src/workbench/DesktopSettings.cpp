// The desktop's own settings file.
#include "workbench/DesktopSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "datafiles/SpectrumFile.h"
#include "util/AtomicFile.h"

namespace norvane {

namespace {

// Turns the desktop's settings into lines of key = value text and back, keeps the list of recent
// files, and carries the test settings between DesktopSettings and SharedState. Parsing starts
// from the defaults and hands each line to setValue, which passes keys beginning with export. or
// test. to setters of their own; a refused value leaves the earlier one in place. Writing sends
// each value through addLine. Except for RecentKey, the key names are spelled out separately on
// the two sides, so a new or renamed key has to be changed in both.
constexpr std::string_view RecentKey = "recent";

// The whole value must be consumed: "12" gives 12, while "12px", "+12" and an empty value give
// nothing. Texts such as "nan" and "inf" do convert, so the callers' range checks have to cope
// with them.
std::optional<double> number(std::string_view v)
{
    double d = 0.0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return d;
}

std::optional<bool> flag(std::string_view v)
{
    if (v == "1" || v == "true") return true;
    if (v == "0" || v == "false") return false;
    return std::nullopt;
}

std::string numberText(double d)
{
    // Seventeen significant digits bring back the identical double: 0.1 is written as
    // 0.10000000000000001. Sign, point and exponent included, that stays well under 40 characters.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

RememberedTestSettings& testOf(DesktopSettings& s)
{
    if (!s.test) s.test = RememberedTestSettings{};
    return *s.test;
}

// Small enumerations are stored as their numbers; a number outside the enumeration is refused.
template <typename Enum>
bool setEnum(Enum& target, std::string_view v, int count)
{
    const std::optional<double> d = number(v);
    // With a count of 3, "2" is accepted, "3" is out of range and "1.5" is not whole. The stored
    // number is the enumerator's value, so reordering an enumeration changes what existing files
    // mean.
    if (!d || *d < 0 || *d >= count || *d != static_cast<int>(*d)) return false;
    target = static_cast<Enum>(static_cast<int>(*d));
    return true;
}

void setTestValue(DesktopSettings& s, std::string_view key, std::string_view v)
{
    // Works on a copy that is stored only once a value has been accepted. A file whose test lines
    // are all refused therefore leaves s.test empty rather than filled with defaults.
    RememberedTestSettings t = s.test.value_or(RememberedTestSettings{});
    bool ok = false;
    if (key == "test.kind") ok = setEnum(t.kind, v, 3);
    if (key == "test.mode") ok = setEnum(t.mode, v, 3);
    if (const std::optional<double> d = number(v); d && key == "test.taupdecade") {
        ok = *d >= MinTauPerDecade && *d <= MaxTauPerDecade;
        t.tauPerDecade = ok ? *d : t.tauPerDecade;
    }
    if (const std::optional<double> d = number(v); d && key == "test.mucrit") {
        ok = *d > 0.0 && *d <= 1.0;
        t.muCrit = ok ? *d : t.muCrit;
    }
    if (const std::optional<bool> b = flag(v)) {
        if (key == "test.auto") t.autoNumTau = *b, ok = true;
        if (key == "test.capacitance") t.addCapacitance = *b, ok = true;
        if (key == "test.inductance") t.addInductance = *b, ok = true;
    }
    if (ok) testOf(s) = t;
}

void setExportValue(ExportSize& size, std::string_view key, std::string_view v)
{
    const std::optional<double> d = number(v);
    if (!d) return;
    if (key == "export.width" && *d == static_cast<int>(*d)) size.width = static_cast<int>(*d);
    if (key == "export.height" && *d == static_cast<int>(*d)) size.height = static_cast<int>(*d);
    if (key == "export.scale") size.scale = *d;
    // Out-of-range sizes are pulled to the nearest bound, not refused: a width of 100 becomes 200.
    // Each field is bounded independently, so the order of the lines does not matter.
    size = ClampedExportSize(size);
}

// The exact key test.differencegraph has to be compared before the test. prefix, because
// setTestValue does not know it and would drop it. A repeated key overwrites the earlier value,
// except for recent, where each line adds an entry in file order until the list is full.
void setValue(DesktopSettings& s, std::string_view key, std::string_view v)
{
    if (key == "window.geometry")
        s.windowGeometry = v;
    else if (key == "window.layout")
        s.windowLayout = v;
    else if (key == "folder.last")
        s.lastFolder = v;
    else if (key == RecentKey) {
        if (!v.empty() && s.recentFiles.size() < MaxRecentFiles) s.recentFiles.emplace_back(v);
    } else if (key == "test.differencegraph")
        s.showDifferenceGraph = flag(v).value_or(s.showDifferenceGraph);
    else if (key == "plot.modelline")
        s.modelAsLine = flag(v).value_or(s.modelAsLine);
    else if (key == "plot.bodemodulus")
        s.bodeModulus = flag(v).value_or(s.bodeModulus);
    else if (key.starts_with("export."))
        setExportValue(s.exportSize, key, v);
    else if (key.starts_with("test."))
        setTestValue(s, key, v);
}

void addLine(std::string& text, std::string_view key, const std::string& value)
{
    // A line break inside a value would be read back as the start of another setting, so the whole
    // line is omitted.
    if (value.find_first_of("\r\n") != std::string::npos) return;
    text.append(key).append(" = ").append(value).append("\r\n");
}

}  // namespace

ExportSize ClampedExportSize(ExportSize size)
{
    size.width = std::clamp(size.width, MinExportWidth, MaxExportWidth);
    size.height = std::clamp(size.height, MinExportHeight, MaxExportHeight);
    // A NaN would pass through std::clamp unchanged; infinities also get 1.0 here instead of a
    // bound.
    size.scale = std::isfinite(size.scale) ? std::clamp(size.scale, MinExportScale, MaxExportScale) : 1.0;
    return size;
}

std::string DesktopSettingsFileBeside(const std::string& settingsFile)
{
    if (settingsFile.empty()) return {};
    // For a bare file name the parent path is empty, and the result is a name relative to the
    // current folder.
    return (std::filesystem::path(settingsFile).parent_path() / "norvane-desktop.conf").string();
}

DesktopSettings ParseDesktopSettings(std::string_view text)
{
    DesktopSettings s;
    while (!text.empty()) {
        // Without a closing line feed, find gives npos and the rest of the text is the last line;
        // the second min then keeps remove_prefix within the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = TrimBlanks(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos) continue;
        // Splitting at the first equals sign keeps later ones in the value, so a folder named a=b
        // survives. Numbers and flags must match in full, so trimming has to take off the CR
        // written before each line feed.
        setValue(s, TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1)));
    }
    return s;
}

std::string DesktopSettingsText(const DesktopSettings& s)
{
    std::string text = "# Norvane desktop settings; KKsystem.dat beside it keeps the test's file settings.\r\n";
    addLine(text, "window.geometry", s.windowGeometry);
    addLine(text, "window.layout", s.windowLayout);
    addLine(text, "folder.last", s.lastFolder);
    for (const std::string& r : s.recentFiles) addLine(text, RecentKey, r);
    addLine(text, "test.differencegraph", s.showDifferenceGraph ? "1" : "0");
    addLine(text, "plot.modelline", s.modelAsLine ? "1" : "0");
    addLine(text, "plot.bodemodulus", s.bodeModulus ? "1" : "0");
    addLine(text, "export.width", std::to_string(s.exportSize.width));
    addLine(text, "export.height", std::to_string(s.exportSize.height));
    addLine(text, "export.scale", numberText(s.exportSize.scale));
    // Absent test settings write no lines, so they are absent again after reading.
    if (const auto& t = s.test) {
        addLine(text, "test.kind", std::to_string(static_cast<int>(t->kind)));
        addLine(text, "test.mode", std::to_string(static_cast<int>(t->mode)));
        addLine(text, "test.taupdecade", numberText(t->tauPerDecade));
        addLine(text, "test.auto", t->autoNumTau ? "1" : "0");
        addLine(text, "test.mucrit", numberText(t->muCrit));
        addLine(text, "test.capacitance", t->addCapacitance ? "1" : "0");
        addLine(text, "test.inductance", t->addInductance ? "1" : "0");
    }
    return text;
}

DesktopSettings ReadDesktopSettings(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // The file is a few lines; anything beyond 1 MB is no file of ours.
    constexpr std::streamsize Limit = 1 << 20;
    std::string buffer(Limit, '\0');
    in.read(buffer.data(), Limit);
    // A file shorter than the limit ends the read in a failed stream state, yet gcount still tells
    // how many bytes arrived.
    buffer.resize(static_cast<std::size_t>(in.gcount()));
    return ParseDesktopSettings(buffer);
}

bool WriteDesktopSettings(const std::string& path, const DesktopSettings& settings)
{
    if (path.empty()) return false;
    std::error_code ignored;
    // An error here is not reported by itself; the outcome of the replacement decides the result.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return ReplaceFileContents(path, DesktopSettingsText(settings));
}

void AddRecentFile(std::vector<std::string>& recent, const std::string& path)
{
    if (path.empty()) return;
    // Entries are compared as exact text, so two spellings of one path both stay. Adding b to a,
    // b, c gives b, a, c.
    std::erase(recent, path);
    recent.insert(recent.begin(), path);
    if (recent.size() > MaxRecentFiles) recent.resize(MaxRecentFiles);
}

RememberedTestSettings TestSettingsOf(const SharedState& s)
{
    // The values are matched to the members by position and must follow their declaration order;
    // two swapped flags would still compile.
    return {s.KKTransformKind, s.TransformMode,  s.TauPerDecade, s.AutoNumTau,
            s.MuCrit,          s.AddCapacitance, s.AddInductance};
}

void ApplyTestSettings(SharedState& s, const RememberedTestSettings& t)
{
    s.KKTransformKind = t.kind;
    s.TransformMode = t.mode;
    s.TauPerDecade = std::clamp(t.tauPerDecade, MinTauPerDecade, MaxTauPerDecade);
    s.AutoNumTau = t.autoNumTau;
    // A limit outside the range, NaN included, falls back to the default, whereas the density
    // above is moved to its nearest bound.
    s.MuCrit = t.muCrit > 0.0 && t.muCrit <= 1.0 ? t.muCrit : DefMuCrit;
    s.AddCapacitance = t.addCapacitance;
    s.AddInductance = t.addInductance;
}

}  // namespace norvane
