// The command line of the batch checker norvane-kk: what it asks for, and its parsing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SharedState.h"

namespace norvane::cli {

enum class ImageFormat { png, svg };

/// Everything the command line chose. Unset optionals leave the value of the settings or the
/// reader in force.
struct BatchOptions {
    std::vector<std::string> files;
    std::optional<TTransformMode> mode;
    std::optional<double> tauPerDecade;
    std::optional<int> numTau;
    bool addCapacitance = true;
    bool addInductance = true;
    std::optional<double> fmin;
    std::optional<double> fmax;
    std::optional<std::string> settingsFile;
    std::optional<std::string> resultPath;
    bool json = false;
    unsigned jobs = 1;
    std::optional<std::string> plotPrefix;
    ImageFormat plotFormat = ImageFormat::png;
    TRepresentation representation = TRepresentation::repImpedance;
    TKKTransformKind test = TKKTransformKind::kkComplex;
    /// Choose the number of time constants for each file.
    bool automatic = false;
    double muCrit = DefMuCrit;
};

/// What the command line amounts to.
struct ParsedCommandLine {
    enum class Action { run, help, version, usageError };
    Action action = Action::run;
    BatchOptions options;
    /// For usageError: one line saying what is wrong.
    std::string problem;
};

/// Parses the arguments after the program name. Options may come before, between and after the
/// files; "--name=value" and "--name value" are both accepted; "--" ends the options.
[[nodiscard]] ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args);

/// The text of --help.
[[nodiscard]] std::string UsageText();

/// The one-line hint printed after a usage error.
inline constexpr std::string_view UsageHint = "Try 'norvane-kk --help' for more information.";

}  // namespace norvane::cli
