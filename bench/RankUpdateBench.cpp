// The normal equations of the KK fit on each code path beside Eigen's symmetric rank update of
// the same design, built for AVX-512 with fused multiply-adds (this program alone is built so).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <Eigen/Core>

#include "kk/NormalEquations.h"

namespace norvane {
namespace {

/// A smooth spectrum of `points` points over seven decades with unit-scale weights, the same on
/// both parts or (`equal` false) half as much on the imaginary part.
std::unique_ptr<SharedState> Spectrum(int points, bool equal)
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    for (int p = 1; p <= points; ++p) {
        const double f = 0.1 * std::pow(1e6, (p - 1) / double(points - 1));
        s->FreqData[p] = f;
        s->ZReData[p] = 20.0 + 1.0 / (1.0 + f);
        s->ZImData[p] = -f / (1.0 + f * f);
        s->WeightRe[p] = 1.0 / 400.0;
        s->WeightIm[p] = equal ? 1.0 / 400.0 : 1.0 / 800.0;
    }
    return s;
}

// Arguments: points, time constants, the path (KernelPath's value), and whether both parts of
// each point weigh alike (the sums per term) or not (the products of every pair of terms).
void BM_Accumulate(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    const auto path = static_cast<KernelPath>(state.range(2));
    if (!KernelPathAvailable(path)) {
        state.SkipWithError("path not available");
        return;
    }
    auto s = Spectrum(points, state.range(3) != 0);
    TFitVector tau;
    SetTauValues(s->FreqData, 1, static_cast<std::uint16_t>(points), static_cast<std::uint16_t>(m), tau);
    auto a = std::make_unique<TFitMatrix>();
    TFitVector b;
    for (auto _ : state) {
        ClearNormalEquations(*a, b, AccumulatedSize(m));
        AccumulateNormalEquations(KKModel::Impedance, *s, 1, static_cast<std::uint16_t>(points), tau, m, *a, b, path);
        benchmark::DoNotOptimize((*a)[1][1]);
    }
}

void AccumulateSizes(benchmark::internal::Benchmark* b)
{
    for (const int equal : {0, 1}) {
        for (const KernelPath path : {KernelPath::Portable, KernelPath::Avx2, KernelPath::Avx512})
            b->Args({800, 43, static_cast<int>(path), equal});
        b->Args({200, 55, static_cast<int>(KernelPath::Avx512), equal});
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Accumulate)->Apply(AccumulateSizes);

// The product alone, on a design of 2 points rows and m + 3 columns already formed.
void BM_EigenRankUpdate(benchmark::State& state)
{
    const auto rows = 2 * state.range(0), cols = state.range(1) + 3;
    const Eigen::MatrixXd design = Eigen::MatrixXd::Random(rows, cols);
    Eigen::MatrixXd normal(cols, cols);
    for (auto _ : state) {
        normal.setZero();
        normal.selfadjointView<Eigen::Upper>().rankUpdate(design.transpose());
        benchmark::DoNotOptimize(normal.data());
    }
}

BENCHMARK(BM_EigenRankUpdate)->Args({800, 43})->Args({200, 55})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace norvane

BENCHMARK_MAIN();
