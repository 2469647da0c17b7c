// The verdict beside the chi-square in the status bar.
#include "statistics/StatusVerdict.h"

#include "util/TextForms.h"

namespace norvane {

std::string VerdictReason(const KKTestSummary& summary)
{
    if (summary.verdict == TVerdict::vdNone || summary.verdict == TVerdict::vdPass) return {};
    // The test's own words say what and where; a summary without them names the criteria.
    if (!summary.reason.empty()) return summary.reason;
    if (summary.verdict != TVerdict::vdFail) return {};
    // The prediction ratio is shown, never judged, so it is never the reason.
    const std::pair<const TCriterion*, const char*> criteria[] = {
        {&summary.runningMean, "running means"},
        {&summary.largestResidual, "largest residual"},
    };
    std::string reason;
    for (const auto& [criterion, name] : criteria) {
        if (!criterion->fails()) continue;
        if (!reason.empty()) reason += ", ";
        reason += name;
    }
    return reason;
}

std::string ChiSqPanelText(double chiSq, const KKTestSummary& summary)
{
    std::string text = "ChiSq=" + ExpText(8, chiSq);
    if (summary.verdict == TVerdict::vdNone) return text;
    // U+00B7 MIDDLE DOT in UTF-8.
    text += " \xC2\xB7 ";
    text += VerdictNames[static_cast<std::size_t>(summary.verdict)];
    if (const std::string reason = VerdictReason(summary); !reason.empty()) text += ": " + reason;
    return text;
}

PanelTone VerdictTone(const KKTestSummary& summary)
{
    switch (summary.verdict) {
    case TVerdict::vdPass: return PanelTone::good;
    case TVerdict::vdFail: return PanelTone::bad;
    case TVerdict::vdUndetermined:
    case TVerdict::vdNone: break;
    }
    return PanelTone::plain;
}

}  // namespace norvane
