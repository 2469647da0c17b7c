// Runs the built norvane-kk in a scratch folder and captures its exit status and output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace norvane::testing {

struct ToolResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
    /// stdout split at LF, without the line ends.
    std::vector<std::string> outLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A fresh folder under the system's temporary folder, removed again with everything in it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "norvane-kk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_root = pattern;
        std::filesystem::create_directories(work());
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The working folder the tool runs in.
    std::filesystem::path work() const { return m_root / "work"; }
    /// XDG_CONFIG_HOME of the tool (not created here), so that no user's own settings are read.
    std::filesystem::path config() const { return m_root / "config"; }
    std::filesystem::path operator/(const std::string& name) const { return work() / name; }

    /// Runs norvane-kk with `args` in work(); stdout and stderr are captured outside it. With
    /// `merged`, both go to one file, as in a terminal, and `out` holds them in the order written.
    /// `shellSetup` runs in the same shell just before, for instance a ulimit or another
    /// environment.
    ToolResult run(const std::vector<std::string>& args, bool merged = false, const std::string& shellSetup = {}) const
    {
        // Appended piece by piece: a literal + a temporary string makes GCC 12 warn about a
        // memcpy overlap that cannot happen (-Wrestrict).
        std::string command = "export XDG_CONFIG_HOME=";
        command.append(quote(config().string())).append(" && cd ");
        command.append(quote(work().string())).append(" && ");
        if (!shellSetup.empty()) command.append(shellSetup).append(" && ");
        command.append(quote(NORVANE_KK_PATH));
        for (const std::string& a : args) command.append(" ").append(quote(a));
        const auto out = m_root / "stdout";
        const auto err = m_root / "stderr";
        command.append(" >").append(quote(out.string()));
        if (merged)
            command.append(" 2>&1");
        else
            command.append(" 2>").append(quote(err.string()));
        command.append(" </dev/null");
        ToolResult result;
        const int status = std::system(command.c_str());
        if (status != -1 && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        result.out = ReadBytes(out);
        if (!merged) result.err = ReadBytes(err);
        return result;
    }

private:
    static std::string quote(const std::string& s)
    {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    std::filesystem::path m_root;
};

}  // namespace norvane::testing
