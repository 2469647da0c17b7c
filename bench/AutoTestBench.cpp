// Speed of the automatic KK test: the choice of the count, the fit and its summary.
#include <benchmark/benchmark.h>

#include "SyntheticSpectra.h"
#include "kk/KKTestRun.h"

namespace norvane {
namespace {

/// A constant-phase arc over seven decades with 0.3 % noise: the scan stops at the knee of the
/// chi-square. Without noise (`exact`) the chi-square falls with every count, so that every
/// count up to the largest is fitted: the worst case.
template <bool Exact>
void BM_AutomaticTest(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const auto s = testing::MakeSpectrum({.circuit = testing::Circuit::ConstantPhase, .points = points,
                                          .noisePct = Exact ? 0.0 : 0.3, .seed = 5});
    s->AddCapacitance = s->AddInductance = true;
    s->AutoNumTau = true;
    const KKTestRequest request = RequestFromSettings(*s);
    for (auto _ : state) {
        if (RunKKTest(*s, request) != FitStatus::Fitted) state.SkipWithError("test failed");
        benchmark::DoNotOptimize(s->KKSummary.noisePct);
    }
    state.counters["numTau"] = s->KKSummary.numTau;
}

BENCHMARK_TEMPLATE(BM_AutomaticTest, false)->Name("AutomaticTest")->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_AutomaticTest, true)
    ->Name("AutomaticTestEveryCount")
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace norvane
