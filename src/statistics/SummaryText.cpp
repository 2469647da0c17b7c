// The texts of a KK test's summary.
#include "statistics/SummaryText.h"

#include <cstdio>

#include "core/SharedState.h"
#include "statistics/NoiseStructure.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

// Turns a test summary into display text, as a single line or as rows. Small helpers word the
// kind, the count, the verdict and each criterion, and both forms share them so that they agree. A
// summary without a verdict yields empty text or no rows, checked before anything else is
// formatted.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string kindName(const KKTestSummary& s)
{
    // A kind outside the table makes at throw rather than read past its end.
    return std::string(KKTransformKindNames.at(static_cast<std::size_t>(s.kind)));
}

std::string tauText(const KKTestSummary& s)
{
    return std::to_string(s.numTau) + " Tau" + (s.automatic ? " (auto)" : "");
}

std::string verdictName(const KKTestSummary& s)
{
    return std::string(VerdictNames.at(static_cast<std::size_t>(s.verdict)));
}

// "!" marks a criterion that fails the spectrum, so the marks agree with the verdict: none when
// the verdict is no fail (nothing was judged, or what is beyond its limit is below the floor).
std::string criterionRow(const char* name, const TCriterion& c, TVerdict verdict)
{
    std::string mark;
    // An excused criterion is worded as below the floor whatever the verdict; the "!" needs both a
    // criterion that is not excused and a failed verdict.
    if (!c.passes()) mark = c.excused ? " (below the floor)" : verdict == TVerdict::vdFail ? " !" : "";
    return std::string(name) + format("%.2f", c.value) + " (limit " + format("%.2f", c.limit) + ")" + mark;
}

}  // namespace

std::string VerdictLine(const KKTestSummary& s)
{
    if (s.verdict == TVerdict::vdNone) return {};
    return verdictName(s) + (s.reason.empty() ? "" : ": " + s.reason);
}

std::string VerdictCountText(const KKTestSummary& s)
{
    // A count of 0 means that no automatically chosen count judged, and the callers then drop the
    // surrounding punctuation as well.
    if (s.verdict == TVerdict::vdNone || s.verdictTau == 0) return {};
    return "verdict at " + std::to_string(s.verdictTau) + " Tau, chosen automatically";
}

std::string SummaryLine(const KKTestSummary& s)
{
    if (s.verdict == TVerdict::vdNone) return {};
    const std::string judged = VerdictCountText(s);
    return kindName(s) + ", " + tauText(s) + (judged.empty() ? "" : "; " + judged) + ": mu = " + ReadableText(s.mu, 2) +
        ", noise = " + ReadableText(s.noisePct, 2) + " %, " + VerdictLine(s);
}

std::vector<std::string> SummaryRows(const KKTestSummary& s)
{
    if (s.verdict == TVerdict::vdNone) return {};
    const std::string judged = VerdictCountText(s);
    std::vector<std::string> rows = {
        "K-K test: " + kindName(s) + ", " + tauText(s),
        "Verdict: " + verdictName(s) + (judged.empty() ? "" : " (" + judged + ")"),
    };
    // The reason has its own row here, which is why the verdict row uses the bare name and not
    // VerdictLine.
    if (!s.reason.empty()) rows.push_back("  reason: " + s.reason);
    rows.push_back("mu = " + ReadableText(s.mu, 3) + " (mu crit. " + format("%.2f", s.muCrit) + ")");
    rows.push_back("Noise estimate: " + ReadableText(s.noisePct, 3) + " % of |Z|");
    if (s.noiseUneven)
        rows.push_back(
            "  noise structure: " + NoiseStructureText({s.noiseProportionalPct / 100.0, s.noiseAbsoluteOhm}) +
            " (residuals evened out by it)");
    rows.push_back(criterionRow("  running means: ", s.runningMean, s.verdict) + ", systematic " +
                   ReadableText(s.systematicPct, 3) + " %");
    rows.push_back(criterionRow("  largest residual: ", s.largestResidual, s.verdict));
    // Does not go through criterionRow: JudgeResiduals sets this limit to infinity, so there is no
    // limit or mark worth showing.
    rows.push_back("  prediction ratio: " + format("%.2f", s.predictionRatio.value) + " (shown, not judged)");
    return rows;
}

}  // namespace norvane
