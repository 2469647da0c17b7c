// What a KK test is asked to do: the options of the batch checker, one for one, as a value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/KKTestSummary.h"

namespace norvane::engine {

/// The test kind: the complex test fits both parts; the one-sided tests fit the real part and
/// predict the imaginary one, or the reverse. The same enumeration as the desktop's settings.
using TestKind = TKKTransformKind;
/// Names of the test kinds, indexed by `TestKind`: "complex", "real", "imag".
inline constexpr std::array<std::string_view, 3> TestKindNames = {"complex", "real", "imag"};

/// The model family: RC elements in series (impedance), or series-RC branches in parallel
/// (admittance).
enum class Model : std::uint8_t { impedance = 0, admittance = 1 };
/// Names of the models, indexed by `Model`: "impedance", "admittance".
inline constexpr std::array<std::string_view, 2> ModelNames = {"impedance", "admittance"};

/// The default limit of mu for the automatic count.
inline constexpr double DefaultMuCrit = 0.85;
/// The default density of time constants, per decade of the test range, and its bounds.
inline constexpr double DefaultTauPerDecade = 7.0;
inline constexpr double MinTauPerDecadeOption = 4.0;
inline constexpr double MaxTauPerDecadeOption = 9.0;

/// Everything a test can be asked; the defaults are those of norvane-kk without options.
struct TestOptions {
    TestKind test = TestKind::kkComplex;
    Model model = Model::impedance;
    /// The number of time constants: chosen for the spectrum (automatic), a fixed count
    /// (numTau), or else 1 + the decades of the test range times tauPerDecade, rounded, at most
    /// what the equations allow. automatic and numTau exclude each other.
    bool automatic = false;
    std::optional<int> numTau;
    double tauPerDecade = DefaultTauPerDecade;
    /// The test range by frequency (Hz): from the first point at or above fmin (within 1e-4 of
    /// it) to the last at or below fmax, as the Transform Settings dialog selects it.
    std::optional<double> fmin;
    std::optional<double> fmax;
    /// The test range by point (1-based, of the spectrum in ascending frequency): the same as
    /// fmin and fmax at those points' frequencies. Excludes fmin and fmax.
    std::optional<int> firstPoint;
    std::optional<int> lastPoint;
    /// Points left out of the fit: the point nearest (in log frequency) to each frequency, and
    /// the points of these 1-based indexes.
    std::vector<double> excludeFrequencies;
    std::vector<int> excludePoints;
    /// The series capacitance and inductance terms of the model.
    bool capacitance = true;
    bool inductance = true;
    /// The limit of mu that the automatic count keeps to (above 0, at most 1).
    double muCrit = DefaultMuCrit;
    /// Also form the prediction ratio (two one-sided fits more), a criterion shown for
    /// information only; norvane-kk leaves it out.
    bool predictionRatio = false;
};

/// Why the options cannot be used, in words ("fmin must be below fmax"); none when they can.
/// Only what holds whatever the spectrum: the range is checked against the spectrum by RunTest.
[[nodiscard]] std::optional<std::string> OptionsProblem(const TestOptions& options);

}  // namespace norvane::engine
