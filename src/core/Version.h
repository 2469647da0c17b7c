// The program's name and version, as the About box and the batch checker show them.
#pragma once

#include <string_view>

namespace norvane {

inline constexpr std::string_view ProductName = "Norvane";
/// The version as the About box shows it.
inline constexpr std::string_view VersionCaption = "V 1.01";
/// The version of the batch checker's --version line.
[[nodiscard]] std::string_view VersionNumber();

}  // namespace norvane
