// Output names of a batch, with the check that no two inputs share one.
#include "cli/OutputNames.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "util/TextHelpers.h"

namespace norvane::cli {

namespace {

namespace fs = std::filesystem;

std::string baseName(const std::string& input) { return PathNameExt(input).name; }

// The first pair of inputs that map to the same name, as an error text.
std::optional<std::string> findClash(const std::vector<std::string>& inputs, const std::vector<std::string>& names,
                                     const std::string& what)
{
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto [it, fresh] = seen.emplace(names[i], i);
        if (!fresh)
            return inputs[it->second] + " and " + inputs[i] + " would both write " + what + " " + names[i];
    }
    return std::nullopt;
}

std::optional<std::string> prepareFolder(const std::string& folder)
{
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        if (!fs::is_directory(folder, ec)) return "--result " + folder + " must be a folder when there are several files";
        return std::nullopt;
    }
    if (!fs::create_directories(folder, ec) || ec) return "cannot create the folder " + folder;
    return std::nullopt;
}

// The file a name stands for once links and "." or ".." are resolved; the name itself when it
// cannot be resolved.
std::string resolvedName(const std::string& name)
{
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(name, ec), ec);
    return ec ? name : resolved.string();
}

// A result file that is one of the inputs would replace measured data with the test's output.
std::optional<std::string> findInputOverwrite(const std::vector<std::string>& inputs,
                                              const std::vector<std::string>& results)
{
    std::map<std::string, std::size_t> inputNames;
    for (std::size_t i = 0; i < inputs.size(); ++i) inputNames.emplace(resolvedName(inputs[i]), i);
    for (const std::string& result : results) {
        const auto it = inputNames.find(resolvedName(result));
        if (it != inputNames.end())
            return "--result " + result + " would write over the input file " + inputs[it->second];
    }
    return std::nullopt;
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
    if (result) plan.error = findInputOverwrite(inputs, plan.resultFiles);
    if (!several || plan.error) return plan;
    if (result) plan.error = findClash(inputs, plan.resultFiles, "the result file");
    if (!plan.error && plotPrefix) plan.error = findClash(inputs, plan.imagePrefixes, "the images");
    if (!plan.error && result) plan.error = prepareFolder(*result);
    return plan;
}

}  // namespace norvane::cli
