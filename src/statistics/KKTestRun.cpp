// One KK test: count, fit, summary.
#include "statistics/KKTestRun.h"

#include <memory>
#include <span>

#include "core/CurrentResult.h"
#include "kk/TauCount.h"
#include "statistics/AutoCount.h"
#include "statistics/FitStatistics.h"
#include "statistics/SummaryText.h"
#include "statistics/Verdict.h"

namespace norvane {

namespace {

RelativeResiduals residualsOfKind(const SharedState& s, KKFitSpec spec, TKKTransformKind kind, bool checked)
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

}  // namespace

KKTestRequest RequestFromSettings(const SharedState& s)
{
    KKTestRequest r;
    r.spec = {ModelOf(s.TransformMode), s.KKTransformKind, s.FitFirst, s.FitLast, s.NumTau, s.AddCapacitance,
              s.AddInductance};
    r.automatic = s.AutoNumTau;
    r.limit = static_cast<std::uint16_t>(MaxTauCount(s));
    r.muCrit = s.MuCrit;
    return r;
}

KKTestSummary SummarizeFit(const SharedState& s, const KKFitSpec& spec, const KKFitOutcome& fit)
{
    KKTestSummary summary;
    summary.kind = spec.kind;
    summary.numTau = spec.numTau;
    summary.mu = MuCriterion(std::span<const double>(fit.solution.data(), spec.numTau));
    const RelativeResiduals tested = ResidualsOf(s, spec.first, spec.last, fit);
    summary.noisePct = NoiseEstimatePercent(tested);
    const RelativeResiduals complex =
        spec.kind == TKKTransformKind::kkComplex ? tested : residualsOfKind(s, spec, TKKTransformKind::kkComplex, true);
    // The predictions are compared by their root mean square only: unchecked solves will do.
    RelativeResiduals realToImag = residualsOfKind(s, spec, TKKTransformKind::kkRealToImag, false);
    RelativeResiduals imagToReal = residualsOfKind(s, spec, TKKTransformKind::kkImagToReal, false);
    if (realToImag.im.empty()) realToImag = complex;
    if (imagToReal.re.empty()) imagToReal = complex;
    // The verdict judges the spectrum, whichever test was asked for: a one-sided test's own
    // residuals carry what its part cannot tell (the high-frequency resistance, for one), which
    // the prediction ratio measures on its own.
    JudgeResiduals({complex, complex, realToImag, imagToReal}, VerdictLimitsFor(spec.last - spec.first + 1),
                   summary);
    return summary;
}

FitStatus RunKKTest(SharedState& s, const KKTestRequest& request)
{
    KKFitSpec spec = request.spec;
    if (request.automatic) {
        // The count is the complex test's choice: a one-sided test's chi-square includes the part
        // it predicts, which does not settle on the noise floor as the count grows.
        KKFitSpec complex = spec;
        complex.kind = TKKTransformKind::kkComplex;
        const CountChoice choice =
            ChooseNumTau(s, complex, AutoCountCeiling(s, spec.first, spec.last, request.limit), request.muCrit);
        if (choice.status != FitStatus::Fitted) return choice.status;
        spec.numTau = choice.count;
    }
    const auto fit = std::make_unique<KKFitOutcome>();
    ComputeKKFit(s, spec, *fit);
    if (fit->status != FitStatus::Fitted) return fit->status;
    KKTestSummary summary = SummarizeFit(s, spec, *fit);
    summary.automatic = request.automatic;
    summary.muCrit = request.muCrit;
    summary.line = SummaryLine(summary);
    StoreKKFit(s, spec, *fit);
    s.KKSummary = summary;
    MarkResultCurrent(s);
    if (request.automatic) s.NumTau = spec.numTau;
    return FitStatus::Fitted;
}

}  // namespace norvane
