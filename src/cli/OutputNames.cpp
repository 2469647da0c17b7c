// Output names of a batch, the check that no output is an input or another output, and the
// write of one output.
#include "cli/OutputNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "cli/FileReport.h"
#include "util/AtomicFile.h"
#include "util/TextHelpers.h"

namespace norvane::cli {

namespace {

namespace fs = std::filesystem;

std::string baseName(const std::string& input)
{
    return PathNameExt(input).name;
}

std::string reasonOf(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

std::string inodeKey(const struct stat& st)
{
    return "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// The absolute name of a folder with its links and "." or ".." resolved as far as it exists.
std::string resolvedName(const std::string& name)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(name, ec);
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : resolved.string();
}

// Which file a name stands for: its device and inode where it exists (so that links, other
// spellings and hard links meet), else the absolute name with links and "." or ".." resolved
// as far as they exist, the target of a dangling link included. A name that is not there at all
// is its folder's resolved name and its own: each folder is resolved once (`folders`), not once
// per file of a batch.
std::string fileKey(const std::string& name, std::map<std::string, std::string>& folders, bool* plain = nullptr)
{
    struct stat st {};
    // One call for a name that is no link: what it is, or that it is not there at all.
    const bool named = ::lstat(name.c_str(), &st) == 0;
    if (plain) *plain = named ? S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) : errno == ENOENT;
    if (named && !S_ISLNK(st.st_mode)) return inodeKey(st);
    if (named && ::stat(name.c_str(), &st) == 0) return inodeKey(st);
    const fs::path path(name);
    const std::string leaf = path.filename().string();
    if (!named && errno == ENOENT && !leaf.empty() && leaf != "." && leaf != "..") {
        const std::string folder = path.parent_path().string();
        auto [it, fresh] = folders.emplace(folder, std::string());
        if (fresh) it->second = resolvedName(folder.empty() ? std::string(".") : folder);
        return "name " + (fs::path(it->second) / leaf).string();
    }
    const std::string target = WriteTarget(name);
    return "name " + resolvedName(target.empty() ? name : target);
}

// A standard stream redirected to a regular file: a write there would replace what the run prints.
void addRedirect(std::map<std::string, std::string>& seen, int fd, const char* what)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) seen.emplace(inodeKey(st), what);
}

}  // namespace

OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::optional<std::string>& result,
                       const std::optional<std::string>& plotPrefix)
{
    OutputPlan plan;
    plan.resultFiles.resize(inputs.size());
    plan.imagePrefixes.resize(inputs.size());
    const bool several = inputs.size() > 1;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (result)
            plan.resultFiles[i] = several ? (fs::path(*result) / (baseName(inputs[i]) + ".nrv")).string() : *result;
        if (plotPrefix) plan.imagePrefixes[i] = several ? *plotPrefix + "-" + baseName(inputs[i]) : *plotPrefix;
    }
    std::error_code ec;
    if (several && result && fs::exists(*result, ec) && !fs::is_directory(*result, ec))
        plan.error = "--result " + PrintableName(*result) + " must be a folder when there are several files";
    return plan;
}

std::optional<std::string> PrepareResultFolder(const std::string& folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return std::nullopt;
    if (!fs::create_directories(folder, ec) || ec) return "cannot create the folder " + PrintableName(folder);
    return std::nullopt;
}

SpectrumOutputs SpectrumNames(const std::string& resultFile, const std::string& imagePrefix, int spectrum)
{
    if (spectrum <= 1) return {resultFile, imagePrefix};
    // Appended, not "-" + ...: GCC 12 warns wrongly about that form (-Wrestrict).
    const std::string suffix = std::string("-").append(std::to_string(spectrum));
    SpectrumOutputs names;
    if (!resultFile.empty()) {
        const fs::path path(resultFile);
        names.resultFile = path.has_extension()
            ? (path.parent_path() / (path.stem().string() + suffix + path.extension().string())).string()
            : resultFile + suffix;
    }
    if (!imagePrefix.empty()) names.imagePrefix = imagePrefix + suffix;
    return names;
}

std::vector<std::string> ImageFileNames(const std::string& prefix, ImageFormat format, engine::GraphView graph)
{
    const std::string ext = format == ImageFormat::svg ? ".svg" : ".png";
    std::string view = "-complex";
    switch (graph) {
    case engine::GraphView::bodeRealImag: view = "-bode-real-imag"; break;
    case engine::GraphView::bodeModAlpha: view = "-bode-mod-alpha"; break;
    case engine::GraphView::differences: view = "-differences"; break;
    case engine::GraphView::complex: break;
    }
    return {prefix + view + ext, prefix + "-residuals" + ext};
}

std::optional<std::string> FindWriteClash(const std::vector<std::string>& inputs,
                                          const std::vector<PlannedWrite>& outputs,
                                          const std::vector<PlannedWrite>& readOnly,
                                          std::vector<std::string>* outputFolders)
{
    std::set<std::string> seenFolders;
    // What each file the run reads is called in a message: an input by its name.
    std::map<std::string, std::string> folders;
    std::map<std::string, std::string> inputKeys;
    for (const std::string& input : inputs)
        inputKeys.emplace(fileKey(input, folders), "the input " + PrintableName(input));
    for (const PlannedWrite& read : readOnly) inputKeys.emplace(fileKey(read.path, folders), read.what);
    std::map<std::string, std::string> outputKeys;
    addRedirect(outputKeys, STDOUT_FILENO, "standard output (redirected to that file)");
    addRedirect(outputKeys, STDERR_FILENO, "standard error (redirected to that file)");
    for (const PlannedWrite& output : outputs) {
        bool plain = false;
        const std::string key = fileKey(output.path, folders, &plain);
        if (outputFolders) {
            // A file that is no link: its folder is in its name, as OutputFolder would find it.
            const fs::path parent = fs::path(output.path).parent_path();
            std::string folder = !plain ? OutputFolder(output.path) : parent.empty() ? "." : parent.string();
            if (!folder.empty() && seenFolders.insert(folder).second) outputFolders->push_back(std::move(folder));
        }
        if (const auto it = inputKeys.find(key); it != inputKeys.end())
            return output.what + " would replace " + it->second;
        const auto [it, fresh] = outputKeys.emplace(key, output.what);
        if (!fresh) return it->second + " and " + output.what + " would write the same file";
    }
    return std::nullopt;
}

std::string OutputFolder(const std::string& output)
{
    struct stat st {};
    const bool exists = ::lstat(output.c_str(), &st) == 0;
    std::string replaced = output;
    if (exists && S_ISLNK(st.st_mode)) {
        if (IsSpecialFile(output)) return {};
        const std::string target = WriteTarget(output);
        if (!target.empty()) replaced = target;
    } else if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        return {};
    }
    const fs::path folder = fs::path(replaced).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::vector<std::string> OutputFolders(const std::vector<std::string>& outputs)
{
    std::vector<std::string> folders;
    std::set<std::string> seen;
    for (const std::string& output : outputs) {
        if (output.empty()) continue;
        std::string folder = OutputFolder(output);
        if (!folder.empty() && seen.insert(folder).second) folders.push_back(std::move(folder));
    }
    return folders;
}

bool IsSpecialFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view contents, ReplacementGroup* group)
{
    // The replacement looks at the target first and writes nothing to a pipe or a device: one
    // look at the name, where asking first would take two (each a lookup in a folder that the
    // other jobs are creating and renaming files in).
    const FileWriteResult replaced = group ? group->stage(path, contents) : ReplaceFile(path, contents);
    if (replaced.ok) return std::nullopt;
    if (!replaced.notRegular || !IsSpecialFile(path)) return replaced.reason;
    // A pipe or a device: what the reader at the other end waits for, written where it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return reasonOf(errno);
    int error = WriteAll(fd, contents) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return reasonOf(error);
    return std::nullopt;
}

}  // namespace norvane::cli
