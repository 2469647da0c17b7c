// The answer of one KK test in plain values: test kind, number of time constants, mu, noise
// estimate, verdict, and the criteria behind the verdict with their limits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace norvane {

/// The test kind: the complex test, or a one-sided test that fits one part and predicts the other.
enum class TKKTransformKind : std::uint8_t { kkComplex = 0, kkRealToImag = 1, kkImagToReal = 2 };

/// Whether the residuals of a test look like noise.
enum class TVerdict : std::uint8_t {
    /// No test summarised yet.
    vdNone = 0,
    /// Every criterion within its limit: the residuals are consistent with noise.
    vdPass = 1,
    /// Some criterion beyond its limit: the residuals show what a time-variant or non-linear
    /// system leaves behind.
    vdFail = 2,
    /// The residuals carry no evidence either way: too few points, or a fit with as many
    /// parameters as the points carry.
    vdUndetermined = 3,
};

/// The texts of the verdicts, indexed by `TVerdict`: "", "pass", "fail", "undetermined".
inline constexpr std::array<std::string_view, 4> VerdictNames = {"", "pass", "fail", "undetermined"};

/// One criterion: its value on the test's residuals and the limit it must not exceed to pass.
struct TCriterion {
    double value = 0.0;
    double limit = 0.0;
    /// Beyond its limit, but what lies behind it is below the size that matters (the floors of
    /// the verdict), so it does not fail the spectrum.
    bool excused = false;
    [[nodiscard]] bool passes() const { return value <= limit; }
    /// Beyond its limit and not excused: a criterion that fails the spectrum.
    [[nodiscard]] bool fails() const { return !passes() && !excused; }
    bool operator==(const TCriterion&) const = default;
};

/// Everything a user is told about one test. Filled by the KK test (desktop and norvane-kk).
struct KKTestSummary {
    /// The test run (a TKKTransformKind; 0 is the complex test).
    TKKTransformKind kind{};
    /// The number of time constants was chosen automatically.
    bool automatic = false;
    /// The count of the fit that is drawn and stored (the user's count, or the automatic one).
    std::uint16_t numTau = 0;
    /// The count the verdict, mu and the noise estimate were formed at: always the automatic
    /// count, so that they do not change with the user's count. 0 when none could be fitted.
    std::uint16_t verdictTau = 0;
    /// 1 - (sum of |negative RC amplitudes|) / (sum of positive ones); 1 when none is negative.
    double mu = 0.0;
    /// The limit of mu used by the automatic choice.
    double muCrit = 0.0;
    /// sqrt(5000 * sum of squared relative residuals of both parts / points), percent of |Z|,
    /// times sqrt(2 points / (2 points - parameters)) for the degrees of freedom the fit uses.
    double noisePct = 0.0;
    /// The error structure fitted to the judged residuals: the noise on each part is
    /// sqrt((noiseProportionalPct % of |Z|)^2 + noiseAbsoluteOhm^2). With noiseUneven the
    /// relative noise differs across the spectrum by more than half, and the residuals were
    /// evened out by it before they were judged.
    double noiseProportionalPct = 0.0;
    double noiseAbsoluteOhm = 0.0;
    bool noiseUneven = false;
    TVerdict verdict = TVerdict::vdNone;
    /// Why, in words a user can check: what failed, its size and where it lies ("residuals run
    /// to one side below 1 Hz (systematic 0.3 %, noise 0.04 %)"), or why there is no verdict.
    /// Empty for a pass.
    std::string reason;
    /// The part of the running means beyond what the noise explains, in percent of |Z|, where
    /// they are largest; the running means fail only when it reaches a floor as well.
    double systematicPct = 0.0;
    /// The running means of 21 neighbouring residuals against what noise allows (1 for white
    /// noise, up to sqrt(21) = 4.6 for residuals that follow a slow drift).
    TCriterion runningMean;
    /// The largest relative residual in units of the residuals' root mean square.
    TCriterion largestResidual;
    /// How much larger the residuals of the part a one-sided test predicts are than the complex
    /// test's residuals of that part (root mean squares), the larger of the two one-sided tests.
    /// Shown for information only: its limit is infinite, it never decides the verdict.
    TCriterion predictionRatio;
    /// The one-line text of these values (SummaryLine), filled with them by the test, so that
    /// every picture of the residuals writes it and a cleared summary takes it along.
    std::string line;
    bool operator==(const KKTestSummary&) const = default;
};

}  // namespace norvane
