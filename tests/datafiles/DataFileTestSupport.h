// Shared set-up of the data-file tests: a state with the start-up values, the platform fakes, the
// transform settings, a scratch folder, and helpers to read texts and the fixture files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "TestPlatform.h"
#include "core/Messages.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/TransformSettingsForm.h"

namespace norvane::testing {

/// The refusal message "File not recognized: <reason>".
inline std::string NotRecognized(std::string_view reason)
{
    return std::string(msg::FileNotRecognized) + ": " + std::string(reason);
}

/// Joins lines with CR LF, a CR LF after the last one too.
inline std::string CrLfLines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) text.append(line).append("\r\n");
    return text;
}

inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The small files under tests/datafiles/fixtures/, one per layout.
inline std::filesystem::path FixturePath(std::string_view name)
{
    return std::filesystem::path(NORVANE_SOURCE_DIR) / "tests" / "datafiles" / "fixtures" / name;
}

/// A folder of its own for one test, removed afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "norvane-datafiles-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

/// A fresh program state for each test, as after start-up without a settings file.
class ReadTest : public ::testing::Test {
protected:
    ReadTest()
    {
        SetInitialValues(s);
        s.SystemSettings.DataDir = s.SystemSettings.SaveDir = "/start/";
    }

    /// Reads a file's text as the Open command would, without writing the settings file.
    ReadOutcome read(std::string text, const std::string& path = "/data/run.txt")
    {
        return OpenDataText(s, tp.platform, form1, path, std::move(text), OpenOptions{false});
    }
    ReadOutcome readFixture(std::string_view name)
    {
        return OpenDataFile(s, tp.platform, form1, FixturePath(name).string(), OpenOptions{false});
    }

    std::unique_ptr<SharedState> m_state = std::make_unique<SharedState>();
    SharedState& s = *m_state;
    TestPlatform tp;
    TransformSettingsForm form1{s, tp.messages};
};

}  // namespace norvane::testing
