// Tests of the automatic count's ceiling on frequency spans no instrument sweeps: the count is
// bounded by the points and the limit, never by an integer that overflowed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "SyntheticSpectra.h"
#include "statistics/AutoCount.h"

namespace norvane {
namespace {

struct SpanCase {
    const char* name;
    double fLow, fHigh;
    std::uint16_t limit;
    std::uint16_t ceiling;
};

void PrintTo(const SpanCase& c, std::ostream* os)
{
    *os << c.name;
}

// 30 points leave room for 26 time constants beside the resistive and reactive terms.
const SpanCase kSpans[] = {
    {"SevenDecades", 0.01, 1e5, 57, 26},
    {"TwoHundredDecades", 1e-100, 1e100, 57, 26},
    {"SixHundredDecades", 1e-300, 1e300, 57, 26},
    // The ratio of the two ends overflows: an infinite number of decades.
    {"RatioBeyondTheLargestDouble", 1e-310, 1.7e308, 57, 26},
    {"InfiniteSpanUnderASmallLimit", 1e-310, 1.7e308, 9, 9},
    {"NoSpan", 10.0, 10.0, 57, 1},
};

class CountCeilingTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(CountCeilingTest, StaysWithinThePointsAndTheLimit)
{
    const SpanCase& c = GetParam();
    const auto s = testing::LogSweep(30, 1.0, 1e3);
    // Only the ends of the range count.
    s->FreqData[1] = c.fLow;
    s->FreqData[30] = c.fHigh;
    EXPECT_EQ(AutoCountCeiling(*s, 1, 30, c.limit), c.ceiling);
}

INSTANTIATE_TEST_SUITE_P(Spans, CountCeilingTest, ::testing::ValuesIn(kSpans),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
