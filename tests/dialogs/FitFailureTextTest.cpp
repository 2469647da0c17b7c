// The message of a KK test whose matrix is singular names what in the data made it so: the point
// whose weight vanishes, or a span of frequencies no sweep has, after the solver's own text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "SyntheticSpectra.h"
#include "TestPlatform.h"
#include "core/Messages.h"
#include "core/SystemFile.h"
#include "dialogs/KKTestCommand.h"
#include "statistics/FitFailureText.h"

namespace norvane {
namespace {

using ::testing::StartsWith;

struct SingularCase {
    const char* name;
    double fMin, fMax;
    double scale;  // of the impedance
    std::function<std::string(const SharedState&)> cause;
};

void PrintTo(const SingularCase& c, std::ostream* os)
{
    *os << c.name;
}

/// 50 points of 10 ohm in series with 100 ohm || 1 uF, times `scale`, with the internal weights.
std::unique_ptr<SharedState> spectrum(const SingularCase& c)
{
    auto s = testing::LogSweep(50, c.fMin, c.fMax);
    SetInitialValues(*s);
    // Spaced by their logarithms: the ratio of the ends may overflow.
    const double low = std::log10(c.fMin), high = std::log10(c.fMax);
    for (int p = 1; p <= 50; ++p) s->FreqData[p] = std::pow(10.0, low + (high - low) * (p - 1) / 49.0);
    for (int p = 1; p <= 50; ++p) {
        const double w = 2.0 * 3.141592653589793 * s->FreqData[p];
        testing::SetImpedance(*s, p, c.scale * (10.0 + 100.0 / std::complex<double>(1.0, w * 1e-4)));
    }
    s->NumTau = 10;
    return s;
}

const SingularCase kSingular[] = {
    // |Z| near 1e300: its square overflows, the weight 1/|Z|^2 is 0.
    {"ImpedanceNear1e300", 0.1, 1e5, 1e300,
     [](const SharedState& s) {
         return msg::SingularWeightBelowRange(1, 50, "100 mHz", std::hypot(s.ZReData[1], s.ZImData[1]));
     }},
    {"SixHundredDecades", 1e-300, 1e300, 1.0, [](const SharedState&) { return msg::SingularSpan(600, 1e-300, 1e300); }},
};

class SingularTest : public ::testing::TestWithParam<SingularCase> {};

TEST_P(SingularTest, TheDesktopsMessageNamesTheCauseAfterTheSolversText)
{
    const auto s = spectrum(GetParam());
    testing::TestPlatform tp;
    DoKKtransform1Click(*s, tp.platform);
    ASSERT_EQ(tp.messages.aborts.size(), 1u) << ::testing::PrintToString(tp.messages.warnings);
    const std::string& text = tp.messages.aborts.front();
    EXPECT_THAT(text, StartsWith("pause "));
    EXPECT_THAT(text, ::testing::EndsWith(" in GAUSSJ - singular matrix:\r" + GetParam().cause(*s)));
    EXPECT_FALSE(s->KKDone);
}

INSTANTIATE_TEST_SUITE_P(Data, SingularTest, ::testing::ValuesIn(kSingular),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitFailureText, OtherFailuresKeepTheirTextAndAnUnexplainedSingularMatrixGetsTheRemedy)
{
    const auto s = spectrum({"Plain", 0.1, 1e5, 1.0, {}});
    EXPECT_EQ(FitFailureText(*s, 1, 50, FitStatus::EmptySelection), msg::FitEmptySelection);
    EXPECT_EQ(FitFailureText(*s, 1, 50, FitStatus::SingularPause1),
              std::string(msg::SingularPause1) + ":\r" + std::string(msg::SingularRemedy));
    // A point left out of the test is no cause, even with a weight of 0.
    s->WeightIm[7] = 0.0;
    EXPECT_EQ(FitFailureText(*s, 1, 50, FitStatus::SingularPause2),
              std::string(msg::SingularPause2) + ":\r" + msg::SingularZeroWeight(7, 50, "542.9 mHz"));
    s->Excluded[7] = 1;
    EXPECT_EQ(FitFailureText(*s, 1, 50, FitStatus::SingularPause2),
              std::string(msg::SingularPause2) + ":\r" + std::string(msg::SingularRemedy));
}

}  // namespace
}  // namespace norvane
