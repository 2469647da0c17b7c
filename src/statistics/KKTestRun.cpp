// One KK test: count, fit, summary.
#include "statistics/KKTestRun.h"

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/CurrentResult.h"
#include "kk/TauCount.h"
#include "statistics/AutoCount.h"
#include "statistics/FitStatistics.h"
#include "statistics/FreeTimeConstants.h"
#include "statistics/LeaveOneOut.h"
#include "statistics/NoiseStructure.h"
#include "statistics/SummaryText.h"
#include "statistics/Verdict.h"

namespace norvane {

namespace {

// The moduli of the points first..last of s that are not excluded, as the residuals take them.
std::vector<double> moduli(const DataView& s, std::uint16_t first, std::uint16_t last)
{
    std::vector<double> mag;
    for (int p = first; p <= last; ++p)
        if (s.Excluded[p] == 0) mag.push_back(std::hypot(s.ZReData[p], s.ZImData[p]));
    return mag;
}

// How far the grid's noise estimate may lie above the free fit's before its residuals count as
// its own misfit: on valid spectra that both follow, the two agree within about a fifth.
constexpr double GridMisfitRatio = 1.5;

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

// The parameters of a fitted `fit` of `spec`, from FitParam's first on.
std::vector<double> solutionOf(const KKFitSpec& spec, const KKFitOutcome& fit)
{
    return {fit.solution.data(), fit.solution.data() + spec.parameters()};
}

// The count is the complex test's choice: a one-sided test's chi-square includes the part it
// predicts, which does not settle on the noise floor as the count grows.
CountChoice chooseCount(const DataView& s, const KKTestRequest& request)
{
    KKFitSpec complex = request.spec;
    complex.kind = TKKTransformKind::kkComplex;
    return ChooseNumTau(s, complex, AutoCountCeiling(s, complex.first, complex.last, request.limit), request.muCrit);
}

// The verdict on the grid's residuals `grid`, or on the free fit's where the grid cannot follow
// the spectrum, evened out by their error structure where it is uneven.
void judgeSpectrum(const DataView& s, const KKFitSpec& spec, const VerdictInputs& grid,
                   const std::optional<FreeFitNoise>& free, double gridNoisePct, KKTestSummary& summary)
{
    // Where the grid cannot follow the spectrum (its residuals well above the free fit's), what
    // it leaves is its own misfit: the free fit's residuals are the evidence then.
    const bool onFree = free && gridNoisePct > GridMisfitRatio * free->noisePct;
    RelativeResiduals onTrial = onFree ? free->residuals : grid.tested;
    const int parameters = onFree ? free->parameters : grid.parameters;
    // A single point is judged on the free fit wherever there is one: with a third of the grid's
    // parameters it follows an outlier less, and its residuals are standardised by their leverage.
    std::optional<RelativeResiduals> pointwise;
    if (free) pointwise = free->residuals;
    // Noise that is not proportional to |Z| (an instrument's absolute resolution) is evened out
    // first: else the points where |Z| is smallest stand out by their noise alone.
    const std::vector<double> mag = moduli(s, spec.first, spec.last);
    // Fitted on the free fit's standardised residuals where there are some: an outlier shows its
    // size there and is left out, where the grid's fit may have taken it up into the noise.
    const NoiseStructure structure =
        pointwise ? FitNoiseStructure(*pointwise, mag, free->parameters) : FitNoiseStructure(onTrial, mag, parameters);
    summary.noiseProportionalPct = 100.0 * structure.proportional;
    summary.noiseAbsoluteOhm = structure.absolute;
    summary.noiseUneven = IsUneven(structure, pointwise ? *pointwise : onTrial, mag);
    if (summary.noiseUneven) {
        onTrial = EvenedResiduals(onTrial, mag, structure);
        if (pointwise) pointwise = EvenedResiduals(*pointwise, mag, structure);
    }
    const VerdictLimits limits = VerdictLimitsFor(static_cast<int>(grid.tested.re.size()));
    // An outlier the free fit followed part of the way hides in its neighbours and in the noise
    // it inflates: the farthest points are measured again against a fit that leaves them out.
    std::optional<LocalLargest> leftOut;
    if (pointwise)
        leftOut = FarthestLeftOut(s, {spec.first, spec.last, spec.addCap, spec.addInd}, *free, *pointwise, mag,
                                  summary.noiseUneven, limits.largestResidual + limits.pointwiseMargin);
    JudgeResiduals({onTrial, grid.complex, grid.realToImag, grid.imagToReal, parameters,
                    onFree ? free->elements : grid.timeConstants, pointwise ? &*pointwise : nullptr,
                    leftOut ? &*leftOut : nullptr},
                   limits, summary);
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
    // mu and the noise estimate describe the spectrum, as the verdict does: they come from the
    // complex test at this count whichever kind was asked for. A one-sided fit leaves its own part
    // near the noise but predicts the other with what its part cannot tell, which inflated the
    // estimate (and switched the criteria that rest on it off).
    const KKFitOutcome* judged = &fit;
    std::unique_ptr<KKFitOutcome> complexFit;
    if (spec.kind != TKKTransformKind::kkComplex) {
        KKFitSpec both = spec;
        both.kind = TKKTransformKind::kkComplex;
        complexFit = std::make_unique<KKFitOutcome>();
        ComputeKKFit(s, both, *complexFit);
        if (complexFit->status == FitStatus::Fitted) judged = complexFit.get();
    }
    summary.mu = MuCriterion(std::span<const double>(judged->solution.data(), spec.numTau));
    const RelativeResiduals tested = ResidualsOf(s, spec.first, spec.last, *judged);
    const int points = static_cast<int>(tested.re.size());
    summary.noisePct = NoiseEstimatePercent(tested) * FreedomCorrection(points, spec.parameters());
    // On few points the grid leaves too few degrees of freedom to read the noise from: a few
    // elements with free time constants leave most of them.
    const double gridNoisePct = summary.noisePct;
    std::optional<FreeFitNoise> free;
    if (points < FreeFitPoints) free = EstimateFreeFitNoise(s, spec.first, spec.last, spec.addCap, spec.addInd);
    if (free) summary.noisePct = free->noisePct;
    const RelativeResiduals& complex = tested;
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
    judgeSpectrum(s, spec, {complex, complex, realToImag, imagToReal, spec.parameters(), spec.numTau}, free,
                  gridNoisePct, summary);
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
        out.verdictSolution = solutionOf(spec, *fit);
    } else {
        // The verdict, mu and the noise estimate come from the automatic count whatever the
        // user's count: they describe the spectrum, not the fit that is drawn.
        KKFitSpec at = spec;
        at.numTau = *judged;
        const auto judgedFit = std::make_unique<KKFitOutcome>();
        ComputeKKFit(s, at, *judgedFit);
        if (judgedFit->status == FitStatus::Fitted) {
            summary = SummarizeFit(s, at, *judgedFit, request.predictions);
            out.verdictSolution = solutionOf(at, *judgedFit);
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
