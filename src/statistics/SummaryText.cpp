// The texts of a KK test's summary.
#include "statistics/SummaryText.h"

#include <cstdio>

#include "core/SharedState.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string kindName(const KKTestSummary& s)
{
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

std::string criterionRow(const char* name, const TCriterion& c)
{
    return std::string(name) + format("%.2f", c.value) + " (limit " + format("%.2f", c.limit) + ")" +
           (c.passes() ? "" : " !");
}

}  // namespace

std::string SummaryLine(const KKTestSummary& s)
{
    if (s.verdict == TVerdict::vdNone) return {};
    return kindName(s) + ", " + tauText(s) + ", mu = " + ReadableText(s.mu, 2) + ", noise = " +
           ReadableText(s.noisePct, 2) + " %: " + verdictName(s);
}

std::vector<std::string> SummaryRows(const KKTestSummary& s)
{
    if (s.verdict == TVerdict::vdNone) return {};
    return {
        "K-K test: " + kindName(s) + ", " + tauText(s),
        "mu = " + ReadableText(s.mu, 3) + (s.automatic ? " (mu crit. " + format("%.2f", s.muCrit) + ")" : ""),
        "Noise estimate: " + ReadableText(s.noisePct, 3) + " % of |Z|",
        "Verdict: " + verdictName(s),
        criterionRow("  running means: ", s.runningMean),
        criterionRow("  largest residual: ", s.largestResidual),
        criterionRow("  prediction ratio: ", s.predictionRatio),
    };
}

}  // namespace norvane
