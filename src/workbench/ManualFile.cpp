// Where the manual is.
#include "workbench/ManualFile.h"

#include <filesystem>

namespace norvane {

// Tries the folders in the order given and returns the path of the first index.html found, so an
// earlier folder wins over a later one.
std::string FindManual(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const std::filesystem::path page = std::filesystem::path(folder) / "index.html";
        // The error code keeps a folder that cannot be examined from throwing; it counts as a
        // miss.
        std::error_code ec;
        if (std::filesystem::is_regular_file(page, ec)) return page.string();
    }
    return {};
}

}  // namespace norvane
