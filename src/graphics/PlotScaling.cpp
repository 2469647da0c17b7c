// Round-number limits, the free plot area and the value-to-pixel mapping of the complex plane.
#include "graphics/PlotScaling.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/Messages.h"
#include "graphics/PlotLabels.h"
#include "util/NumericHelpers.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

constexpr int MinFreeWidth = 100;
constexpr int MinFreeHeight = 50;
// Extents at or below this have no decade (DecadeFactor gives 0) and so no tick step.
constexpr double NoExtent = 1e-100;

struct StepChoice {
    double below;       // m below this value selects the row
    double stepTimesF;  // tick step in units of the decade
    int divisions;
};
constexpr StepChoice StepTable[] = {
    {1.21, 0.2, 4},
    {1.51, 0.25, 5},
    {3.01, 0.5, 5},
    {6.01, 1.0, 5},
};
constexpr StepChoice LastStep = {0.0, 2.0, 4};

bool allFinite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Steps 1 to 3: the vertical range takes in zero, the horizontal one may start at zero; returns R.
double largestExtent(double& xMin, double& xMax, double& yMin, double& yMax, bool allowXFromZero)
{
    if (yMax < 0)
        yMax = 0;
    else if (yMin > 0)
        yMin = 0;
    double r = std::max(xMax - xMin, yMax - yMin);
    if (allowXFromZero && xMin > 0 && 0.5 * xMax > xMin) {
        xMin = 0;
        r = std::max(r, xMax);
    }
    return r;
}

// A range without extent has no scale of its own: it becomes one unit wide, centred on its value.
void widenToUnit(double& lo, double& hi)
{
    if (hi - lo > NoExtent) return;
    const double centre = 0.5 * (lo + hi);
    lo = centre - 0.5;
    hi = centre + 0.5;
}

// Steps 4 and 5: the tick step and divisions for a largest extent r.
void chooseStep(double r, double& tickStep, int& tickDivisions)
{
    const double f = DecadeFactor(r);
    const double m = r * f;
    StepChoice choice = LastStep;
    for (const StepChoice& row : StepTable) {
        if (m < row.below) {
            choice = row;
            break;
        }
    }
    tickStep = choice.stepTimesF / f;
    tickDivisions = choice.divisions;
}

}  // namespace

void ScaleLinearAxis(double& lo, double& hi, double& tickStep, int& tickDivisions)
{
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = hi = 0.0;
    if (hi < lo) std::swap(lo, hi);
    widenToUnit(lo, hi);
    chooseStep(hi - lo, tickStep, tickDivisions);
    const double minor = tickStep / tickDivisions;
    lo = SnapToStep(lo, false, minor);
    hi = SnapToStep(hi, true, minor);
    if (!(hi > lo)) hi = lo + tickStep;
}

std::optional<double> CheckPlotArea(SharedState& s, const PlotTarget& target)
{
    Canvas& c = target.canvas;
    s.LabelWidth = static_cast<std::uint16_t>(c.textWidth("+9.9E+99") + 3);
    s.BottomMargin = static_cast<std::uint16_t>(2 * c.textHeight("X") + 8);
    s.TopMargin = static_cast<std::uint16_t>(c.textHeight("X") + 4);
    const int w = c.width() - 2 * s.LabelWidth;
    const int h = c.height() - s.BottomMargin - s.TopMargin;
    target.status.setPanelText(0, IntText(c.width(), 3) + " " + IntText(c.height(), 3));
    if (w < MinFreeWidth || h < MinFreeHeight) {
        target.messages.warn(msg::PlotAreaTooSmall);
        return std::nullopt;
    }
    return static_cast<double>(h) / w;
}

void ScaleComplexPlane(double& xMin, double& xMax, double& yMin, double& yMax, double& tickStep, int& tickDivisions,
                       bool allowXFromZero)
{
    // Limits that are not numbers (a conversion that divided by zero) cannot be scaled: such a
    // plot falls back to the unit ranges around the origin.
    if (!allFinite(xMin, xMax, yMin, yMax)) xMin = xMax = yMin = yMax = 0.0;
    double r = largestExtent(xMin, xMax, yMin, yMax, allowXFromZero);
    if (DecadeFactor(r) == 0.0) {
        // Both ranges lack extent (all points at one place on the real axis).
        widenToUnit(xMin, xMax);
        widenToUnit(yMin, yMax);
        r = largestExtent(xMin, xMax, yMin, yMax, allowXFromZero);
    }
    chooseStep(r, tickStep, tickDivisions);
    const double minor = tickStep / tickDivisions;

    // A range snapped to less than half a minor step had no extent: rounding may even have put its
    // lower limit a hair above its upper one (4.8 snapped down to 4.800000000000001).
    const auto noExtent = [minor](double lo, double hi) { return !(hi - lo >= 0.5 * minor); };
    xMin = SnapToStep(xMin, false, minor);
    xMax = SnapToStep(xMax, true, minor);
    if (noExtent(xMin, xMax)) {
        xMin = std::min(xMin, xMax);
        xMax = xMin + tickStep;
    }
    yMin = SnapToStep(yMin, false, minor);
    yMax = SnapToStep(yMax, true, minor);
    if (noExtent(yMin, yMax)) {
        // A flat vertical range (all imaginary parts zero) beside a horizontal one with extent: it
        // becomes one tick step around its value, so the points lie on a zero line inside the plot.
        const double y = std::min(yMin, yMax);
        yMin = SnapToStep(y - 0.5 * tickStep, false, minor);
        yMax = SnapToStep(y + 0.5 * tickStep, true, minor);
    }
}

std::optional<PlotFrame> LayOutPlot(SharedState& s, const PlotTarget& target, double xMin, double xMax, double yMin,
                                    double yMax, double tickStep, int tickDivisions)
{
    const double dataAspect = (yMax - yMin) / (xMax - xMin);
    const std::optional<double> available = CheckPlotArea(s, target);
    if (!available) return std::nullopt;
    // Ranges that were never scaled may lack extent; they have no layout.
    if (!(dataAspect > 0.0) || !std::isfinite(dataAspect) || !(tickDivisions > 0) || !(tickStep > 0.0))
        return std::nullopt;

    const Canvas& c = target.canvas;
    PlotFrame f{xMin, xMax, yMin, yMax, tickStep, tickDivisions};
    if (*available >= dataAspect) {
        f.width = c.width() - 2 * s.LabelWidth;
        f.height = static_cast<int>(RoundHalfEven(f.width * dataAspect));
    } else {
        f.height = c.height() - s.BottomMargin - s.TopMargin;
        f.width = static_cast<int>(RoundHalfEven(f.height / dataAspect));
    }
    f.scale = f.width / (xMax - xMin);
    // Centred, but never so far left that the vertical axis title finds no room left of the tick
    // labels; the right margin keeps room for half of the last label even then.
    f.originX = std::max((c.width() - f.width) / 2, s.LabelWidth + TitleMargin(c));
    f.originY = c.height() - s.BottomMargin;
    s.PlotScale = f.scale;
    s.PlotOriginX = static_cast<std::uint16_t>(f.originX);
    s.PlotOriginY = static_cast<std::uint16_t>(f.originY);
    return f;
}

int PlotPixelX(const PlotFrame& f, double x)
{
    return static_cast<int>(RoundHalfEven((x - f.xMin) * f.scale)) + f.originX;
}

int PlotPixelY(const PlotFrame& f, double y)
{
    return f.originY - static_cast<int>(RoundHalfEven((y - f.yMin) * f.scale));
}

}  // namespace norvane
