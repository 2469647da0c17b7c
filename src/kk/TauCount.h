// How many time constants a selection of the spectrum can carry, and how many a density gives it.
#pragma once

#include "core/KKTestSummary.h"
#include "core/SharedState.h"

namespace norvane {

/// The most time constants the selection first..last allows for the transform kind and the
/// reactive terms: the equations (two per point for the complex test, one for the one-sided
/// tests) less the resistive and the reactive terms, at most 77 and at least 0. An empty or
/// invalid selection allows none.
[[nodiscard]] int MaxTauCount(int first, int last, TKKTransformKind kind, bool addCap, bool addInd);

/// The same for the selection FitFirst..FitLast of s and its settings.
[[nodiscard]] int MaxTauCount(const SharedState& s);

/// The count a density of time constants per decade asks of a selection spanning `decades`:
/// 1 + decades x density rounded to the nearest (half to even), within 0..maxTau + 1, where
/// maxTau + 1 says that the density asks for more than the selection allows. Counted in
/// floating point and limited before it becomes an integer, since ends more than about 308
/// decades apart make the product infinite; not a number counts as 0.
[[nodiscard]] int TauCountForDensity(double decades, double density, int maxTau);

}  // namespace norvane
