// Where the manual that Help opens is: the HTML pages made from the README and the manual page,
// beside the program when it runs from its build folder, else where they are installed.
#pragma once

#include <string>
#include <vector>

namespace norvane {

/// The first folder's index.html that exists as a regular file; empty when none does.
[[nodiscard]] std::string FindManual(const std::vector<std::string>& folders);

}  // namespace norvane
