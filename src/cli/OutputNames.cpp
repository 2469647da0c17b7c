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
    if (!several) return plan;
    if (result) plan.error = findClash(inputs, plan.resultFiles, "the result file");
    if (!plan.error && plotPrefix) plan.error = findClash(inputs, plan.imagePrefixes, "the images");
    if (!plan.error && result) plan.error = prepareFolder(*result);
    return plan;
}

}  // namespace norvane::cli
