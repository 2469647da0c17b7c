// What one KK test found, as a plain value: the fit, its residuals, and the verdict with the
// criteria behind it.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/KKTestSummary.h"
#include "engine/TestOptions.h"

namespace norvane::engine {

/// Whether the residuals look like noise; the same enumeration as the desktop's.
using Verdict = TVerdict;
// Names of the verdicts, indexed by `Verdict`: "", "pass", "fail", "undetermined".
using norvane::VerdictNames;

/// One criterion of the verdict by name.
struct NamedCriterion {
    /// "running_mean", "largest_residual" or "prediction_ratio".
    std::string_view name;
    double value = 0.0;
    /// The most `value` may be for the spectrum to pass; infinite for a criterion shown for
    /// information only.
    double limit = 0.0;
    [[nodiscard]] bool passes() const { return value <= limit; }
};

/// The result of RunTest.
struct TestResult {
    /// Points of the spectrum tested (in ascending frequency) and the test range on them,
    /// 1-based and inclusive.
    int points = 0;
    int first = 0;
    int last = 0;
    /// Over the test range first..last, point by point: frequency (Hz), measured and model
    /// impedance, whether the point was left out of the fit, and the relative residuals
    /// (Z - model) / |Z| of the real and the imaginary part, |Z| the measured modulus (excluded
    /// points have residuals too: the model is defined everywhere).
    std::vector<double> frequency;
    std::vector<std::complex<double>> measured;
    std::vector<std::complex<double>> model;
    std::vector<std::uint8_t> excluded;
    std::vector<double> residualRe;
    std::vector<double> residualIm;
    /// The largest |residual| of each part over the points in the fit, as fractions; infinite
    /// when a residual is not a number.
    double maxAbsResidualRe = 0.0;
    double maxAbsResidualIm = 0.0;
    /// The weighted mean square of the impedance residuals per point, as the desktop shows it.
    double chiSq = 0.0;
    /// The fit's parameters: the amplitudes of the RC terms (resistances; in the admittance
    /// model G_k / tau_k), the resistive term, then 1/C and L when those terms are in the model;
    /// and the time constants (s), one per RC term.
    std::vector<double> parameters;
    std::vector<double> tau;
    /// Impedance model: the series resistance and the sum of the RC resistances of the fit at
    /// the verdict's count summary.verdictTau (the automatic count), whatever count the fit
    /// above uses: they describe the spectrum, so a series of spectra of one cell does not
    /// scatter with an overfitted user's count. The same as the fit's own where the counts are
    /// equal. Not a number for the admittance model and where verdictTau is 0 (no fit at the
    /// automatic count).
    double r0 = 0.0;
    double sumRc = 0.0;
    /// Test kind, the count of the fit (numTau) and the count that judged (verdictTau), mu,
    /// noise estimate, verdict, its reason and criteria, and the one-line text of them.
    KKTestSummary summary;
    /// The model the test used.
    Model modelKind = Model::impedance;
    /// Warnings that did not stop the test (none today; kept for what a later check may say).
    std::vector<std::string> warnings;
};

/// The criteria of a result by name, in the order running_mean, largest_residual,
/// prediction_ratio (the last only when it was formed).
[[nodiscard]] std::vector<NamedCriterion> Criteria(const TestResult& result);

}  // namespace norvane::engine
