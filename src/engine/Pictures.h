// Pictures and files of a tested spectrum without any window: the complex-plane plot, the other
// views of the main area and the difference graph as SVG, and the result file's text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/GenericLayout.h"
#include "engine/Spectrum.h"
#include "engine/TestResult.h"

namespace norvane::engine {

/// The views of the main drawing area.
enum class GraphView : std::uint8_t { complex = 0, bodeRealImag = 1, bodeModAlpha = 2, differences = 3 };
/// Names of the views, indexed by `GraphView`.
inline constexpr std::array<std::string_view, 4> GraphViewNames = {"complex", "bode-real-imag", "bode-mod-alpha",
                                                                   "differences"};

/// The complex-plane plot of the spectrum with the model of `result` in representation `rep`, as
/// the main window would draw it on its 605 x 358 drawing area, without the white rows above a
/// flat plot, as an <svg> element titled `title`. Empty when the area is too small to draw on.
[[nodiscard]] std::string ComplexPlaneSvg(const Spectrum& spectrum, const TestResult& result, Representation rep,
                                          const std::string& title);

/// The view `view` of the main drawing area (605 x 358) as SVG: the complex plane as above, a
/// Bode plot, or the residuals at the size of the area. Empty when it cannot be drawn.
[[nodiscard]] std::string PlotViewSvg(const Spectrum& spectrum, const TestResult& result, Representation rep,
                                      GraphView view, const std::string& title);

/// The difference graph of the result (561 x 351) as SVG, with the test's summary line.
[[nodiscard]] std::string DifferenceGraphSvg(const Spectrum& spectrum, const TestResult& result,
                                             const std::string& title);

/// The text of the result file ("KRA-KRO-ZZ") of the test: the description lines, the count and
/// per point of the test range frequency, measured and model impedance; CR LF line ends.
[[nodiscard]] std::string ResultFileText(const Spectrum& spectrum, const TestResult& result);

}  // namespace norvane::engine
