// Speed of the automatic KK test: the choice of the count, the fit and its summary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "SyntheticSpectra.h"
#include "dialogs/TransformSettingsForm.h"
#include "kk/TauCount.h"
#include "statistics/AutoCount.h"
#include "statistics/KKTestRun.h"

namespace norvane {
namespace {

/// A constant-phase arc over seven decades, with 0.3 % noise or none.
std::unique_ptr<SharedState> Arc(int points, double noisePct)
{
    auto s = testing::MakeSpectrum(
        {.circuit = testing::Circuit::ConstantPhase, .points = points, .noisePct = noisePct, .seed = 5});
    s->AddCapacitance = s->AddInductance = true;
    return s;
}

/// The automatic test as the user runs it. With noise the scan stops at the knee of the
/// chi-square; without, where the residuals reach the resolution of the scan's solves.
template <bool Noisy>
void BM_AutomaticTest(benchmark::State& state)
{
    const auto s = Arc(static_cast<int>(state.range(0)), Noisy ? 0.3 : 0.0);
    s->AutoNumTau = true;
    const KKTestRequest request = RequestFromSettings(*s);
    for (auto _ : state) {
        if (RunKKTest(*s, request) != FitStatus::Fitted) state.SkipWithError("test failed");
        benchmark::DoNotOptimize(s->KKSummary.noisePct);
    }
    state.counters["numTau"] = s->KKSummary.numTau;
}

/// The test at the default settings (7 time constants per decade): the fit at that count, and
/// the verdict at the automatic count beside it.
void BM_DefaultTest(benchmark::State& state)
{
    const auto s = Arc(static_cast<int>(state.range(0)), 0.3);
    s->AutoNumTau = false;
    s->NumTau = static_cast<std::uint16_t>(std::min(1 + 7 * 7, MaxTauCount(*s)));
    const KKTestRequest request = RequestFromSettings(*s);
    for (auto _ : state) {
        if (RunKKTest(*s, request) != FitStatus::Fitted) state.SkipWithError("test failed");
        benchmark::DoNotOptimize(s->KKSummary.noisePct);
    }
    state.counters["numTau"] = s->KKSummary.numTau;
    state.counters["verdictTau"] = s->KKSummary.verdictTau;
}

/// The bound of the automatic test: the scan through every count up to the largest, then the
/// test and its summary at the largest count, which is what a spectrum whose floor lies at the
/// largest count costs.
void BM_AutomaticTestEveryCount(benchmark::State& state)
{
    const auto s = Arc(static_cast<int>(state.range(0)), 0.3);
    KKTestRequest request = RequestFromSettings(*s);
    const std::uint16_t ceiling = AutoCountCeiling(*s, s->FitFirst, s->FitLast, request.limit);
    KKFitSpec scan = request.spec;
    scan.checked = false;
    request.spec.numTau = ceiling;
    for (auto _ : state) {
        for (std::uint16_t n = 1; n <= ceiling; ++n) {
            scan.numTau = n;
            benchmark::DoNotOptimize(ComputeKKFit(*s, scan).chiSq);
        }
        if (RunKKTest(*s, request) != FitStatus::Fitted) state.SkipWithError("test failed");
        benchmark::DoNotOptimize(s->KKSummary.noisePct);
    }
    state.counters["numTau"] = ceiling;
}

BENCHMARK_TEMPLATE(BM_AutomaticTest, true)
    ->Name("AutomaticTest")
    ->Arg(20)
    ->Arg(39)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_AutomaticTest, false)
    ->Name("AutomaticTestNoNoise")
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DefaultTest)->Name("DefaultTest")->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutomaticTestEveryCount)
    ->Name("AutomaticTestEveryCount")
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace norvane
