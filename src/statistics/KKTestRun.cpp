// One KK test: count, fit, summary.
#include "statistics/KKTestRun.h"

#include <memory>
#include <optional>
#include <span>

#include "core/CurrentResult.h"
#include "kk/TauCount.h"
#include "statistics/AutoCount.h"
#include "statistics/FitStatistics.h"
#include "statistics/FreeTimeConstants.h"
#include "statistics/SummaryText.h"
#include "statistics/Verdict.h"

namespace norvane {

namespace {

RelativeResiduals residualsOfKind(const DataView& s, KKFitSpec spec, TKKTransformKind kind, bool checked)
{
    spec.kind = kind;
    spec.checked = checked;
    const auto out = std::make_unique<KKFitOutcome>();
    ComputeKKFit(s, spec, *out);
    // A one-sided test that cannot be solved at this count predicts nothing: no residuals, and
    // its criterion stays at the complex test's own value.
    if (out->status != FitStatus::Fitted) return {};
    return ResidualsOf(s, spec.first, spec.last, *out);
}

// The count is the complex test's choice: a one-sided test's chi-square includes the part it
// predicts, which does not settle on the noise floor as the count grows.
CountChoice chooseCount(const DataView& s, const KKTestRequest& request)
{
    KKFitSpec complex = request.spec;
    complex.kind = TKKTransformKind::kkComplex;
    return ChooseNumTau(s, complex, AutoCountCeiling(s, complex.first, complex.last, request.limit), request.muCrit);
}

}  // namespace

KKTestRequest RequestFromSettings(const SharedState& s)
{
    KKTestRequest r;
    r.spec = {ModelOf(s.TransformMode), s.KKTransformKind, s.FitFirst, s.FitLast, s.NumTau,
              s.AddCapacitance,         s.AddInductance};
    r.automatic = s.AutoNumTau;
    r.limit = static_cast<std::uint16_t>(MaxTauCount(s));
    r.muCrit = s.MuCrit;
    return r;
}

KKTestSummary SummarizeFit(const DataView& s, const KKFitSpec& spec, const KKFitOutcome& fit, bool predictions)
{
    KKTestSummary summary;
    summary.kind = spec.kind;
    summary.numTau = spec.numTau;
    summary.verdictTau = spec.numTau;
    summary.mu = MuCriterion(std::span<const double>(fit.solution.data(), spec.numTau));
    const RelativeResiduals tested = ResidualsOf(s, spec.first, spec.last, fit);
    const int points = static_cast<int>(tested.re.size());
    summary.noisePct = NoiseEstimatePercent(tested) * FreedomCorrection(points, spec.parameters());
    // On few points the grid leaves too few degrees of freedom to read the noise from: a few
    // elements with free time constants leave most of them.
    if (points < FreeFitPoints)
        if (const auto free = EstimateFreeFitNoise(s, spec.first, spec.last, spec.addCap, spec.addInd))
            summary.noisePct = free->noisePct;
    const RelativeResiduals complex =
        spec.kind == TKKTransformKind::kkComplex ? tested : residualsOfKind(s, spec, TKKTransformKind::kkComplex, true);
    // The predictions are compared by their root mean square only: unchecked solves will do.
    RelativeResiduals realToImag, imagToReal;
    if (predictions) {
        realToImag = residualsOfKind(s, spec, TKKTransformKind::kkRealToImag, false);
        imagToReal = residualsOfKind(s, spec, TKKTransformKind::kkImagToReal, false);
    }
    if (realToImag.im.empty()) realToImag = complex;
    if (imagToReal.re.empty()) imagToReal = complex;
    // The verdict judges the spectrum, whichever test was asked for: a one-sided test's own
    // residuals carry what its part cannot tell (the high-frequency resistance, for one), which
    // the prediction ratio shows on its own.
    JudgeResiduals({complex, complex, realToImag, imagToReal, spec.parameters(), spec.numTau}, VerdictLimitsFor(points),
                   summary);
    if (!predictions) summary.predictionRatio.value = 0.0;
    return summary;
}

std::optional<std::uint16_t> VerdictCount(const DataView& s, const KKTestRequest& request)
{
    const CountChoice choice = chooseCount(s, request);
    if (choice.status != FitStatus::Fitted) return std::nullopt;
    return choice.count;
}

KKTestOutcome ComputeKKTest(const DataView& s, const KKTestRequest& request)
{
    KKTestOutcome out;
    const CountChoice choice = chooseCount(s, request);
    if (request.automatic && choice.status != FitStatus::Fitted) {
        out.status = choice.status;
        return out;
    }
    const std::optional<std::uint16_t> judged =
        choice.status == FitStatus::Fitted ? std::optional<std::uint16_t>(choice.count) : std::nullopt;
    KKFitSpec spec = request.spec;
    if (request.automatic) spec.numTau = *judged;
    out.fit = std::make_unique<KKFitOutcome>();
    const KKFitOutcome* fit = out.fit.get();
    ComputeKKFit(s, spec, *out.fit);
    if (fit->status != FitStatus::Fitted) {
        out.status = fit->status;
        return out;
    }
    KKTestSummary summary;
    if (!judged) {
        // No count can be fitted on the test range although the user's can: nothing to judge by.
        summary.kind = spec.kind;
        summary.verdict = TVerdict::vdUndetermined;
        summary.reason = "no automatic count could be fitted";
    } else if (*judged == spec.numTau) {
        summary = SummarizeFit(s, spec, *fit, request.predictions);
    } else {
        // The verdict, mu and the noise estimate come from the automatic count whatever the
        // user's count: they describe the spectrum, not the fit that is drawn.
        KKFitSpec at = spec;
        at.numTau = *judged;
        const auto judgedFit = std::make_unique<KKFitOutcome>();
        ComputeKKFit(s, at, *judgedFit);
        if (judgedFit->status == FitStatus::Fitted) {
            summary = SummarizeFit(s, at, *judgedFit, request.predictions);
        } else {
            summary.kind = spec.kind;
            summary.verdict = TVerdict::vdUndetermined;
            summary.reason = "the automatic count could not be fitted";
        }
    }
    summary.numTau = spec.numTau;
    summary.automatic = request.automatic;
    summary.muCrit = request.muCrit;
    summary.line = SummaryLine(summary);
    out.spec = spec;
    out.summary = std::move(summary);
    return out;
}

FitStatus RunKKTest(SharedState& s, const KKTestRequest& request)
{
    const KKTestOutcome out = ComputeKKTest(s, request);
    if (out.status != FitStatus::Fitted) return out.status;
    StoreKKFit(s, out.spec, *out.fit);
    s.KKSummary = out.summary;
    MarkResultCurrent(s);
    if (request.automatic) s.NumTau = out.spec.numTau;
    return FitStatus::Fitted;
}

}  // namespace norvane
