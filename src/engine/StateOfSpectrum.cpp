// A tested spectrum in the shared state, as the desktop holds it after a test.
#include "engine/StateOfSpectrum.h"

#include <algorithm>

#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "core/SystemFile.h"
#include "engine/OrderedPoints.h"
#include "engine/QuietPlatform.h"
#include "representations/Representations.h"

namespace norvane::engine {

namespace {

// Fills the state's 1-based arrays from the 0-based lists, so point i comes from index i - 1.
// Needs at least one point, because the frequency bounds are read from points 1 and n.
void storeDataSet(SharedState& s, const Spectrum& sp, const OrderedPoints& p)
{
    const int n = p.size();
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        s.FreqData[i] = p.freq[k];
        s.ZReData[i] = p.zRe[k];
        s.ZImData[i] = p.zIm[k];
        s.WeightRe[i] = p.weightRe[k];
        s.WeightIm[i] = p.weightIm[k];
    }
    s.NumPoints = static_cast<std::uint16_t>(n);
    s.DataFileName = sp.file;
    s.FileInfo[0] = msg::ResultSignature;
    for (std::size_t r = 0; r < 5 && r < sp.description.size(); ++r) s.FileInfo[r + 1] = sp.description[r];
    s.DataFormatName = sp.format;
    s.SpectrumCount = static_cast<std::uint16_t>(sp.count);
    s.SpectrumIndex = static_cast<std::uint16_t>(sp.index);
    s.DataSetIntact = true;
    // The points are in ascending frequency, so the first and the last are the bounds.
    s.DataFreqMin = s.FreqMin = s.FreqData[1];
    s.DataFreqMax = s.FreqMax = s.FreqData[n];
}

// Lays the result over a state that already holds its data set. The model values go to their point
// numbers in the spectrum: with first = 5, r.model[0] lands in FitRe[5], and points outside the
// range are not touched.
void storeFit(SharedState& s, const TestResult& r)
{
    s.FitFirst = static_cast<std::uint16_t>(r.first);
    s.FitLast = static_cast<std::uint16_t>(r.last);
    for (int i = r.first; i <= r.last; ++i) {
        const auto m = static_cast<std::size_t>(i - r.first);
        s.FitRe[i] = r.model[m].real();
        s.FitIm[i] = r.model[m].imag();
        s.Excluded[i] = r.excluded[m];
    }
    s.ChiSq = r.chiSq;
    const int m = static_cast<int>(r.tau.size());
    for (int k = 1; k <= m; ++k) s.FitTau[k] = r.tau[static_cast<std::size_t>(k - 1)];
    // The state's array has a fixed size, so parameters beyond MaxFitParams are not copied.
    const int stored = std::min<int>(static_cast<int>(r.parameters.size()), MaxFitParams);
    for (int k = 1; k <= stored; ++k) s.FitParam[k] = r.parameters[static_cast<std::size_t>(k - 1)];
    if (r.modelKind == Model::admittance) s.FitParamCount = m;
    s.NumTau = r.summary.numTau;
    s.KKSummary = r.summary;
    s.KKDone = true;
    // Comes last, once the values it declares current are all in place.
    MarkResultCurrent(s);
}

}  // namespace

// Builds the state in the order of a desktop session: initial values, data set, model and test
// kind, representation, and then the fit.
std::unique_ptr<SharedState> TestedState(const Spectrum& spectrum, const TestResult& result)
{
    auto s = std::make_unique<SharedState>();
    SetInitialValues(*s);
    // A tested spectrum has been ordered before: this cannot fail.
    const Expected<OrderedPoints> points = OrderPoints(spectrum);
    // Without points the caller gets a state with initial values only, never a null pointer.
    if (!points || points->size() < 1) return s;
    storeDataSet(*s, spectrum, *points);
    s->TransformMode =
        result.modelKind == Model::admittance ? TTransformMode::tmAdmittance : TTransformMode::tmImpedance;
    s->KKTransformKind = result.summary.kind;
    {
        // Shown as the Open command shows a new data set, before the test.
        BatchPlatform quiet;
        SetGraphMode(*s, quiet.platform(), s->GraphMode);
        ShowRepresentation(*s, quiet.platform(), s->Representation, s->GraphMode);
    }
    storeFit(*s, result);
    return s;
}

}  // namespace norvane::engine
