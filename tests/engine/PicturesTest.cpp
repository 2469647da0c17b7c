// The engine's plots: the complex plane and the residual graph as inline SVG name their axes, carry
// their legends and the test's summary line, and leave no white band above a flat plot.
#include <cmath>
#include <complex>
#include <numbers>
#include <regex>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Pictures.h"

namespace norvane::engine {
namespace {

using ::testing::HasSubstr;

struct TestedSpectrum {
    Spectrum spectrum;
    TestResult result;
};

// A tested R + R1 || C1 spectrum: the model 0.1 % off the data.
TestedSpectrum Tested()
{
    TestedSpectrum t;
    TestResult& r = t.result;
    constexpr int n = 30;
    for (int i = 0; i < n; ++i) {
        const double f = 0.1 * std::pow(1e6, i / (n - 1.0));
        const double w = 2 * std::numbers::pi * f;
        const std::complex<double> z = 20.0 + 100.0 / (1.0 + std::complex<double>(0, w * 1e-4));
        t.spectrum.frequency.push_back(f);
        t.spectrum.impedance.push_back(z);
        r.frequency.push_back(f);
        r.measured.push_back(z);
        r.model.emplace_back(z.real() * 1.001, z.imag());
        r.excluded.push_back(0);
    }
    r.points = n;
    r.first = 1;
    r.last = n;
    r.summary.line = "Complex test, 10 Tau, mu = 0.95, noise = 0.058 %: pass";
    return t;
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
    const TestedSpectrum t = Tested();
    const std::string svg = ComplexPlaneSvg(t.spectrum, t.result, Representation::impedance, "cell");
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
    const TestedSpectrum t = Tested();
    const std::string texts = textsOf(DifferenceGraphSvg(t.spectrum, t.result, "cell"));
    for (const char* t : {"frequency / Hz", "relative residual / %", "Z′ residual", "Z″ residual", "10¹", "10⁴",
                          "Complex test, 10 Tau, mu = 0.95, noise = 0.058 %: pass"})
        EXPECT_THAT(texts, HasSubstr(t));
}

}  // namespace
}  // namespace norvane::engine
