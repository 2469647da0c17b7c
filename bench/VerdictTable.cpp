// How often the verdict of the KK test passes valid spectra and fails drifting ones: seeded
// synthetic spectra of four KK-valid circuits at five sizes and three noise levels, with and
// without a resistance drifting along the sweep, each tested as the user runs the test at the
// default settings (7 time constants per decade) and with the automatic count. Prints, per size,
// one row by drift-to-noise ratio, then the rates by size.
//   verdict_table [seeds per case, default 10] [seed base, default 0: others give unseen spectra]
// With VERDICT_DUMP set, every valid spectrum that does not pass, and every one drifting by 30
// times its noise or more that does not fail, is printed with its reason; with
// VERDICT_CALIBRATE, white noise alone at sizes from 10 to 800 points is judged instead; with
// VERDICT_NOISE_COUNTS=N, the valid spectra of N points are fitted at every count the equations
// allow, and how often the noise estimate at that count lies within 25 % of the truth is printed
// (all spectra, then per circuit and noise level): where even the best count stays far below
// 90 %, no choice of the count makes the estimate reliable. VERDICT_SIZES=20,30,40 sets the
// sizes of the table; with VERDICT_DUMP_NOISE, every valid spectrum whose noise estimate lies
// more than 25 % from the truth is printed.
// With VERDICT_OUTLIERS, each valid spectrum is also tested (automatic count) with one point
// moved by 30 times its noise, and how often that fails is printed per size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "SyntheticSpectra.h"
#include "dialogs/OpenCommand.h"
#include "kk/TauCount.h"
#include "statistics/FitStatistics.h"
#include "statistics/KKTestRun.h"
#include "statistics/SummaryText.h"
#include "statistics/Verdict.h"

namespace norvane {
namespace {

constexpr double kNoisePct[] = {0.1, 0.3, 1.0};
constexpr double kDriftPct[] = {0.0, 1.0, 3.0, 10.0, 30.0};
constexpr int kPoints[] = {20, 57, 150, 400, 800};

/// Counts of one setting over a set of spectra.
struct Rates {
    int spectra = 0, pass = 0, fail = 0, undetermined = 0, noiseClose = 0;
    std::vector<double> counts;
    void add(const KKTestSummary& summary, double noisePct)
    {
        ++spectra;
        pass += summary.verdict == TVerdict::vdPass;
        fail += summary.verdict == TVerdict::vdFail;
        undetermined += summary.verdict == TVerdict::vdUndetermined;
        const double ratio = summary.noisePct / noisePct;
        noiseClose += ratio >= 0.75 && ratio <= 1.25;
        counts.push_back(summary.verdictTau);
    }
};

struct Cell {
    Rates byDefault, automatic;
};

double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The test as the user runs it: the count of the test range at 7 per decade (as reading the file
// sets it, within what the equations allow) or the automatic one.
TKKTransformKind gKind = TKKTransformKind::kkComplex;

KKTestSummary runAs(SharedState& s, bool automatic)
{
    s.KKTransformKind = gKind;
    s.AddCapacitance = s.AddInductance = true;
    s.AutoNumTau = automatic;
    s.TauPerDecade = DefTauPerDecade;
    const double decades = std::log10(s.FreqData[s.FitLast] / s.FreqData[s.FitFirst]);
    s.NumTau =
        static_cast<std::uint16_t>(std::min<long long>(1 + std::llround(decades * DefTauPerDecade), MaxTauCount(s)));
    if (RunKKTest(s, RequestFromSettings(s)) != FitStatus::Fitted) return {};
    return s.KKSummary;
}

void printSize(int points, const std::map<double, Cell>& rows)
{
    std::printf("== %d points\n%-8s %7s | %-26s | %-26s\n", points, "drift/", "spectra", "default settings",
                "automatic count");
    std::printf("%-8s %7s | %6s %6s %6s %5s | %6s %6s %6s %5s\n", "noise", "", "pass %", "fail %", "undet.", "tau",
                "pass %", "fail %", "undet.", "tau");
    for (const auto& [ratio, c] : rows) {
        const Rates& d = c.byDefault;
        const Rates& a = c.automatic;
        std::printf("%-8.3g %7d | %6.1f %6.1f %6.1f %5.0f | %6.1f %6.1f %6.1f %5.0f\n", ratio, d.spectra,
                    percent(d.pass, d.spectra), percent(d.fail, d.spectra), percent(d.undetermined, d.spectra),
                    median(d.counts), percent(a.pass, a.spectra), percent(a.fail, a.spectra),
                    percent(a.undetermined, a.spectra), median(a.counts));
    }
}

// VERDICT_NOISE_MODEL: "absolute" gives a constant noise in ohm of the noise level times the
// circuit's smallest |Z| beside a quarter of the level proportional to |Z|; "decade" a quarter of
// the level at the lowest frequency growing 1.3 times per decade (6.3 times over seven).
testing::SpectrumRecipe withNoiseModel(testing::SpectrumRecipe r, testing::Circuit circuit)
{
    const char* model = std::getenv("VERDICT_NOISE_MODEL");
    if (model == nullptr) return r;
    const std::string name = model;
    if (name == "absolute") {
        double smallest = INFINITY;
        for (int i = 0; i <= 70; ++i)
            smallest = std::min(
                smallest, std::abs(testing::CircuitImpedance(circuit, r.fMin * std::pow(r.fMax / r.fMin, i / 70.0))));
        r.absoluteNoise = r.noisePct / 100.0 * smallest;
        r.noisePct /= 4.0;
    } else if (name == "decade") {
        r.noisePct /= 4.0;
        r.noisePerDecade = 1.3;
    }
    return r;
}

struct Goal {
    int valid = 0, validPass = 0, noiseClose = 0, strong = 0, strongFail = 0;
};

void tally(Goal& g, double ratio, const Rates& r)
{
    if (ratio == 0.0) g.valid += r.spectra, g.validPass += r.pass, g.noiseClose += r.noiseClose;
    if (ratio >= 30.0) g.strong += r.spectra, g.strongFail += r.fail;
}

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

double quantile(std::vector<double> v, double q)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// White noise alone at sizes from 10 to 800 points: how often it passes, by which criterion it
// fails, and the quantiles of the running-means ratio, for setting the limits.
void calibrate(int seeds, std::uint64_t base)
{
    std::printf("%6s %8s %7s %7s %7s | running means ratio: %5s %5s %5s | limit\n", "points", "spectra", "pass %",
                "rm %", "large %", "q90", "q95", "q99");
    for (const int points : {10, 15, 20, 30, 57, 100, 150, 250, 400, 800}) {
        Rates rates;
        int byMeans = 0, byLargest = 0;
        std::vector<double> ratios;
        for (const auto circuit : testing::AllCircuits)
            for (const double noise : kNoisePct)
                for (int seed = 1; seed <= seeds; ++seed) {
                    const auto s = testing::MakeSpectrum(
                        {circuit, points, 0.01, 1e5, noise, 0.0,
                         (base + static_cast<std::uint64_t>(seed)) * 104729 + static_cast<std::uint64_t>(points) +
                             1000 * static_cast<std::uint64_t>(circuit) + static_cast<std::uint64_t>(noise * 10)});
                    const KKTestSummary summary = runAs(*s, true);
                    rates.add(summary, noise);
                    ratios.push_back(summary.runningMean.value);
                    const bool means = summary.reason.rfind("residuals run", 0) == 0;
                    byMeans += means;
                    byLargest += summary.reason.find("far out") != std::string::npos;
                }
        std::printf("%6d %8d %7.1f %7.1f %7.1f | %27.2f %5.2f %5.2f | %.2f\n", points, rates.spectra,
                    percent(rates.pass, rates.spectra), percent(byMeans, rates.spectra),
                    percent(byLargest, rates.spectra), quantile(ratios, 0.90), quantile(ratios, 0.95),
                    quantile(ratios, 0.99), VerdictLimitsFor(points).runningMean);
    }
}

// The noise estimate of the valid spectra of `points` points at each count from 1 to the most
// the equations allow: the share within 25 % of the truth, overall and per circuit and noise.
void noiseByCount(int points, int seeds, std::uint64_t base)
{
    struct Close {
        int all = 0;
        std::map<std::string, int> cell;
    };
    std::map<int, Close> byCount;
    std::vector<std::string> cells;
    int spectra = 0;
    for (const auto circuit : testing::AllCircuits)
        for (const double noise : kNoisePct) {
            // The circuit's capitals and the noise, "TA 0.1" for two arcs at 0.1 %.
            std::string initials;
            for (const char ch : testing::CircuitName(circuit))
                if (ch >= 'A' && ch <= 'Z') initials += ch;
            char name[32];
            std::snprintf(name, sizeof name, "%s %.1f", initials.c_str(), noise);
            cells.emplace_back(name);
            for (int seed = 1; seed <= seeds; ++seed) {
                const auto s = testing::MakeSpectrum({circuit, points, 0.01, 1e5, noise, 0.0,
                                                      (base + static_cast<std::uint64_t>(seed)) * 7919 +
                                                          static_cast<std::uint64_t>(points) +
                                                          100000 * static_cast<std::uint64_t>(circuit) +
                                                          static_cast<std::uint64_t>(noise * 10) * 1000000});
                s->KKTransformKind = TKKTransformKind::kkComplex;
                s->AddCapacitance = s->AddInductance = true;
                ++spectra;
                for (int n = 1; n <= MaxTauCount(*s); ++n) {
                    const KKFitSpec spec{KKModel::Impedance,
                                         TKKTransformKind::kkComplex,
                                         1,
                                         static_cast<std::uint16_t>(points),
                                         static_cast<std::uint16_t>(n),
                                         true,
                                         true};
                    const auto fit = std::make_unique<KKFitOutcome>();
                    ComputeKKFit(*s, spec, *fit);
                    if (fit->status != FitStatus::Fitted) continue;
                    const double ratio = NoiseEstimatePercent(ResidualsOf(*s, 1, spec.last, *fit)) *
                        FreedomCorrection(points, spec.parameters()) / noise;
                    const bool close = ratio >= 0.75 && ratio <= 1.25;
                    byCount[n].all += close;
                    byCount[n].cell[name] += close;
                }
            }
        }
    std::printf("%d points, %d valid spectra: noise estimate within 25 %% of the truth, by count (%%; per circuit "
                "and noise %%: TA two arcs, CP constant phase, D diffusion, IL inductive loop)\n%5s %6s %7s |",
                points, spectra, "tau", "params", "all");
    for (const auto& c : cells) std::printf(" %6s", c.c_str());
    std::printf("\n");
    for (const auto& [n, close] : byCount) {
        std::printf("%5d %6d %7.1f |", n, n + 3, percent(close.all, spectra));
        for (const auto& c : cells) {
            const auto it = close.cell.find(c);
            std::printf(" %6.0f", percent(it == close.cell.end() ? 0 : it->second, seeds));
        }
        std::printf("\n");
    }
}

}  // namespace
}  // namespace norvane

int main(int argc, char** argv)
{
    using namespace norvane;
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::uint64_t base = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0;
    const bool dump = std::getenv("VERDICT_DUMP") != nullptr;
    // VERDICT_KIND=real or imag runs the one-sided tests instead of the complex one.
    if (const char* kind = std::getenv("VERDICT_KIND"); kind != nullptr)
        gKind = std::string(kind) == "real" ? TKKTransformKind::kkRealToImag
            : std::string(kind) == "imag"   ? TKKTransformKind::kkImagToReal
                                            : TKKTransformKind::kkComplex;
    if (const char* size = std::getenv("VERDICT_NOISE_COUNTS"); size != nullptr) {
        noiseByCount(std::clamp(std::atoi(size), 10, 800), seeds, base);
        return 0;
    }
    if (std::getenv("VERDICT_CALIBRATE") != nullptr) {
        calibrate(seeds, base);
        return 0;
    }
    std::map<int, std::pair<Goal, Goal>> goals;
    std::vector<int> sizes(std::begin(kPoints), std::end(kPoints));
    if (const char* list = std::getenv("VERDICT_SIZES"); list != nullptr) {
        sizes.clear();
        for (const char* at = list; *at != '\0';) {
            char* end = nullptr;
            const long size = std::strtol(at, &end, 10);
            if (end == at) break;
            sizes.push_back(static_cast<int>(std::clamp(size, 10L, 800L)));
            at = *end == ',' ? end + 1 : end;
        }
    }
    const bool dumpNoise = std::getenv("VERDICT_DUMP_NOISE") != nullptr;
    // With VERDICT_OUTLIERS, each valid spectrum is also tested with one point 30 times its noise off.
    const bool outliers = std::getenv("VERDICT_OUTLIERS") != nullptr;
    std::map<int, std::pair<int, int>> outlierGoals;
    for (const int points : sizes) {
        std::map<double, Cell> rows;
        for (const auto circuit : testing::AllCircuits)
            for (const double noise : kNoisePct)
                for (const double drift : kDriftPct)
                    for (int seed = 1; seed <= seeds; ++seed) {
                        const testing::SpectrumRecipe recipe{circuit, points, 0.01, 1e5, noise, drift,
                                                             // Each circuit and noise level its own draw of the noise.
                                                             (base + static_cast<std::uint64_t>(seed)) * 7919 +
                                                                 static_cast<std::uint64_t>(points) +
                                                                 100000 * static_cast<std::uint64_t>(circuit) +
                                                                 static_cast<std::uint64_t>(noise * 10) * 1000000};
                        const auto s = testing::MakeSpectrum(withNoiseModel(recipe, circuit));
                        Cell& cell = rows[drift / noise];
                        const KKTestSummary byDefault = runAs(*s, false);
                        const KKTestSummary automatic = runAs(*s, true);
                        cell.byDefault.add(byDefault, noise);
                        cell.automatic.add(automatic, noise);
                        if (outliers && drift == 0.0) {
                            // One point moved by 30 times the noise, at a place and angle of its own.
                            std::mt19937_64 pick(recipe.seed ^ 0x9e3779b97f4a7c15ULL);
                            const int p = 1 + static_cast<int>(pick() % static_cast<std::uint64_t>(points));
                            const double angle = 2.0 * std::numbers::pi * static_cast<double>(pick() % 1000) / 1000.0;
                            const double size = 30.0 * noise / 100.0 * std::hypot(s->ZReData[p], s->ZImData[p]);
                            testing::SetImpedance(
                                *s, p,
                                {s->ZReData[p] + size * std::cos(angle), s->ZImData[p] + size * std::sin(angle)});
                            const KKTestSummary far = runAs(*s, true);
                            outlierGoals[points].first += 1;
                            outlierGoals[points].second += far.verdict == TVerdict::vdFail;
                            if (dump && far.verdict != TVerdict::vdFail)
                                std::printf("OUTLIER %s %d noise %g seed %d at %d: noise %.3g (uneven %d), largest "
                                            "%.2f/%.2f: %s\n",
                                            std::string(testing::CircuitName(circuit)).c_str(), points, noise, seed, p,
                                            far.noisePct, int(far.noiseUneven), far.largestResidual.value,
                                            far.largestResidual.limit, VerdictLine(far).c_str());
                        }
                        if (dumpNoise && drift == 0.0 && std::abs(automatic.noisePct / noise - 1.0) > 0.25)
                            std::printf("NOISE %s %d noise %g seed %d: estimate %.3g (%.2f of the truth)\n",
                                        std::string(testing::CircuitName(circuit)).c_str(), points, noise, seed,
                                        automatic.noisePct, automatic.noisePct / noise);
                        if (dump &&
                            ((drift == 0.0 && automatic.verdict != TVerdict::vdPass) ||
                             (drift >= 30.0 * noise && automatic.verdict != TVerdict::vdFail)))
                            std::printf("DUMP %s %d noise %g drift %g seed %d: tau %d, rm %.2f, sys %.3f, largest "
                                        "%.2f/%.2f: %s\n",
                                        std::string(testing::CircuitName(circuit)).c_str(), points, noise, drift, seed,
                                        automatic.verdictTau, automatic.runningMean.value, automatic.systematicPct,
                                        automatic.largestResidual.value, automatic.largestResidual.limit,
                                        automatic.reason.c_str());
                    }
        printSize(points, rows);
        for (const auto& [ratio, c] : rows) {
            tally(goals[points].first, ratio, c.byDefault);
            tally(goals[points].second, ratio, c.automatic);
        }
    }
    std::printf("== Rates by size (default settings / automatic count)\n");
    std::printf("%6s | %-15s | %-15s | %-15s\n", "points", "valid pass %", "noise +-25 %", "drift>=30x fail %");
    for (const auto& [points, g] : goals)
        std::printf("%6d | %6.1f / %6.1f | %6.1f / %6.1f | %6.1f / %6.1f\n", points,
                    percent(g.first.validPass, g.first.valid), percent(g.second.validPass, g.second.valid),
                    percent(g.first.noiseClose, g.first.valid), percent(g.second.noiseClose, g.second.valid),
                    percent(g.first.strongFail, g.first.strong), percent(g.second.strongFail, g.second.strong));
    for (const auto& [points, o] : outlierGoals)
        std::printf("%6d points: one point 30 x the noise off fails %.1f %% of %d\n", points,
                    percent(o.second, o.first), o.first);
    return 0;
}
