// Tick labels in plain numbers: the decimals of the step, a unit prefix for large and small
// axes, and never two labels that read the same (a resistor's narrow Z' axis wrote "1.0E+04"
// four times).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/TickLabels.h"

namespace norvane {
namespace {

// Checks the text written at axis ticks. Each row holds an axis's largest value, its step, some
// tick values and the expected labels. The parameterised test derives one style from the largest
// value and the step, formats each tick with that same style and compares the results in order. A
// separate test pins how many decimals a step needs.
struct LabelCase {
    const char* name;
    double largest;
    double step;
    std::vector<double> ticks;
    std::vector<std::string> labels;
};
void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class TickLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TickLabelTest, PlainNumbersThatNeverReadTheSame)
{
    const LabelCase& c = GetParam();
    const AxisLabelStyle style = AxisLabelStyleFor(c.largest, c.step);
    std::vector<std::string> labels;
    for (double v : c.ticks) labels.push_back(AxisTickLabel(v, c.step, style));
    EXPECT_EQ(labels, c.labels);
    // A set drops duplicates, so equal sizes mean that no two labels match, even if a row's
    // expected texts were to repeat one.
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
}

// In NarrowResistor the step 0.1 is 0.0001 k, hence four decimals. ZeroAsARoundingRest expects a
// plain "0", without sign or decimals, for a tick of about -2.8e-17.
const LabelCase LabelCases[] = {
    {"Hundreds", 400, 100, {0, 100, 200, 300}, {"0", "100", "200", "300"}},
    {"Thousands", 2000, 1000, {1000, 2000}, {"1 k", "2 k"}},
    {"HalfThousands", 1500, 500, {0, 500, 1000, 1500}, {"0", "0.5 k", "1.0 k", "1.5 k"}},
    {"NarrowResistor", 10000.2, 0.1, {9999.9, 10000.0, 10000.1}, {"9.9999 k", "10.0000 k", "10.0001 k"}},
    {"Quarters", 1.0, 0.25, {0.25, 0.5, 0.75}, {"0.25", "0.50", "0.75"}},
    {"NegativeTenths", 0.2, 0.1, {-0.2, -0.1, 0.0, 0.1}, {"-0.2", "-0.1", "0", "0.1"}},
    {"ZeroAsARoundingRest", 0.2, 0.05, {-2.7755575615628914e-17, 0.05}, {"0", "0.05"}},
    {"Millisiemens", 0.004, 0.001, {0.001, 0.002, 0.004}, {"1 m", "2 m", "4 m"}},
    {"Microfarads", 3e-5, 1e-5, {1e-5, 2e-5, 3e-5}, {"10 \xC2\xB5", "20 \xC2\xB5", "30 \xC2\xB5"}},
    {"Megohms", 2e6, 5e5, {5e5, 1e6, 1.5e6}, {"0.5 M", "1.0 M", "1.5 M"}},
};
INSTANTIATE_TEST_SUITE_P(Axes, TickLabelTest, ::testing::ValuesIn(LabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StepDecimals, TheFewestThatWriteEveryMultipleExactly)
{
    EXPECT_EQ(StepDecimals(50), 0);
    EXPECT_EQ(StepDecimals(0.5), 1);
    EXPECT_EQ(StepDecimals(0.25), 2);
    // Writing 1e-9 exactly would take nine decimals; the expected count stops at six.
    EXPECT_EQ(StepDecimals(1e-9), 6);
}

}  // namespace
}  // namespace norvane
