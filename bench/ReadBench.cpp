// Speed of reading a data file of 800 points through the dispatcher: a layout of old (read first,
// as always), and today's formats that are tried after it (signature, heading, plain columns).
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

enum class Layout { generic, ecLab, delimited, columns };

std::string fileText(Layout layout)
{
    std::string text;
    const char* sep = layout == Layout::generic ? " " : layout == Layout::columns ? "," : "\t";
    if (layout == Layout::generic) text = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n800\r\n";
    if (layout == Layout::ecLab) text = "EC-Lab ASCII FILE\r\nNb header lines : 3\r\n";
    if (layout == Layout::ecLab || layout == Layout::delimited) text += "freq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\ttime/s\r\n";
    for (int p = 0; p < 800; ++p) {
        const double f = 1e5 * std::pow(1e-6, p / 799.0);
        const double w = TwoPi * f;
        const double re = 20 + 250 / (1 + w * w * 1e-6);
        const double im = -250 * w * 1e-3 / (1 + w * w * 1e-6);
        text += std::to_string(f) + sep + std::to_string(re) + sep + std::to_string(layout == Layout::columns ? im : -im);
        if (layout != Layout::columns) text += std::string(sep) + "1.5";
        text += "\r\n";
    }
    return text;
}

void BM_Read(benchmark::State& state)
{
    const std::string text = fileText(static_cast<Layout>(state.range(0)));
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
BENCHMARK(BM_Read)->ArgName("layout")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace norvane
