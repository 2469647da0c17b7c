// The result panel's rows and the picked point's readout.
#include "workbench/ResultPanelRows.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/CurrentResult.h"
#include "dialogs/DataInfoForm.h"
#include "graphics/DifferenceGraph.h"
#include "statistics/SummaryText.h"

namespace norvane {

namespace {

// Turns a test's summary and a single data point into texts ready to show. ResultPanelRows lists
// the verdict and the quantities behind it, with criterion() adding the rows that are judged
// against a limit. PointReadoutText works on the shared state instead: it formats one point's
// values and appends its residuals when a current result covers it. Neither changes what it is
// given.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

ResultRow criterion(std::string name, const TCriterion& c, const char* pattern)
{
    // A limit that is not finite means the criterion has no bound: the row says "shown only" and
    // counts as within, whatever its value.
    const bool finiteLimit = std::isfinite(c.limit);
    return {std::move(name), format(pattern, c.value), finiteLimit ? format(pattern, c.limit) : "shown only",
            !finiteLimit || c.passes()};
}

}  // namespace

std::vector<ResultRow> ResultPanelRows(const KKTestSummary& s, double chiSq)
{
    if (s.verdict == TVerdict::vdNone) return {};
    std::vector<ResultRow> rows;
    rows.push_back(
        {"verdict", std::string(VerdictNames[static_cast<std::size_t>(s.verdict)]), "", s.verdict != TVerdict::vdFail});
    if (!s.reason.empty()) rows.push_back({"reason", s.reason, "", s.verdict != TVerdict::vdFail});
    std::string count = std::to_string(s.numTau) + (s.automatic ? " (automatic)" : "");
    rows.push_back({"time constants", count, "", true});
    // The row appears only when the verdict was reached at another count than the one shown above;
    // zero stands for no such count.
    if (s.verdictTau != 0 && s.verdictTau != s.numTau)
        rows.push_back({"verdict at", std::to_string(s.verdictTau) + " time constants", "", true});
    // mu's limit steers the automatic count; below it the verdict can still pass.
    rows.push_back({"mu", format("%.3f", s.mu), format("%.2f (auto)", s.muCrit), true});
    rows.push_back({"noise estimate", format("%.3g %% of |Z|", s.noisePct), "", true});
    rows.push_back({"chi-square", format("%.3E", chiSq), "", true});
    rows.push_back(criterion("running means", s.runningMean, "%.2f"));
    rows.push_back(criterion("largest residual", s.largestResidual, "%.2f"));
    rows.push_back(criterion("prediction ratio", s.predictionRatio, "%.2f"));
    return rows;
}

std::string PointReadoutText(const SharedState& s, std::uint16_t i)
{
    // The point arrays are 1-based, so 0 is rejected as well as anything past the last point,
    // before the arrays are indexed.
    if (i < 1 || i > s.NumPoints) return {};
    const double re = s.ZReData[i];
    const double im = s.ZImData[i];
    const double modulus = std::hypot(re, im);
    // atan2 keeps the quadrant and allows a zero real part: 120.3 and -45.1 give -20.55 degrees.
    const double phase = std::atan2(im, re) * RadToDeg;
    char text[200];
    std::snprintf(text, sizeof text,
                  "point %u: f = %s   Z' = %.4g \u03A9   Z'' = %.4g \u03A9   |Z| = %.4g \u03A9   "
                  "\u03C6 = %.2f\u00B0",
                  static_cast<unsigned>(i), FrequencyText(s.FreqData[i]).c_str(), re, im, modulus, phase);
    // The text is copied out here because the residuals below reuse the same buffer.
    std::string out = text;
    // Residuals are given only for points within the fitted range, and only while the result still
    // belongs to the present data.
    if (ResultIsCurrent(s) && i >= s.FitFirst && i <= s.FitLast) {
        auto residualRe = std::make_unique<PointArray>();
        auto residualIm = std::make_unique<PointArray>();
        (void)ComputeRelativeResiduals(s, *residualRe, *residualIm);
        // The residuals are fractions, so 0.0012 is shown as 0.12 %.
        std::snprintf(text, sizeof text, "  residuals %.3g %%, %.3g %%", 100.0 * (*residualRe)[i],
                      100.0 * (*residualIm)[i]);
        out += text;
    }
    if (s.Excluded[i] != 0) out += "  (left out of the test)";
    return out;
}

}  // namespace norvane
