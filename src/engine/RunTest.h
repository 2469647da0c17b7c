// Running the KK test on a spectrum: a spectrum and options to a result, or the reason why the
// test could not be run.
#pragma once

#include <optional>
#include <vector>

#include "engine/Spectrum.h"
#include "engine/TestOptions.h"
#include "engine/TestResult.h"
#include "util/Expected.h"

namespace norvane::engine {

/// The test range and the points left out that `options` select on `spectrum` (ascending
/// frequency), as the Transform Settings dialog and the point commands select them: 1-based
/// first and last point, the count of time constants the options make of the range (before an
/// automatic choice), and the excluded points (1 = left out).
struct TestSelection {
    int first = 0;
    int last = 0;
    int numTau = 0;
    std::vector<std::uint8_t> excluded;
};
/// The selection, or why the range cannot be selected (an fmin at or above the highest
/// frequency: "Frequency too high", ...), in the desktop's words.
[[nodiscard]] Expected<TestSelection> SelectTestRange(const Spectrum& spectrum, const TestOptions& options);

/// Runs the test as the desktop's "Do K-K transform" command runs it on the selection:
/// SpectrumProblem, OptionsProblem and SelectTestRange first, then the fit (with the automatic
/// count when asked), the noise estimate, mu and the verdict. A fit that cannot be made gives
/// its reason ("Singular matrix", "Too few points for the time constants", ...).
/// Thread-safe: calls share no state.
[[nodiscard]] Expected<TestResult> RunTest(const Spectrum& spectrum, const TestOptions& options = {});

}  // namespace norvane::engine
