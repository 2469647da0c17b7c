// Fuzz target over the KK test's own path: a data set of raw doubles, the fitting of the number
// of time constants to it, and both fits, including frequencies at the ends of the double range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "TestPlatform.h"
#include "core/SharedState.h"
#include "core/SystemFile.h"
#include "datafiles/SortByFrequency.h"
#include "dialogs/TransformSettingsForm.h"
#include "kk/KKFit.h"

namespace {

constexpr std::size_t SettingsBytes = 3;
constexpr std::size_t PointBytes = 3 * sizeof(double);
// Enough for the fits' every path while keeping the orthogonal solve quick.
constexpr int MaxFuzzPoints = 120;

double doubleAt(const std::uint8_t* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/// The points as a reader would leave them: finite, non-zero frequencies, internal weights.
int fillPoints(norvane::SharedState& s, const std::uint8_t* data, std::size_t size)
{
    int n = 0;
    for (std::size_t at = 0; at + PointBytes <= size && n < MaxFuzzPoints; at += PointBytes) {
        const double f = std::fabs(doubleAt(data + at));
        const double re = doubleAt(data + at + 8), im = doubleAt(data + at + 16);
        const double w = 1.0 / (re * re + im * im);
        if (!(f > 0.0) || !std::isfinite(f) || !std::isfinite(re) || !std::isfinite(im) || !std::isfinite(w)) continue;
        ++n;
        s.FreqData[n] = f, s.ZReData[n] = re, s.ZImData[n] = im;
        s.WeightRe[n] = s.WeightIm[n] = w;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace norvane;
    if (size < SettingsBytes) return 0;
    auto state = std::make_unique<SharedState>();
    SharedState& s = *state;
    SetInitialValues(s);
    const int n = fillPoints(s, data + SettingsBytes, size - SettingsBytes);
    if (n < 5) return 0;
    s.NumPoints = static_cast<std::uint16_t>(n);
    SortByFrequency(s, s.NumPoints);
    // Byte 0: bit 0 admittance, bit 1 no capacitance, bit 2 no inductance; byte 1: the density
    // 4..9 per decade; byte 2: a number of time constants typed into the spin field, 0 for none.
    s.TransformMode = (data[0] & 1) ? TTransformMode::tmAdmittance : TTransformMode::tmImpedance;
    s.AddCapacitance = !(data[0] & 2);
    s.AddInductance = !(data[0] & 4);
    s.TauPerDecade = 4.0 + (data[1] % 51) / 10.0;
    s.FitFirst = 1, s.FitLast = s.NumPoints;
    s.DataFreqMin = s.FreqMin = s.FreqData[1];
    s.DataFreqMax = s.FreqMax = s.FreqData[s.NumPoints];
    testing::TestPlatform tp;
    TransformSettingsForm form(s, tp.messages);
    form.CheckDataSize();
    if (data[2] != 0) form.setSpinEdit1Value(data[2] - 1);
    if (s.NumTau > form.spinEdit1Max()) __builtin_trap();

    const FitStatus status = s.TransformMode == TTransformMode::tmAdmittance
        ? KKTransformAdmittance(s, s.FitFirst, s.FitLast, s.NumTau, s.AddCapacitance, s.AddInductance)
        : KKTransformImpedance(s, s.FitFirst, s.FitLast, s.NumTau, s.AddCapacitance, s.AddInductance);
    // A fit that succeeds has a chi-square that is a number and not negative.
    if (status == FitStatus::Fitted && !(s.ChiSq >= 0.0 && std::isfinite(s.ChiSq))) __builtin_trap();
    return 0;
}
