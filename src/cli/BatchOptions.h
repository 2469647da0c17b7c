// The command line of the batch checker norvane-kk: what it asks for, and its parsing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GenericLayout.h"
#include "engine/Pictures.h"
#include "engine/TestOptions.h"

namespace norvane::cli {

enum class ImageFormat { png, svg };

/// Which spectra of the report page get their plots: none, those whose verdict fails, or all.
enum class ReportPlots { none, failed, all };

/// Without --report-plots, a page of up to this many spectra shows every plot, a larger one
/// only those of the spectra that fail.
inline constexpr std::size_t ReportPlotsAllUpTo = 200;

/// The order of the spectra of a series: as given on the command line, or by file time.
enum class SeriesOrder { given, mtime };

/// Everything the command line chose. Unset optionals leave the value of the settings or the
/// reader in force.
struct BatchOptions {
    std::vector<std::string> files;
    std::optional<engine::Model> mode;
    std::optional<double> tauPerDecade;
    std::optional<int> numTau;
    bool addCapacitance = true;
    bool addInductance = true;
    std::optional<double> fmin;
    std::optional<double> fmax;
    std::optional<std::string> settingsFile;
    std::optional<std::string> resultPath;
    bool json = false;
    /// 0: as many as the cores the process may run on.
    unsigned jobs = 0;
    std::optional<std::string> plotPrefix;
    ImageFormat plotFormat = ImageFormat::png;
    engine::Representation representation = engine::Representation::impedance;
    engine::TestKind test = engine::TestKind::kkComplex;
    /// Choose the number of time constants for each file.
    bool automatic = false;
    double muCrit = engine::DefaultMuCrit;
    /// The main view that --plot draws beside the residuals.
    engine::GraphView graph = engine::GraphView::complex;
    /// Pixels per drawing unit of PNG pictures (2 draws a picture twice as wide and high, as sharp).
    double plotScale = 1.0;
    /// Frequencies of points to leave out of the test, each meaning its nearest point.
    std::vector<double> exclude;
    /// --report: the HTML page with the table and the plots of every spectrum.
    std::optional<std::string> reportFile;
    /// --series: the inputs are one cell measured again and again.
    bool series = false;
    SeriesOrder seriesOrder = SeriesOrder::given;
    std::optional<std::string> seriesCsv;
    /// --report-plots; unset: all up to ReportPlotsAllUpTo spectra, failed beyond.
    std::optional<ReportPlots> reportPlots;
    /// The command line as typed, for the head of the report (set by the program, not parsed).
    std::vector<std::string> commandLine;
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
