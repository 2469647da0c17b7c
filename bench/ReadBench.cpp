// Speed of reading a data file through the dispatcher: a spectrum of 800 points in a layout of old
// (read first, as always) and in today's formats that are tried after it; then whole files of 1, 4
// and 16 MB of repeated sweeps, read once for all their spectra, in bytes per second.
//   bench_kk --benchmark_filter=Read
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/Platform.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "datafiles/FormatDispatch.h"

namespace norvane {
namespace {

class QuietMessages : public MessageBoxes {
public:
    void warn(std::string_view) override {}
    void abortWarn(std::string_view) override {}
};

enum class Layout { generic, ecLab, delimited, columns, palmsens };

struct Point {
    double f, re, im;
};

Point pointOf(int p, int count, double shift)
{
    const double f = 1e5 * std::pow(1e-6, p / (count - 1.0));
    const double w = TwoPi * f;
    const double re = 20 + shift + 250 / (1 + w * w * 1e-6);
    const double im = -250 * w * 1e-3 / (1 + w * w * 1e-6);
    return {f, re, im};
}

/// A text number as instruments write it: 7 significant digits.
std::string num(double x)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", x);
    return buffer;
}

/// Sweeps of `points` points, repeated until the text reaches `bytes` (one sweep when 0).
std::string fileText(Layout layout, std::size_t bytes, int points)
{
    std::string text;
    const char* sep = layout == Layout::generic ? " " : layout == Layout::columns ? "," : "\t";
    if (layout == Layout::generic) text = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n800\r\n";
    if (layout == Layout::ecLab) text = "EC-Lab ASCII FILE\r\nNb header lines : 3\r\n\r\n";
    if (layout == Layout::ecLab) text += "freq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\ttime/s\tcycle number\r\n";
    if (layout == Layout::delimited) text += "freq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\ttime/s\r\n";
    if (layout == Layout::palmsens) {
        std::string f, re, im;
        for (int sweep = 0; text.size() + f.size() + re.size() + im.size() < bytes || sweep == 0; ++sweep) {
            for (int p = 0; p < points; ++p) {
                const Point z = pointOf(p, points, sweep * 1e-3);
                const std::string sep2 = f.empty() ? "" : ",";
                f += sep2 + "{\"V\":" + num(z.f) + "}";
                re += sep2 + "{\"V\":" + num(z.re) + "}";
                im += sep2 + "{\"V\":" + num(-z.im) + "}";
            }
            if (bytes == 0) break;
        }
        const auto values = [](const char* unit, const std::string& list) {
            return std::string("{\"Unit\":{\"Type\":\"PalmSens.Units.") + unit + "\"},\"DataValues\":[" + list + "]}";
        };
        // One measurement whose sweeps follow each other in one data set: split where the
        // frequency starts again at the top.
        return "{\"Type\":\"PalmSens.DataFiles.SessionFile\",\"Measurements\":[{\"Title\":\"bench\",\"EISDataList\":[{"
               "\"DataSet\":{\"Values\":[" +
            values("Hertz", f) + "," + values("ZRe", re) + "," + values("ZIm", im) + "]}}]}]}";
    }
    for (int sweep = 0; text.size() < bytes || sweep == 0; ++sweep) {
        for (int p = 0; p < points; ++p) {
            const Point z = pointOf(p, points, sweep * 1e-3);
            text += num(z.f) + sep + num(z.re) + sep + num(layout == Layout::columns ? z.im : -z.im);
            if (layout != Layout::columns) text += std::string(sep) + "1.5";
            if (layout == Layout::ecLab) text += std::string(sep) + std::to_string(sweep + 1);
            text += "\r\n";
        }
        if (bytes == 0) break;
    }
    return text;
}

void BM_Read(benchmark::State& state)
{
    const std::string text = fileText(static_cast<Layout>(state.range(0)), 0, 800);
    auto s = std::make_unique<SharedState>();
    SetInitialValues(*s);
    QuietMessages messages;
    for (auto _ : state) {
        const DispatchOutcome out = ReadDataSet(*s, messages, text, 1);
        benchmark::DoNotOptimize(out.format);
        if (s->NumPoints != 800) state.SkipWithError("not 800 points");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Read)->ArgName("layout")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

/// A whole file of sweeps of 200 points: layout, then size in MB.
void BM_ReadLargeFile(benchmark::State& state)
{
    const std::string text =
        fileText(static_cast<Layout>(state.range(0)), static_cast<std::size_t>(state.range(1)) << 20, 200);
    auto s = std::make_unique<SharedState>();
    SetInitialValues(*s);
    QuietMessages messages;
    int spectra = 0;
    for (auto _ : state) {
        const DispatchOutcome out = ReadDataSet(*s, messages, text, 1);
        spectra = out.spectrumCount;
        if (s->NumPoints != 200) state.SkipWithError("not 200 points");
    }
    state.counters["spectra"] = spectra;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLargeFile)
    ->ArgNames({"layout", "MB"})
    ->ArgsProduct({{1, 2, 3, 4}, {1, 4, 16}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norvane
