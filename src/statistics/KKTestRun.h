// One KK test from settings to summary: the automatic count when asked for, the fit of the
// chosen kind, and mu, noise estimate and verdict.
#pragma once

#include <cstdint>

#include "core/KKTestSummary.h"
#include "core/SharedState.h"
#include "kk/KKFit.h"

namespace norvane {

/// What a test is asked to do.
struct KKTestRequest {
    /// The fit; with `automatic` its numTau is replaced by the count chosen.
    KKFitSpec spec;
    bool automatic = false;
    /// The largest count the equations allow (see MaxTauCount).
    std::uint16_t limit = 0;
    double muCrit = DefMuCrit;
};

/// The request the settings in s make: TransformMode, KKTransformKind, FitFirst, FitLast,
/// NumTau, AddCapacitance, AddInductance, AutoNumTau and MuCrit.
[[nodiscard]] KKTestRequest RequestFromSettings(const SharedState& s);

/// mu and noise estimate of `fit`, a fit of `spec` on s, and the verdict on the spectrum at that
/// count: the running means and the largest residual of the complex test, the prediction ratio
/// of the two one-sided tests, whichever kind spec asks for. Fits the tests it needs besides
/// `fit` itself.
[[nodiscard]] KKTestSummary SummarizeFit(const SharedState& s, const KKFitSpec& spec, const KKFitOutcome& fit);

/// Runs the test. With `automatic` the count is the one ChooseNumTau chooses for the complex test
/// (up to AutoCountCeiling of `limit`), also for a one-sided test, and mu is that of the test's
/// own fit at that count. On success the fit's results are stored as RunKKFit does, s.KKSummary holds
/// the summary, and with `automatic` NumTau holds the count chosen; otherwise s is unchanged.
[[nodiscard]] FitStatus RunKKTest(SharedState& s, const KKTestRequest& request);

}  // namespace norvane
