// The automatic choice of the number of time constants of a KK test.
#pragma once

#include <cstdint>

#include "core/SharedState.h"
#include "kk/KKFit.h"

namespace norvane {

/// How the automatic choice went.
struct CountChoice {
    /// Fitted when some count could be fitted; else the status of the last fit tried.
    FitStatus status = FitStatus::NoTimeConstants;
    /// The count chosen: the smallest whose chi-square per degree of freedom is within
    /// `ChiSqFloorFactor` of the smallest one over the counts computed.
    std::uint16_t count = 0;
    /// mu of the fit with the count chosen.
    double mu = 0.0;
    /// For comparison, the plain mu rule: the first count from 1 up whose mu is below muCrit
    /// (the largest count when there is none); 0 when it was not computed.
    std::uint16_t muRuleCount = 0;
    /// Number of fits the choice took.
    int fits = 0;
};

/// The factor over the smallest chi-square per degree of freedom that the chosen count may have.
inline constexpr double ChiSqFloorFactor = 1.3;

/// The largest count the automatic choice tries: the smaller of `limit` (the most that the
/// equations allow, as the Transform Settings dialog computes it) and one more than the decades
/// of the selection times MaxTauPerDecade; beyond that density neighbouring terms can hardly be
/// told apart and only fit the noise.
[[nodiscard]] std::uint16_t AutoCountCeiling(const SharedState& s, std::uint16_t first, std::uint16_t last,
                                             std::uint16_t limit);

/// Chooses the number of time constants for the fit `spec` (whose numTau is ignored) from 1 up
/// to `ceiling`. The chi-square of each count is divided by its degrees of freedom (two
/// equations per point less the parameters) so that the noise floor is flat in the count. The
/// largest count is fitted first as the floor's first estimate; then counts are tried from 1 up
/// and the first within the factor of the smallest value so far is chosen. With `muRule` the
/// scan also goes on until the plain mu rule's count is known.
[[nodiscard]] CountChoice ChooseNumTau(const SharedState& s, const KKFitSpec& spec, std::uint16_t ceiling,
                                       double muCrit, bool muRule = false);

}  // namespace norvane
