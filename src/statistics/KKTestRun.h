// One KK test from settings to summary: the automatic count when asked for, the fit of the
// chosen kind, and mu, noise estimate and verdict.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/DataView.h"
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
    /// Whether the prediction ratio is formed (two one-sided fits). It is shown, never judged:
    /// the batch tool, which does not show it, leaves it out (its value then stays 0).
    bool predictions = true;
};

/// The request the settings in s make: TransformMode, KKTransformKind, FitFirst, FitLast,
/// NumTau, AddCapacitance, AddInductance, AutoNumTau and MuCrit.
[[nodiscard]] KKTestRequest RequestFromSettings(const SharedState& s);

/// mu, noise estimate and verdict on the spectrum at the count of `fit`, a fit of `spec` on s
/// (numTau and verdictTau both spec.numTau): all three from the complex test at that count,
/// whichever kind spec asks for, and the prediction ratio of the two one-sided tests for
/// information. Fits the tests it needs besides `fit` itself.
[[nodiscard]] KKTestSummary SummarizeFit(const DataView& s, const KKFitSpec& spec, const KKFitOutcome& fit,
                                         bool predictions = true);

/// The count the verdict is formed at: the one ChooseNumTau chooses for the complex test on the
/// request's range and model, up to AutoCountCeiling of `limit`, whatever the request's count.
/// None when no count can be fitted.
[[nodiscard]] std::optional<std::uint16_t> VerdictCount(const DataView& s, const KKTestRequest& request);

/// What a test computed, before anything is stored in the state.
struct KKTestOutcome {
    /// Fitted, or why the test could not be run; only Fitted makes the other members meaningful.
    FitStatus status = FitStatus::Fitted;
    /// The fit that is drawn and stored: the request's, with the count chosen when automatic.
    KKFitSpec spec;
    /// Its results (on the heap: some 14 kB).
    std::unique_ptr<KKFitOutcome> fit;
    /// The summary (numTau the fit's count, verdictTau the verdict's).
    KKTestSummary summary;
    /// The solution of the fit at the verdict's count summary.verdictTau, in the order of
    /// FitParam (R_1..R_M, R0, then 1/C and L when in the model): `fit`'s own where the counts
    /// are the same. What describes the spectrum (the series' resistances) comes from it, so that
    /// it does not move with the user's count. Empty when that count could not be fitted.
    std::vector<double> verdictSolution;
};

/// Computes the test as RunKKTest runs it on the data of s, without storing anything.
[[nodiscard]] KKTestOutcome ComputeKKTest(const DataView& s, const KKTestRequest& request);

/// Runs the test. The verdict, mu and the noise estimate are those of the complex test at
/// VerdictCount, whatever kind and count the fit uses; with `automatic` the fit uses that count too,
/// otherwise the request's. On success the fit's results are stored as RunKKFit does, s.KKSummary
/// holds the summary (numTau the fit's count, verdictTau the verdict's), and with `automatic`
/// NumTau holds the count chosen; otherwise s is unchanged.
[[nodiscard]] FitStatus RunKKTest(SharedState& s, const KKTestRequest& request);

}  // namespace norvane
