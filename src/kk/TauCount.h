// How many time constants a selection of the spectrum can carry.
#pragma once

#include "core/SharedState.h"

namespace norvane {

/// The most time constants the selection FitFirst..FitLast of s allows for its transform kind
/// and reactive terms: the equations (two per point for the complex test, one for the one-sided
/// tests) less the resistive and the reactive terms, at most 77 and at least 0.
[[nodiscard]] int MaxTauCount(const SharedState& s);

}  // namespace norvane
