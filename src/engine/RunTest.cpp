// The KK test on a spectrum: the selection the Transform Settings dialog would make, the test
// run as "Do K-K transform" runs it, and its result as a value.
#include "engine/RunTest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "core/Messages.h"
#include "core/RelativeResidual.h"
#include "engine/OrderedPoints.h"
#include "graphics/DifferenceGraph.h"
#include "kk/ModelTerms.h"
#include "kk/TauCount.h"
#include "kk/TestRange.h"
#include "statistics/FitFailureText.h"
#include "statistics/FitStatistics.h"
#include "statistics/KKTestRun.h"
#include "statistics/SeriesStatistics.h"
#include "util/NumericHelpers.h"

namespace norvane::engine {

namespace {

/// The selection as the dialog keeps it while its fields are left one after the other.
struct Selecting {
    // References, so a Selecting must not outlive the ordered points and options it was made from.
    const OrderedPoints& points;
    const TestOptions& options;
    int first = 1;
    int last = 0;
    // Each bound is checked against the other's present value, so both have to hold the spectrum's
    // ends before lowest or highest is called.
    double freqMin = 0.0;
    double freqMax = 0.0;
    int numTau = 0;
    /// The most time constants the selection allows: the spin box's maximum.
    int maxTau = 0;

    // The count the density gives the selection, as the dialog fits it after each change.
    void fitCount()
    {
        // Derives maxTau and then numTau from first and last. It has to run again after every
        // change of the range, because a count left from a wider range could exceed what the
        // narrower one allows.
        const TestOptions& o = options;
        maxTau = MaxTauCount(first, last, o.test, o.capacitance, o.inductance);
        // A range between two neighbouring points leaves last below first: points at 1, 10 and 100
        // Hz with fmin 12 and fmax 50 give first 3 and last 2. Such a range counts as 0 decades,
        // and the frequencies are not read.
        const bool selected = first >= 1 && last >= first && last <= MaxPoints;
        const OneBasedView<double> f = points.frequencies();
        const double decades = selected ? Log10Abs(f[last] / f[first]) : 0.0;
        // By the rule given with TestOptions, 0.1 Hz to 10 kHz at 7 per decade makes 1 + 5 * 7 =
        // 36, and the outer min keeps the count within maxTau whatever the density asks.
        numTau = std::min(TauCountForDensity(decades, o.tauPerDecade, maxTau), maxTau);
    }
    // Freq.-min. entered and left.
    std::optional<std::string> lowest(double v)
    {
        // A value equal to the upper bound is refused too, so freqMin stays strictly below
        // freqMax.
        if (v >= freqMax) return std::string(msg::FrequencyTooHigh);
        // A value below the spectrum is raised to its lowest frequency and is no error: fmin 0.001
        // on data from 0.1 Hz selects from 0.1 Hz.
        freqMin = std::max(v, points.freq.front());
        // An index of 0 means that no point was found, and first then keeps its value.
        if (const int i = FirstPointFrom(points.frequencies(), points.size(), freqMin)) first = i;
        fitCount();
        return std::nullopt;
    }
    // Freq.-max. entered and left.
    std::optional<std::string> highest(double v)
    {
        // Compares with the freqMin that lowest may have raised already, so an fmax below the
        // chosen fmin is refused even when it lies inside the spectrum.
        if (v <= freqMin) return std::string(msg::FrequencyTooLow);
        freqMax = std::min(v, points.freq.back());
        if (const int i = LastPointUpTo(points.frequencies(), points.size(), freqMax)) last = i;
        fitCount();
        return std::nullopt;
    }
};

// Turns a 1-based point into its frequency, point 1 being index 0. The caller must have checked
// that the point lies within 1 to the size, as the index is used unchecked.
std::optional<double> pointFrequency(const OrderedPoints& p, const std::optional<int>& point)
{
    if (!point) return std::nullopt;
    return p.freq[static_cast<std::size_t>(*point - 1)];
}

Expected<TestSelection> selectOn(const OrderedPoints& p, const TestOptions& o)
{
    const int n = p.size();
    // OptionsProblem has refused points below 1, but the upper end needs the spectrum. This has to
    // come before pointFrequency indexes with them.
    for (const std::optional<int>& point : {o.firstPoint, o.lastPoint})
        if (point && *point > n)
            return Expected<TestSelection>::failure("point " + std::to_string(*point) + " is beyond the " +
                                                    std::to_string(n) + " points of the spectrum");
    // Starts from the whole spectrum, points 1 to n. The initialisers follow the order of the
    // fields; numTau and maxTau stay 0 until fitCount.
    Selecting s{p, o, 1, n, p.freq.front(), p.freq.back()};
    // Needed when no bound is given: neither lowest nor highest runs then, and maxTau would stay 0
    // and clamp a fixed count to 0.
    s.fitCount();
    // A point range goes the same way as a frequency range, so its messages speak of frequencies:
    // a first point equal to n is refused as "Frequency too high", its frequency being the upper
    // bound itself.
    const std::optional<double> low = o.firstPoint ? pointFrequency(p, o.firstPoint) : o.fmin;
    const std::optional<double> high = o.lastPoint ? pointFrequency(p, o.lastPoint) : o.fmax;
    if (low)
        if (auto problem = s.lowest(*low)) return Expected<TestSelection>::failure(std::move(*problem));
    if (high)
        if (auto problem = s.highest(*high)) return Expected<TestSelection>::failure(std::move(*problem));
    // Comes after both bounds because maxTau belongs to the final range. A fixed count above it is
    // lowered without an error: 80 with a maxTau of 60 gives 60.
    if (o.numTau) s.numTau = std::clamp(*o.numTau, 0, s.maxTau);
    // One mark for each point of the whole spectrum, not only of the range, so point i is at index
    // i - 1 wherever the range starts.
    TestSelection selection{s.first, s.last, s.numTau, std::vector<std::uint8_t>(static_cast<std::size_t>(n), 0)};
    // The nearest point is sought in the whole spectrum, so it may lie outside the test range. An
    // index of 0 marks nothing, and two frequencies nearest to one point mark it once.
    for (const double f : o.excludeFrequencies)
        if (const std::uint16_t i = NearestPoint(p.frequencies(), n, f)) selection.excluded[i - 1] = 1;
    for (const int i : o.excludePoints) {
        if (i > n)
            return Expected<TestSelection>::failure("excluded point " + std::to_string(i) + " is beyond the " +
                                                    std::to_string(n) + " points of the spectrum");
        selection.excluded[static_cast<std::size_t>(i - 1)] = 1;
    }
    return selection;
}

// The first, last and numTau of the request come from the selection and not from the options,
// since the options may leave them open or ask for more than the range allows.
KKTestRequest requestOf(const TestSelection& sel, const TestOptions& o)
{
    KKTestRequest r;
    const KKModel model = o.model == Model::admittance ? KKModel::Admittance : KKModel::Impedance;
    r.spec = {model,
              o.test,
              static_cast<std::uint16_t>(sel.first),
              static_cast<std::uint16_t>(sel.last),
              static_cast<std::uint16_t>(sel.numTau),
              o.capacitance,
              o.inductance};
    r.automatic = o.automatic;
    // The same bound that capped numTau in Selecting, worked out again because TestSelection does
    // not carry it.
    r.limit = static_cast<std::uint16_t>(MaxTauCount(sel.first, sel.last, o.test, o.capacitance, o.inductance));
    r.muCrit = o.muCrit;
    r.predictions = o.predictionRatio;
    return r;
}

// The state's parameter layout: the amplitudes of the RC terms (in the admittance model their
// conductance over their time constant), the resistive term, the reactive terms.
std::vector<double> parametersOf(const KKTestOutcome& out)
{
    // Read from the outcome's own spec, so the number of parameters and of branches matches the
    // solution it came with.
    const KKFitSpec& spec = out.spec;
    std::vector<double> parameters;
    for (int k = 1; k <= spec.parameters(); ++k) {
        // The first numTau parameters belong to the RC terms. In the admittance model only these
        // are converted, each with its own time constant; the resistive and reactive terms after
        // them are taken as they stand.
        const bool branch = spec.model == KKModel::Admittance && k <= spec.numTau;
        parameters.push_back(branch ? BranchTimeAmplitude(out.fit->solution[k], out.fit->tau[k])
                                    : out.fit->solution[k]);
    }
    return parameters;
}

// Appends one entry per point of the test range to each list of the result, so index 0 of those
// lists is point sel.first. Excluded points are listed as well, with their residuals and their
// mark.
void fillPoints(TestResult& r, const OrderedPoints& p, const TestSelection& sel, const KKFitOutcome& fit)
{
    for (int i = sel.first; i <= sel.last; ++i) {
        // Two indexes for one point: k counts from the start of the spectrum, m from the start of
        // the range. With first = 5, point 5 has k = 4 and m = 0, since the fit holds model values
        // for the range only.
        const auto k = static_cast<std::size_t>(i - 1);
        const auto m = static_cast<std::size_t>(i - sel.first);
        r.frequency.push_back(p.freq[k]);
        r.measured.emplace_back(p.zRe[k], p.zIm[k]);
        r.model.emplace_back(fit.re[m], fit.im[m]);
        r.excluded.push_back(sel.excluded[k]);
        const PointResidual e = RelativeResidualAt(p.zRe[k], p.zIm[k], fit.re[m], fit.im[m]);
        r.residualRe.push_back(e.re);
        r.residualIm.push_back(e.im);
    }
    const LargestResiduals largest = LargestOf(r.residualRe, r.residualIm, r.excluded);
    r.maxAbsResidualRe = largest.re;
    r.maxAbsResidualIm = largest.im;
}

// Needs an outcome with status Fitted, as out.fit is dereferenced without a check; run returns the
// failure before it gets here.
TestResult resultOf(const OrderedPoints& p, const TestSelection& sel, const KKTestOutcome& out, Model model)
{
    TestResult r;
    r.points = p.size();
    r.first = sel.first;
    r.last = sel.last;
    fillPoints(r, p, sel, *out.fit);
    r.chiSq = out.fit->chiSq;
    r.parameters = parametersOf(out);
    r.tau.assign(out.fit->tau.data(), out.fit->tau.data() + out.spec.numTau);
    // From the fit at the verdict's count, not the one drawn: at a user's count of 50 they
    // scatter over noisy spectra of one cell by more than a real change of the cell.
    const FitResistances resistances = FitResistancesOf(out.spec.model, out.summary.verdictTau, out.verdictSolution);
    r.r0 = resistances.r0;
    r.sumRc = resistances.sumRc;
    r.summary = out.summary;
    r.modelKind = model;
    return r;
}

Expected<TestResult> run(const Spectrum& spectrum, const TestOptions& options)
{
    // The order matters: equal array lengths are established before OrderPoints, and the options'
    // own rules before selectOn, which relies on points counting from 1.
    if (auto problem = SpectrumProblem(spectrum)) return Expected<TestResult>::failure(std::move(*problem));
    if (auto problem = OptionsProblem(options)) return Expected<TestResult>::failure(std::move(*problem));
    Expected<OrderedPoints> points = OrderPoints(spectrum);
    if (!points) return Expected<TestResult>::failure(points.error());
    Expected<TestSelection> selection = selectOn(*points, options);
    if (!selection) return Expected<TestResult>::failure(selection.error());
    // The marks have to be in the points before view() is taken for the fit, as the request itself
    // carries no exclusions.
    points->excluded = selection->excluded;
    const KKTestOutcome out = ComputeKKTest(points->view(), requestOf(*selection, options));
    if (out.status != FitStatus::Fitted)
        return Expected<TestResult>::failure(FitFailureText(points->view(),
                                                            static_cast<std::uint16_t>(selection->first),
                                                            static_cast<std::uint16_t>(selection->last), out.status));
    return resultOf(*points, *selection, out, options.model);
}

}  // namespace

// Makes the same checks and the same selection as run, in the same order, and stops before the
// fit. The range reported here is therefore the one RunTest uses.
Expected<TestSelection> SelectTestRange(const Spectrum& spectrum, const TestOptions& options)
{
    if (auto problem = SpectrumProblem(spectrum)) return Expected<TestSelection>::failure(std::move(*problem));
    if (auto problem = OptionsProblem(options)) return Expected<TestSelection>::failure(std::move(*problem));
    Expected<OrderedPoints> points = OrderPoints(spectrum);
    if (!points) return Expected<TestSelection>::failure(points.error());
    return selectOn(*points, options);
}

Expected<TestResult> RunTest(const Spectrum& spectrum, const TestOptions& options)
{
    // Covers the checks and the ordering as well as the fit. Only a failed allocation becomes a
    // result; other exceptions pass to the caller.
    try {
        return run(spectrum, options);
    } catch (const std::bad_alloc&) {
        return Expected<TestResult>::failure("out of memory");
    }
}

}  // namespace norvane::engine
