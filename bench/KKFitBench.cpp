// Speed of one complete KK fit (both models) and of the solvers alone at full size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

#include "kk/KKFit.h"
#include "solvers/GaussJordan.h"
#include "solvers/LeastSquares.h"

namespace norvane {
namespace {

/// A cell spectrum (series resistance, RC element, constant-phase element) over six decades,
/// with seeded relative noise of `noise` on both parts (none by default).
std::unique_ptr<SharedState> CellSpectrum(int points, double noise = 0.0)
{
    std::mt19937 rng(7);
    std::normal_distribution<double> scatter(0.0, noise > 0.0 ? noise : 1.0);
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    for (int p = 1; p <= points; ++p) {
        const double f = 0.1 * std::pow(1e6, (p - 1) / double(points - 1));
        const double w = TwoPi * f;
        const std::complex<double> cpe = 1.0 / (2e-5 * std::pow(std::complex<double>(0, w), 0.85));
        std::complex<double> z = 20.0 + 1.0 / (1.0 / 250.0 + 1.0 / cpe);
        if (noise > 0.0) z = {z.real() * (1.0 + scatter(rng)), z.imag() * (1.0 + scatter(rng))};
        s->FreqData[p] = f;
        s->ZReData[p] = z.real();
        s->ZImData[p] = z.imag();
        s->WeightRe[p] = s->WeightIm[p] = 1.0 / std::norm(z);
    }
    return s;
}

/// The fastest repetition: on a shared machine the other figures carry the neighbours' load.
double Fastest(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

template <bool Admittance>
void BM_KKFit(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const auto numTau = static_cast<std::uint16_t>(state.range(1));
    auto s = CellSpectrum(points);
    const auto last = static_cast<std::uint16_t>(points);
    for (auto _ : state) {
        const FitStatus status = Admittance ? KKTransformAdmittance(*s, 1, last, numTau, true, true)
                                            : KKTransformImpedance(*s, 1, last, numTau, true, true);
        if (status != FitStatus::Fitted) state.SkipWithError("fit failed");
        benchmark::DoNotOptimize(s->ChiSq);
    }
}

void FitSizes(benchmark::internal::Benchmark* b)
{
    b->Args({50, 36})->Args({200, 43})->Args({800, 43})->Args({800, 77})->Unit(benchmark::kMicrosecond);
    b->ComputeStatistics("min", Fastest);
}

BENCHMARK_TEMPLATE(BM_KKFit, false)->Name("KKTransformImpedance")->Apply(FitSizes);
BENCHMARK_TEMPLATE(BM_KKFit, true)->Name("KKTransformAdmittance")->Apply(FitSizes);

// The default density (7 per decade, 43 time constants over six decades) on a spectrum with
// 0.05 % noise, as measured spectra have: the normal equations are accurate and kept. Nine per
// decade (55) needs the orthogonal solve.
void BM_KKFitNoisy(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const auto numTau = static_cast<std::uint16_t>(state.range(1));
    auto s = CellSpectrum(points, 5e-4);
    for (auto _ : state) {
        if (KKTransformImpedance(*s, 1, static_cast<std::uint16_t>(points), numTau, true, true) != FitStatus::Fitted)
            state.SkipWithError("fit failed");
        benchmark::DoNotOptimize(s->ChiSq);
    }
}

BENCHMARK(BM_KKFitNoisy)
    ->Name("KKTransformImpedanceNoisy")
    ->Args({50, 43})
    ->Args({200, 43})
    ->Args({800, 43})
    ->Args({200, 55})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

// The most time constants on a narrow selection (points `first`..`last` of a spectrum of
// `points`), where the columns lie so close to dependent that the exact solve is made in
// extended precision, in both models.
template <bool Admittance>
void BM_KKFitNarrow(benchmark::State& state)
{
    const auto first = static_cast<std::uint16_t>(state.range(1));
    const auto last = static_cast<std::uint16_t>(state.range(2));
    const auto numTau = static_cast<std::uint16_t>(state.range(3));
    auto s = CellSpectrum(static_cast<int>(state.range(0)), 5e-4);
    for (auto _ : state) {
        const FitStatus status = Admittance ? KKTransformAdmittance(*s, first, last, numTau, true, true)
                                            : KKTransformImpedance(*s, first, last, numTau, true, true);
        if (status != FitStatus::Fitted) state.SkipWithError("fit failed");
        benchmark::DoNotOptimize(s->ChiSq);
    }
}

void NarrowSizes(benchmark::internal::Benchmark* b)
{
    b->Args({200, 60, 140, 77})->Args({200, 80, 120, 77})->Args({800, 200, 600, 77})->Unit(benchmark::kMicrosecond);
    b->ComputeStatistics("min", Fastest);
}

BENCHMARK_TEMPLATE(BM_KKFitNarrow, false)->Name("KKTransformImpedanceNarrow")->Apply(NarrowSizes);
BENCHMARK_TEMPLATE(BM_KKFitNarrow, true)->Name("KKTransformAdmittanceNarrow")->Apply(NarrowSizes);

// The exact solve alone on a dense design of rows x cols.
void BM_LeastSquares(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    WeightedProblem p{Eigen::MatrixXd(rows, cols), Eigen::VectorXd(rows), Eigen::VectorXd::Ones(rows)};
    for (int i = 0; i < rows; ++i) {
        p.target[i] = std::sin(0.37 * i);
        for (int j = 0; j < cols; ++j) p.a(i, j) = std::cos(1.3 * i * j + 0.1 * j) + (i == j ? 2.0 : 0.0);
    }
    for (auto _ : state) {
        const LeastSquaresSolution ls = SolveExactLeastSquares(p);
        benchmark::DoNotOptimize(ls.x.data());
    }
}

BENCHMARK(BM_LeastSquares)
    ->Name("SolveExactLeastSquares")
    ->Args({100, 39})
    ->Args({1600, 80})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

template <bool WithInverse>
void BM_GAUSSJ(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto original = std::make_unique<TFitMatrix>();
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) (*original)[i][j] = std::cos(1.3 * i * j + 0.1 * j) + (i == j ? 2.0 * n : 0.0);
    auto a = std::make_unique<TFitMatrix>();
    TFitVector b;
    // Each solve starts from a fresh copy of the leading block; the copy is part of the time.
    for (auto _ : state) {
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) (*a)[i][j] = (*original)[i][j];
            b[i] = i;
        }
        const GaussJResult r = WithInverse ? GAUSSJ(*a, n, b) : GaussJordanSolve(*a, n, b);
        if (r != GaussJResult::Solved) state.SkipWithError("singular");
        benchmark::DoNotOptimize(b[1]);
    }
}

BENCHMARK_TEMPLATE(BM_GAUSSJ, true)
    ->Name("GAUSSJ")
    ->Arg(39)
    ->Arg(80)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_GAUSSJ, false)
    ->Name("GaussJordanSolve")
    ->Arg(39)
    ->Arg(80)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace norvane

BENCHMARK_MAIN();
