// Speed of drawing the main area's views (the logic on a canvas that only measures text) and of
// a fit that leaves points out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>

#include "core/Platform.h"
#include "graphics/BodePlot.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/HeadlessCanvas.h"
#include "kk/KKFit.h"

namespace norvane {
namespace {

class QuietMessages : public MessageBoxes {
public:
    void warn(std::string_view) override {}
    void abortWarn(std::string_view) override {}
};
class QuietStatus : public StatusBar {
public:
    void setPanelText(int, std::string_view) override {}
};

/// `points` points of an RC arc over six decades, plot arrays as Bode Mod/Alpha fills them, and a
/// model on every point.
std::unique_ptr<SharedState> BodeState(int points)
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    for (int p = 1; p <= points; ++p) {
        const double f = 0.1 * std::pow(1e6, (p - 1) / double(points - 1));
        const std::complex<double> z = 20.0 + 250.0 / std::complex<double>(1.0, f / 100.0);
        s->FreqData[p] = f;
        s->ZReData[p] = z.real();
        s->ZImData[p] = z.imag();
        s->WeightRe[p] = s->WeightIm[p] = 1.0 / std::norm(z);
        s->PlotDataX[p] = s->PlotFitX[p] = std::log10(std::norm(z));
        s->PlotDataY[p] = s->PlotFitY[p] = std::atan(-z.imag() / z.real()) * RadToDeg;
    }
    s->FitFirst = 1;
    s->FitLast = s->NumPoints;
    s->KKDone = true;
    s->PlotShown = true;
    return s;
}

void BM_DrawBodeModAlpha(benchmark::State& state)
{
    auto s = BodeState(static_cast<int>(state.range(0)));
    HeadlessCanvas canvas;
    QuietMessages messages;
    QuietStatus status;
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawBodePlot(*s, {canvas, messages, status}, TGraphMode::gmBodeModAlpha));
}
BENCHMARK(BM_DrawBodeModAlpha)->Arg(50)->Arg(800);

void BM_FitWithOnePointExcluded(benchmark::State& state)
{
    auto s = BodeState(static_cast<int>(state.range(0)));
    s->Excluded[s->NumPoints] = state.range(1);
    for (auto _ : state) benchmark::DoNotOptimize(KKTransformImpedance(*s, 1, s->NumPoints, 43, true, true));
}
BENCHMARK(BM_FitWithOnePointExcluded)->Args({800, 0})->Args({800, 1})->Args({50, 0})->Args({50, 1});

}  // namespace
}  // namespace norvane
