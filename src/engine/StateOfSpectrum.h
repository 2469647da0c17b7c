// The engine's values in the desktop's shared state, for the code written against it (the
// readers' completion, the result file, the drawings): used inside the engine only.
#pragma once

#include <memory>

#include "core/SharedState.h"
#include "engine/GenericLayout.h"
#include "engine/Spectrum.h"
#include "engine/TestResult.h"

namespace norvane::engine {

/// The settings record of a layout; the folders stay empty.
[[nodiscard]] TSystemSettings SettingsOf(const GenericLayout& layout);
/// The generic layout a settings record describes.
[[nodiscard]] GenericLayout LayoutOf(const TSystemSettings& settings);

/// A state holding the spectrum (its points in ascending frequency, as the test ordered them)
/// and the finished test of `result` on it, as the desktop holds them after "Do K-K transform":
/// data set, weights, test range, exclusions, model values, parameters, time constants,
/// chi-square and summary, with the file's description lines.
[[nodiscard]] std::unique_ptr<SharedState> TestedState(const Spectrum& spectrum, const TestResult& result);

}  // namespace norvane::engine
