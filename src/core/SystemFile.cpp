// Start-up values of the shared state and the nine-line settings file, read step by step.
#include "core/SystemFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/Messages.h"
#include "core/Platform.h"
#include "util/AtomicFile.h"
#include "util/NumberSyntax.h"
#include "util/TextForms.h"
#include "util/TextHelpers.h"

namespace norvane {

namespace {

#ifdef _WIN32
constexpr char FolderSeparator = '\\';
#else
constexpr char FolderSeparator = '/';
#endif

// The settings file as a stream of lines and words, the way a text file is read step by step:
// a word skips every character of code 32 or below first, so it may come from a later line.
class SettingsReader {
public:
    explicit SettingsReader(std::string text) : m_text(std::move(text)) {}

    /// The rest of the current line up to its first CR or LF; empty at the end of the file. The
    /// position moves past the next LF, as for the data files, so a stray CR (a file saved with
    /// CR CR LF ends) never becomes part of a folder name.
    std::string readLine()
    {
        const std::size_t stop = m_text.find_first_of("\r\n", m_pos);
        const std::string line = m_text.substr(m_pos, stop == std::string::npos ? std::string::npos : stop - m_pos);
        skipLine();
        return line;
    }

    /// The next run of characters above code 32, at most maxLength of them; empty at the end of
    /// the file, nullopt when the run is longer.
    std::optional<std::string_view> readWord(std::size_t maxLength)
    {
        while (m_pos < m_text.size() && static_cast<unsigned char>(m_text[m_pos]) <= 32) ++m_pos;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && static_cast<unsigned char>(m_text[m_pos]) > 32) ++m_pos;
        if (m_pos - start > maxLength) return std::nullopt;
        return std::string_view(m_text).substr(start, m_pos - start);
    }

    /// Discards what is left of the current line, its line end included.
    void skipLine()
    {
        const std::size_t end = m_text.find('\n', m_pos);
        m_pos = end == std::string::npos ? m_text.size() : end + 1;
    }

    /// An integer on its own line; 0 at the end of the file; nullopt when the word does not convert.
    std::optional<std::int32_t> readIntegerLine()
    {
        const auto word = readWord(32);
        if (!word) return std::nullopt;
        skipLine();
        if (word->empty()) return 0;
        return ParseInteger(*word);
    }

    std::optional<double> readRealLine()
    {
        const auto word = readWord(64);
        if (!word) return std::nullopt;
        skipLine();
        if (word->empty()) return 0.0;
        return ParseReal(*word);
    }

private:
    std::string m_text;
    std::size_t m_pos = 0;
};

// Read like a data file: a regular file only (a pipe or a device could block or never end), and
// no more than MaxSettingsFileBytes of it, also when it grows while it is read.
std::optional<std::string> readWholeFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || error) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxSettingsFileBytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return text;
}

// A stored flag is any integer; nonzero counts as set.
bool flagOf(std::int32_t value)
{
    return value != 0;
}

// A stored enumeration outside its values falls back to its default.
template <typename Enum>
Enum enumOf(std::int32_t value, Enum lastValue, Enum fallback)
{
    if (value < 0 || value > static_cast<std::int32_t>(lastValue)) return fallback;
    return static_cast<Enum>(value);
}

bool readFlags(SettingsReader& reader, TSystemSettings& settings)
{
    const auto pointCount = reader.readIntegerLine();
    if (!pointCount) return false;
    settings.HasPointCount = flagOf(*pointCount);
    const auto heading = reader.readIntegerLine();
    if (!heading) return false;
    settings.HasColumnHeading = flagOf(*heading);
    const auto format = reader.readIntegerLine();
    if (!format) return false;
    settings.FileFormat = enumOf(*format, TRepresentation::repModulus, DefFileFormat);
    const auto weights = reader.readIntegerLine();
    if (!weights) return false;
    settings.WeightMode = enumOf(*weights, TWeightMode::wfRealImag, DefWeightMode);
    const auto spaces = reader.readIntegerLine();
    if (!spaces) return false;
    settings.SpaceDelimited = flagOf(*spaces);
    return true;
}

// A folder is one line of the file; a line end inside it would shift every later line.
bool fitsOnALine(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos;
}

void warnNaming(MessageBoxes& messages, std::string_view text, const std::string& path)
{
    messages.warn(std::string(text) + path);
}

// The user's settings live in a folder of this name under the configuration folder.
constexpr std::string_view UserSettingsFolderName = "norvane";

bool isAbsolute(const std::string& path)
{
    return !path.empty() && std::filesystem::path(path).is_absolute();
}

std::string homeFolder()
{
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr) home = env;
#ifndef _WIN32
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
            home = entry->pw_dir;
    }
#endif
    return home;
}

// Creates `folder` and whichever of its parents are missing. Folders made here are the user's
// alone (0700), as configuration folders should be; folders that exist are left as they are.
bool createSettingsFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !createSettingsFolder(parent)) return false;
#ifdef _WIN32
    std::filesystem::create_directory(folder, error);
#else
    // Made with its final mode at once, so that it is never open to others for a moment.
    ::mkdir(folder.c_str(), S_IRWXU);
#endif
    return std::filesystem::is_directory(folder, error);
}

}  // namespace

void SetInitialValues(SharedState& s)
{
    s.SystemSettings.GeomCap = DefGeomCap;
    s.KKDone = false;
    s.SystemSettings.FileFormat = DefFileFormat;
    s.SystemSettings.WeightMode = DefWeightMode;
    s.Representation = DefRepresentation;
    s.GraphMode = DefGraphMode;
    s.SystemSettings.HeaderLines = DefHeaderLines;
    s.SystemSettings.HasPointCount = DefHasPointCount;
    s.SystemSettings.HasColumnHeading = DefHasColumnHeading;
    s.SystemSettings.SpaceDelimited = DefSpaceDelimited;
    s.KKTransformKind = DefKKTransformKind;
    s.TransformMode = DefTransformMode;
    s.TauPerDecade = DefTauPerDecade;
    s.AddCapacitance = true;
    s.AddInductance = true;
    s.FreqMinFixed = false;
    s.FreqMaxFixed = false;
    s.PlotShown = false;
    s.Dragging = false;
}

void InitSharedState(SharedState& s, MessageBoxes& messages)
{
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    // A working directory that has been removed cannot be named; the relative "." still works.
    // (Built anew rather than assigned: GCC 12 warns wrongly about assigning "." (-Wrestrict).)
    const std::string startDir = error || current.empty() ? std::string(1, '.') : current;
    InitSharedState(s, messages, startDir, ProcessSettingsEnvironment());
}

void InitSharedState(SharedState& s, MessageBoxes& messages, const std::string& startDir,
                     const SettingsEnvironment& environment)
{
    SetInitialValues(s);
    s.StartDir = startDir;
    s.SettingsFile = SettingsFileFor(startDir, environment);
    if (TextFileExists(s.SettingsFile)) {
        if (ReadSystemFile(s.SettingsFile, s.SystemSettings)) return;
        if (!SettingsFileHoldsNoValues(s.SettingsFile)) {
            warnNaming(messages, msg::SettingsNotRead, s.SettingsFile);
            return;
        }
        // Nothing to go on: the first run's folders, and the file left for the user to look at
        // until the next successful read or save stores the settings in it.
        warnNaming(messages, msg::SettingsHoldNoValues, s.SettingsFile);
        s.SystemSettings.DataDir = FirstRunFolder(environment);
        s.SystemSettings.SaveDir = FirstRunFolder(environment);
        return;
    }
    s.SystemSettings.DataDir = FirstRunFolder(environment);
    s.SystemSettings.SaveDir = FirstRunFolder(environment);
    // A folder that cannot be made shows as the settings file not saved.
    if (s.SettingsFile == UserSettingsFile(environment))
        createSettingsFolder(std::filesystem::path(s.SettingsFile).parent_path());
    // The first-run note names the file written, so that the user knows where the settings live.
    if (WriteSystemFile(s.SettingsFile, s.SystemSettings)) {
        messages.warn(msg::SystemCreated(s.SettingsFile));
        return;
    }
    messages.warn(msg::SystemNotFound);
    warnNaming(messages, msg::SettingsNotSaved, s.SettingsFile);
}

SettingsEnvironment ProcessSettingsEnvironment()
{
    SettingsEnvironment environment;
    if (const char* env = std::getenv("XDG_CONFIG_HOME"); env != nullptr) environment.configHome = env;
    environment.home = homeFolder();
    return environment;
}

std::string UserSettingsFile(const SettingsEnvironment& environment)
{
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base directory rules say: it would
    // name another folder in every working directory.
    std::filesystem::path base;
    if (environment.configHome && isAbsolute(*environment.configHome))
        base = *environment.configHome;
    else if (isAbsolute(environment.home))
        base = std::filesystem::path(environment.home) / ".config";
    else
        return {};
    return (base / UserSettingsFolderName / SettingsFileName).string();
}

std::string SettingsFileFor(const std::string& startDir, const SettingsEnvironment& environment)
{
    const std::string local = startDir + FolderSeparator + std::string(SettingsFileName);
    if (TextFileExists(local)) return local;
    const std::string user = UserSettingsFile(environment);
    return user.empty() ? local : user;
}

bool SettingsTextHoldsNoValues(std::string_view text)
{
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
    if (text.find('\0') != std::string_view::npos) return true;
    // An editor's UTF-8 mark before nothing else is no value either.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

bool SettingsFileHoldsNoValues(const std::string& path)
{
    const auto text = readWholeFile(path);
    return text && SettingsTextHoldsNoValues(*text);
}

bool ReadSystemFile(const std::string& path, TSystemSettings& settings)
{
    auto text = readWholeFile(path);
    if (!text || SettingsTextHoldsNoValues(*text)) return false;
    SettingsReader reader(std::move(*text));
    settings.DataDir = reader.readLine();
    settings.SaveDir = reader.readLine();
    const auto headerLines = reader.readIntegerLine();
    if (!headerLines) return false;
    settings.HeaderLines = *headerLines;
    if (!readFlags(reader, settings)) return false;
    const auto geomCap = reader.readRealLine();
    if (!geomCap) return false;
    settings.GeomCap = *geomCap;
    return true;
}

bool WriteSystemFile(const std::string& path, const TSystemSettings& settings)
{
    if (!fitsOnALine(settings.DataDir) || !fitsOnALine(settings.SaveDir)) return false;
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    std::string text;
    text += settings.DataDir + "\r\n";
    text += settings.SaveDir + "\r\n";
    text += std::to_string(settings.HeaderLines) + "\r\n";
    text += std::string(flag(settings.HasPointCount)) + "\r\n";
    text += std::string(flag(settings.HasColumnHeading)) + "\r\n";
    text += std::to_string(static_cast<int>(settings.FileFormat)) + "\r\n";
    text += std::to_string(static_cast<int>(settings.WeightMode)) + "\r\n";
    text += std::string(flag(settings.SpaceDelimited)) + "\r\n";
    text += ExpText(12, settings.GeomCap) + "\r\n";
    return ReplaceFileContents(path, text);
}

void StoreSettings(const SharedState& s, MessageBoxes& messages)
{
    if (!WriteSystemFile(s.SettingsFile, s.SystemSettings)) warnNaming(messages, msg::SettingsNotSaved, s.SettingsFile);
}

std::string FirstRunFolder()
{
    return FirstRunFolder(ProcessSettingsEnvironment());
}

std::string FirstRunFolder(const SettingsEnvironment& environment)
{
#ifdef _WIN32
    (void)environment;
    return "C:\\";
#else
    std::string home = environment.home;
    if (home.empty() || home.back() != FolderSeparator) home += FolderSeparator;
    return home;
#endif
}

}  // namespace norvane
