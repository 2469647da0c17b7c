// What the place of the settings file depends on in the user's environment.
#pragma once

#include <optional>
#include <string>

namespace norvane {

/// What the place of the settings file depends on in the user's environment. Read from the
/// process by ProcessSettingsEnvironment; tests give their own.
struct SettingsEnvironment {
    /// $XDG_CONFIG_HOME as set; nullopt when it is not set.
    std::optional<std::string> configHome;
    /// The user's home folder ($HOME, else the password database); empty when there is none.
    std::string home;
};

[[nodiscard]] SettingsEnvironment ProcessSettingsEnvironment();

}  // namespace norvane
