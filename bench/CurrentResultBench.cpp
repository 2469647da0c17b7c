// Cost of the check every drawing makes: whether the test's result still belongs to the data.
#include <benchmark/benchmark.h>

#include <memory>

#include "SyntheticSpectra.h"
#include "core/CurrentResult.h"

namespace norvane {
namespace {

void BM_TestInputFingerprint(benchmark::State& state)
{
    testing::SpectrumRecipe recipe;
    recipe.points = static_cast<int>(state.range(0));
    const std::unique_ptr<SharedState> s = testing::MakeSpectrum(recipe);
    for (auto _ : state) benchmark::DoNotOptimize(TestInputFingerprint(*s));
}
BENCHMARK(BM_TestInputFingerprint)->Arg(50)->Arg(800);

}  // namespace
}  // namespace norvane
