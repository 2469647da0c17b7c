// How a series of spectra of one cell changes from spectrum to spectrum: the changes against the
// first and the previous tested spectrum, and the steps and drifts that stand out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/TestResult.h"

namespace norvane::engine {

/// Why a spectrum of a series is flagged.
enum class SeriesFlagKind : std::uint8_t { none = 0, step = 1, drift = 2 };
/// Names of the flags, indexed by `SeriesFlagKind`: "", "step", "drift".
inline constexpr std::array<std::string_view, 3> SeriesFlagNames = {"", "step", "drift"};

/// One spectrum of the series.
struct SeriesEntry {
    bool tested = false;
    /// From its own test (not a number / none when it was not tested).
    double chiSq = 0.0;
    double noisePct = 0.0;
    Verdict verdict = Verdict::vdNone;
    /// At the automatic count, as TestResult keeps them.
    double r0 = 0.0;
    double sumRc = 0.0;
    /// Relative RMS change of its measured test range against the first and the previous tested
    /// spectrum, in percent; not a number for the first tested spectrum and for untested ones.
    double changeFirstPct = 0.0;
    double changePreviousPct = 0.0;
    /// A step or a drift, whatever the spectrum's own verdict.
    SeriesFlagKind flag = SeriesFlagKind::none;
};

/// The series analysis of results in series order; a null entry is a spectrum that was refused
/// or could not be tested. One entry per input, in the same order.
[[nodiscard]] std::vector<SeriesEntry> AnalyseSeries(const std::vector<const TestResult*>& results);

}  // namespace norvane::engine
