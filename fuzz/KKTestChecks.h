// What a KK test that ran must report, checked by the fuzz targets that run it: they trap on the
// first breach.
#pragma once

#include <cmath>

#include "core/SharedState.h"
#include "statistics/KKTestRun.h"

namespace norvane::fuzzing {

/// A successful test reports a stated answer within the limits: mu a number, the noise estimate
/// not negative (infinite only where the residuals overflow a double), a verdict, the reason
/// where it is undetermined, the count within the request's limit and a finite chi-square.
inline void CheckTestReport(const SharedState& s, const KKTestRequest& request)
{
    const KKTestSummary& r = s.KKSummary;
    if (!(r.noisePct >= 0.0) || !std::isfinite(r.mu)) __builtin_trap();
    if (r.verdict != TVerdict::vdPass && r.verdict != TVerdict::vdFail && r.verdict != TVerdict::vdUndetermined)
        __builtin_trap();
    if (r.verdict == TVerdict::vdUndetermined && r.reason.empty()) __builtin_trap();
    if (r.numTau != s.NumTau || r.numTau > request.limit) __builtin_trap();
    if (!(s.ChiSq >= 0.0 && std::isfinite(s.ChiSq))) __builtin_trap();
}

}  // namespace norvane::fuzzing
