// How often the verdict of the automatic KK test passes valid spectra and fails drifting ones:
// seeded synthetic spectra of four KK-valid circuits at three noise levels, with and without a
// resistance drifting along the sweep, tested with the automatic count and, for comparison,
// with the count of the plain mu rule. Prints one table by drift-to-noise ratio.
//   verdict_table [seeds per case, default 25] [complex|real|imag: the test judged, default complex]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "SyntheticSpectra.h"
#include "statistics/AutoCount.h"
#include "statistics/KKTestRun.h"
#include "dialogs/TransformSettingsForm.h"

namespace norvane {
namespace {

constexpr double kNoisePct[] = {0.1, 0.3, 1.0};
constexpr double kDriftPct[] = {0.0, 1.0, 3.0, 10.0, 30.0};
constexpr int kPoints[] = {50, 71, 120};

/// What one choice of the count gives on one spectrum.
struct Tested {
    bool fails = false;
    bool bySmoothness = false, byLargest = false, byPrediction = false;
    double noiseRatio = 0.0;  // estimated over true noise
    int count = 0;
};

struct Row {
    int spectra = 0;
    int failsAuto = 0, failsMu = 0;
    int bySmoothness = 0, byLargest = 0, byPrediction = 0;
    std::vector<double> noiseAuto, noiseMu;
    std::vector<double> countAuto, countMu;
};

TKKTransformKind g_kind = TKKTransformKind::kkComplex;

Tested judge(const SharedState& s, KKFitSpec spec, std::uint16_t count, double noisePct)
{
    spec.numTau = count;
    spec.kind = g_kind;
    const auto fit = std::make_unique<KKFitOutcome>(ComputeKKFit(s, spec));
    Tested t;
    if (fit->status != FitStatus::Fitted) return t;
    const KKTestSummary summary = SummarizeFit(s, spec, *fit);
    t.fails = summary.verdict == TVerdict::vdFail;
    t.bySmoothness = !summary.runningMean.passes();
    t.byLargest = !summary.largestResidual.passes();
    t.byPrediction = !summary.predictionRatio.passes();
    t.noiseRatio = summary.noisePct / noisePct;
    t.count = count;
    return t;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percent(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

void addSpectrum(std::map<double, Row>& rows, const testing::SpectrumRecipe& recipe)
{
    const auto s = testing::MakeSpectrum(recipe);
    const KKFitSpec spec{KKModel::Impedance, TKKTransformKind::kkComplex, 1, s->NumPoints, 0, true, true};
    s->KKTransformKind = TKKTransformKind::kkComplex;
    s->AddCapacitance = s->AddInductance = true;
    const auto ceiling = AutoCountCeiling(*s, 1, s->NumPoints, static_cast<std::uint16_t>(MaxTauCount(*s)));
    const CountChoice choice = ChooseNumTau(*s, spec, ceiling, DefMuCrit, true);
    if (choice.status != FitStatus::Fitted) return;
    const Tested automatic = judge(*s, spec, choice.count, recipe.noisePct);
    if (std::getenv("VERDICT_DUMP")) {
        KKFitSpec at = spec;
        at.numTau = choice.count;
        const auto fit = std::make_unique<KKFitOutcome>(ComputeKKFit(*s, at));
        const KKTestSummary m = SummarizeFit(*s, at, *fit);
        std::printf("DUMP %d %d %g %g %d %g %g %g\n", static_cast<int>(recipe.circuit), recipe.points, recipe.noisePct,
                    recipe.driftPct, choice.count, m.runningMean.value, m.largestResidual.value,
                    m.predictionRatio.value);
    }
    const Tested muRule = judge(*s, spec, choice.muRuleCount, recipe.noisePct);
    Row& row = rows[recipe.driftPct / recipe.noisePct];
    ++row.spectra;
    row.failsAuto += automatic.fails;
    row.failsMu += muRule.fails;
    row.bySmoothness += automatic.bySmoothness;
    row.byLargest += automatic.byLargest;
    row.byPrediction += automatic.byPrediction;
    row.noiseAuto.push_back(automatic.noiseRatio);
    row.noiseMu.push_back(muRule.noiseRatio);
    row.countAuto.push_back(automatic.count);
    row.countMu.push_back(muRule.count);
}

void printTable(const std::map<double, Row>& rows)
{
    std::printf("%-10s %7s | %-28s | %-22s | %s\n", "drift/", "spectra", "automatic count", "plain mu rule",
                "failed by (automatic)");
    std::printf("%-10s %7s | %7s %10s %9s | %7s %7s %6s | %6s %6s %6s\n", "noise", "", "fail %", "noise est.", "count",
                "fail %", "noise", "count", "smooth", "large", "pred.");
    for (const auto& [ratio, row] : rows) {
        std::printf("%-10.3g %7d | %7.1f %9.2fx %9.0f | %7.1f %6.2fx %6.0f | %6.1f %6.1f %6.1f\n", ratio, row.spectra,
                    percent(row.failsAuto, row.spectra), median(row.noiseAuto), median(row.countAuto),
                    percent(row.failsMu, row.spectra), median(row.noiseMu), median(row.countMu),
                    percent(row.bySmoothness, row.spectra), percent(row.byLargest, row.spectra),
                    percent(row.byPrediction, row.spectra));
    }
    int valid = 0, validPass = 0, strong = 0, strongFail = 0, ten = 0, tenFail = 0;
    for (const auto& [ratio, row] : rows) {
        if (ratio == 0.0) valid += row.spectra, validPass += row.spectra - row.failsAuto;
        if (ratio >= 30.0) strong += row.spectra, strongFail += row.failsAuto;
        if (ratio == 10.0) ten += row.spectra, tenFail += row.failsAuto;
    }
    std::printf("valid spectra passing: %.1f %%; drift >= 30 x noise failing: %.1f %%; drift = 10 x noise failing: "
                "%.1f %%\n",
                percent(validPass, valid), percent(strongFail, strong), percent(tenFail, ten));
    std::printf("(drift/noise 0: valid spectra, where 'fail %%' is the false alarm rate; noise est.: median of the\n"
                " estimate over the true noise; count: median number of time constants)\n");
}

}  // namespace
}  // namespace norvane

int main(int argc, char** argv)
{
    using namespace norvane;
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    if (argc > 2 && std::string_view(argv[2]) == "real") g_kind = TKKTransformKind::kkRealToImag;
    if (argc > 2 && std::string_view(argv[2]) == "imag") g_kind = TKKTransformKind::kkImagToReal;
    std::map<double, Row> rows;
    for (const auto circuit : testing::AllCircuits) {
        std::map<double, Row> own;
        for (const int points : kPoints)
            for (const double noise : kNoisePct)
                for (const double drift : kDriftPct)
                    for (int seed = 1; seed <= seeds; ++seed) {
                        const testing::SpectrumRecipe recipe{circuit, points, 0.01, 1e5, noise, drift,
                                                             static_cast<std::uint64_t>(seed * 7919 + points)};
                        addSpectrum(own, recipe);
                        addSpectrum(rows, recipe);
                    }
        if (std::getenv("VERDICT_BY_CIRCUIT")) {
            std::printf("== %s\n", std::string(testing::CircuitName(circuit)).c_str());
            printTable(own);
        }
    }
    std::printf("== All circuits\n");
    printTable(rows);
    return 0;
}
