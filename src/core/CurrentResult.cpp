// The rule that a test's result is shown only with the data it was computed from.
#include "core/CurrentResult.h"

#include <algorithm>
#include <cstring>

namespace norvane {

namespace {

// FNV-1a over bytes: cheap, and two different data sets of any real size practically never meet.
class Fingerprint {
public:
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 1099511628211ull;
        }
    }
    template <typename T>
    void add(const T& value)
    {
        add(&value, sizeof value);
    }
    [[nodiscard]] std::uint64_t value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ull;
};

}  // namespace

std::uint64_t TestInputFingerprint(const SharedState& s)
{
    const std::size_t n = std::min<std::size_t>(s.NumPoints, MaxPoints);
    Fingerprint f;
    f.add(s.NumPoints);
    f.add(s.FitFirst);
    f.add(s.FitLast);
    for (const PointArray* a : {&s.FreqData, &s.ZReData, &s.ZImData, &s.WeightRe, &s.WeightIm})
        f.add(a->data(), n * sizeof(double));
    f.add(s.Excluded.data(), n);
    return f.value();
}

void MarkResultCurrent(SharedState& s)
{
    s.KKResultInputs = TestInputFingerprint(s);
}

bool ResultIsCurrent(const SharedState& s)
{
    return s.KKDone && s.KKResultInputs == TestInputFingerprint(s);
}

void DiscardTestResult(SharedState& s, StatusBar& status)
{
    s.KKDone = false;
    s.KKSummary = {};
    status.setPanelText(3, "ChiSq=");
    status.setPanelTone(3, PanelTone::plain);
}

bool DropStaleResult(SharedState& s, StatusBar& status)
{
    // A summary counts as a result too: it is shown (Data Info, difference graph) on its own.
    const bool held = s.KKDone || s.KKSummary.verdict != TVerdict::vdNone;
    if (!held || s.KKResultInputs == TestInputFingerprint(s)) return false;
    DiscardTestResult(s, status);
    return true;
}

}  // namespace norvane
