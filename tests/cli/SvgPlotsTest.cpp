// The report's plots: the complex plane and the residual graph as inline SVG name their axes, carry
// their legends and the test's summary line, and leave no white band above a flat plot.
#include <cmath>
#include <complex>
#include <numbers>
#include <regex>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SyntheticSpectra.h"
#include "cli/SvgPlots.h"
#include "core/CurrentResult.h"

namespace norvane::cli {
namespace {

using ::testing::HasSubstr;

// A tested R + R1 || C1 spectrum: the model 0.1 % off the data.
std::unique_ptr<SharedState> Tested()
{
    auto s = testing::LogSweep(30, 0.1, 1e5);
    s->SystemSettings.GeomCap = 6.28319e-11;
    for (int i = 1; i <= 30; ++i) {
        const double w = 2 * std::numbers::pi * s->FreqData[i];
        const std::complex<double> z = 20.0 + 100.0 / (1.0 + std::complex<double>(0, w * 1e-4));
        testing::SetImpedance(*s, i, z);
        s->FitRe[i] = z.real() * 1.001;
        s->FitIm[i] = z.imag();
    }
    s->KKDone = true;
    s->PlotShown = true;
    s->KKSummary.line = "Complex test, 10 Tau, mu = 0.95, noise = 0.058 %: pass";
    MarkResultCurrent(*s);
    return s;
}

// The texts between the tags, one after the other.
std::string textsOf(const std::string& svg)
{
    std::string texts;
    const std::regex text("<text[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        texts += (*it)[1].str() + "\n";
    return texts;
}

TEST(SvgPlots, TheComplexPlaneNamesItsAxesAndHasALegend)
{
    auto s = Tested();
    const std::string svg = ComplexPlaneSvg(*s, TRepresentation::repImpedance, "cell");
    const std::string texts = textsOf(svg);
    for (const char* t : {"Z′ / Ω", "−Z″ / Ω", "measured", "K-K model"}) EXPECT_THAT(texts, HasSubstr(t));
    EXPECT_THAT(svg, HasSubstr("rotate(-90)\">−Z″ / Ω</text>"));
    // The semicircle is twice as wide as high: the picture is lower than the window's area.
    std::smatch height;
    ASSERT_TRUE(std::regex_search(svg, height, std::regex("height=\"([0-9]+)\"")));
    EXPECT_LT(std::stoi(height[1].str()), 358 - 50);
}

TEST(SvgPlots, TheResidualGraphNamesItsAxesPartsAndTheTest)
{
    auto s = Tested();
    const std::string texts = textsOf(DifferenceGraphSvg(*s, "cell"));
    for (const char* t : {"frequency / Hz", "relative residual / %", "Z′ residual", "Z″ residual", "10¹", "10⁴",
                          "Complex test, 10 Tau, mu = 0.95, noise = 0.058 %: pass"})
        EXPECT_THAT(texts, HasSubstr(t));
}

}  // namespace
}  // namespace norvane::cli
