// Fuzz target over the whole KK test as the user runs it: any impedance values on a log sweep,
// every model, test kind and reactive term, with and without the automatic count, and the
// summary that comes out (mu, noise estimate, verdict).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "KKTestChecks.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "dialogs/TransformSettingsForm.h"
#include "statistics/KKTestRun.h"

namespace {

constexpr std::size_t HeaderBytes = 2;
constexpr std::size_t PairBytes = 2 * sizeof(double);
// Enough for every path of the count's scan while keeping each run quick.
constexpr int MaxFuzzPoints = 100;

double doubleAt(const std::uint8_t* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace norvane;
    if (size < HeaderBytes + 5 * PairBytes) return 0;
    auto state = std::make_unique<SharedState>();
    SharedState& s = *state;
    SetInitialValues(s);
    // Byte 0: bit 0 admittance, bit 1 no capacitance, bit 2 no inductance, bits 3-4 the test
    // kind (3 counts as the complex test), bit 5 the automatic count. Byte 1: the decades of
    // the sweep, 1 to 8. Then (Z', Z'') pairs from the lowest frequency up.
    s.TransformMode = (data[0] & 1) ? TTransformMode::tmAdmittance : TTransformMode::tmImpedance;
    s.AddCapacitance = !(data[0] & 2);
    s.AddInductance = !(data[0] & 4);
    s.KKTransformKind = static_cast<TKKTransformKind>(((data[0] >> 3) & 3) % 3);
    s.AutoNumTau = (data[0] & 32) != 0;
    const double decades = 1 + data[1] % 8;
    int n = 0;
    for (std::size_t at = HeaderBytes; at + PairBytes <= size && n < MaxFuzzPoints; at += PairBytes) {
        const double re = doubleAt(data + at), im = doubleAt(data + at + 8);
        const double w = 1.0 / (re * re + im * im);
        if (!std::isfinite(re) || !std::isfinite(im) || !std::isfinite(w)) continue;
        ++n;
        s.ZReData[n] = re, s.ZImData[n] = im;
        s.WeightRe[n] = s.WeightIm[n] = w;
    }
    if (n < 5) return 0;
    s.NumPoints = static_cast<std::uint16_t>(n);
    for (int p = 1; p <= n; ++p) s.FreqData[p] = 0.01 * std::pow(10.0, decades * (p - 1) / (n - 1));
    s.FitFirst = 1, s.FitLast = s.NumPoints;
    s.TauPerDecade = DefTauPerDecade;
    s.NumTau = static_cast<std::uint16_t>(MaxTauCount(s) / 2);

    const KKTestRequest request = RequestFromSettings(s);
    if (RunKKTest(s, request) != FitStatus::Fitted) return 0;
    fuzzing::CheckTestReport(s, request);
    return 0;
}
