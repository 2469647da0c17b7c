// Drawing the difference graph: axes, labels, ticks and the residual dots.
#include "graphics/DifferenceGraph.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "graphics/PlotLabels.h"
#include "util/NumericHelpers.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

constexpr int DotRadius = 3;
constexpr int MaxTicks = 10000;
// Pixel offsets are limited to this far off the canvas: a residual of many million times the
// model's modulus would otherwise give a row beyond the range of int, which wraps around and can
// land inside the plot.
constexpr double FarOffPixels = 1e6;

struct DiffFrame {
    int clientWidth = 0;
    int labelX = 0;  ///< left edge of the percentage labels, right of the axis title
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int labelH = 0;
    double lnF1 = 0.0;
    double xScale = 0.0;
    /// No frequency scale (one point, or equal first and last frequencies): dots at the centre.
    bool flatFrequency = false;
    double axisMin = 0.0;
    double axisMax = 0.0;
    double yScale = 0.0;
};

// Words of `text` joined into lines no wider than `room`; a word wider than that stands alone.
void wrapInto(std::vector<std::string>& lines, const std::string& text, int room, const Canvas& c)
{
    std::string current;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string joined = current.empty() ? word : current + " " + word;
        if (!current.empty() && c.textWidth(joined) > room) {
            lines.push_back(current);
            current = word;
        } else {
            current = joined;
        }
        start = end + 1;
    }
    if (!current.empty()) lines.push_back(current);
}

// The summary line as the lines it takes at the canvas's width: one where it fits; else the
// test and its figures, then the verdict with its reason, each broken between words where it is
// still too wide.
std::vector<std::string> summaryLines(const std::string& line, const Canvas& c)
{
    const int room = c.width() - 6;
    if (line.empty()) return {};
    if (c.textWidth(line) <= room) return {line};
    std::vector<std::string> lines;
    // The figures end with the noise estimate's " %, "; the verdict follows it.
    std::size_t verdictAt = std::string::npos;
    if (const std::size_t noise = line.find("noise = "); noise != std::string::npos)
        if (const std::size_t cut = line.find(" %, ", noise); cut != std::string::npos) verdictAt = cut + 4;
    if (verdictAt == std::string::npos) {
        wrapInto(lines, line, room, c);
    } else {
        wrapInto(lines, line.substr(0, verdictAt - 1), room, c);
        wrapInto(lines, line.substr(verdictAt), room, c);
    }
    return lines;
}

DiffFrame layOut(const SharedState& s, const Canvas& c, double axisMin, double axisMax)
{
    DiffFrame f;
    f.clientWidth = c.width();
    f.labelX = 3 + TitleMargin(c);
    const int labelW = c.textWidth("+000%") + 3;
    f.left = labelW + TitleMargin(c);
    f.labelH = c.textHeight("X") + 4;
    f.top = f.labelH;
    f.right = c.width() - labelW - 4;
    // Below the frequency labels: the axis title and the test's summary, on one line or more.
    const int summaryRows = std::max<int>(1, static_cast<int>(summaryLines(s.KKSummary.line, c).size()));
    f.bottom = c.height() - f.top - 4 - (1 + summaryRows) * (c.textHeight("X") + 2);
    f.lnF1 = std::log(s.FreqData[s.FitFirst]);
    const double lnSpan = std::log(s.FreqData[s.FitLast]) - f.lnF1;
    f.xScale = (f.right - f.left) / lnSpan;
    f.flatFrequency = s.FitFirst == s.FitLast || !(lnSpan != 0.0) || !std::isfinite(f.xScale);
    f.axisMin = axisMin;
    f.axisMax = axisMax;
    f.yScale = (f.bottom - f.top) / (axisMax - axisMin);
    return f;
}

int roundPixel(double v)
{
    return static_cast<int>(RoundHalfEven(v));
}

std::optional<int> pixelX(const DiffFrame& f, double freq)
{
    if (f.flatFrequency) return (f.left + f.right) / 2;
    const double x = (std::log(freq) - f.lnF1) * f.xScale;
    if (!std::isfinite(x)) return std::nullopt;
    return roundPixel(x) + f.left;
}

std::optional<int> pixelY(const DiffFrame& f, double residual)
{
    const double y = (f.axisMax - residual) * f.yScale;
    if (!std::isfinite(y)) return std::nullopt;
    return roundPixel(std::clamp(y, -FarOffPixels, FarOffPixels)) + f.top;
}

std::string percentLabel(double fraction)
{
    return FixText(4, 0, fraction * 100) + " %";
}

void drawLabels(const SharedState& s, Canvas& c, const DiffFrame& f)
{
    // Residuals of one sign make one limit zero; the zero line's own label stands for it, so that
    // "0 %" is not written twice, one on top of the other.
    if (f.axisMax != 0.0) c.text({f.labelX, f.top}, percentLabel(f.axisMax));
    c.text({f.labelX, roundPixel(f.axisMax * f.yScale) + f.top - f.labelH / 2}, "  0 %");
    if (f.axisMin != 0.0) c.text({f.labelX, f.bottom - f.labelH}, percentLabel(f.axisMin));
    const std::string first = ExpText(9, s.FreqData[s.FitFirst]) + " Hz";
    c.text({f.labelX, f.bottom + 3}, first);
    const std::string last = ExpText(9, s.FreqData[s.FitLast]) + " Hz";
    const int lastLeft = f.clientWidth - c.textWidth(last) - 8;
    c.text({lastLeft, f.bottom + 3}, last);
    // Each decade between the two end frequencies, where its label finds room beside them.
    if (!f.flatFrequency) {
        const PixelSpan keepClear[] = {{f.labelX, f.labelX + c.textWidth(first)},
                                       {lastLeft, lastLeft + c.textWidth(last)}};
        DrawLogAxisX(c, std::log10(s.FreqData[s.FitFirst]), std::log10(s.FreqData[s.FitLast]),
                     [&](double v) { return pixelX(f, std::pow(10.0, v)).value_or(f.left); }, f.bottom, false,
                     {std::begin(keepClear), std::end(keepClear)});
    }
}

// The titles in the margins, the legend above the plot at the right and the summary line of the
// test at the foot.
void drawTitlesAndLegend(const SharedState& s, Canvas& c, const DiffFrame& f)
{
    const int lineH = c.textHeight("X");
    DrawXTitle(c, f.left, f.right, f.bottom + lineH + 5, FrequencyTitle);
    DrawYTitle(c, 2, f.top, f.bottom, ResidualTitle);
    std::vector<LegendEntry> legend{{Red, Red, DotRadius, std::string(RealResidualName)},
                                    {Blue, Blue, DotRadius, std::string(ImagResidualName)}};
    for (std::size_t i = s.FitFirst; i <= s.FitLast; ++i) {
        if (s.Excluded[i] == 0) continue;
        legend.push_back({Grey, White, DotRadius, std::string(ExcludedName)});
        break;
    }
    DrawLegend(c, f.clientWidth - 8, 2, legend);
    int y = f.bottom + 2 * lineH + 7;
    for (const std::string& line : summaryLines(s.KKSummary.line, c)) {
        c.text({f.labelX, y}, line);
        y += lineH + 2;
    }
}

// A tick at every whole multiple of a power of ten inside the test range, 6 pixels long at the
// powers themselves. Only ticks up to the last frequency are drawn, so none stands beyond the axis.
void DrawFreqTicks(const SharedState& s, Canvas& c, const DiffFrame& f)
{
    if (f.flatFrequency) return;
    const double last = s.FreqData[s.FitLast];
    DigitDecade d = DigitAndDecade(s.FreqData[s.FitFirst]);
    double freq = d.m * d.dec;
    for (int n = 0; n < MaxTicks && freq <= last; ++n) {
        if (const auto px = pixelX(f, freq)) c.line({*px, f.bottom}, {*px, f.bottom - (d.m == 10 ? 6 : 4)}, Black);
        if (d.m == 10) {
            d.m = 0;
            d.dec = d.dec * 10;
        }
        d.m = d.m + 1;
        freq = d.m * d.dec;
    }
}

// Ticks from the lower limit upwards; the tick that falls on zero becomes a full-width zero line.
void DrawPercentTicks(Canvas& c, const DiffFrame& f)
{
    const double step = PercentTickStep(f.axisMin, f.axisMax);
    if (!(step > 0.0)) return;
    double v = f.axisMin;
    for (int n = 0; n < MaxTicks; ++n) {
        const int py = f.bottom - roundPixel((v - f.axisMin) * f.yScale);
        // The 1e-10 absorbs the error that the repeated additions collect.
        const int end = std::fabs(v) < 1e-10 ? f.right : f.left + 5;
        c.line({f.left, py}, {end, py}, Black);
        v = v + step;
        if (v > f.axisMax) break;
    }
}

// Excluded points are drawn as grey rings: they are shown but are no part of the test.
void drawDots(const SharedState& s, Canvas& c, const DiffFrame& f, const PointArray& residuals, Color color,
              std::vector<TDrawnPoint>& drawn)
{
    for (std::size_t i = s.FitFirst; i <= s.FitLast; ++i) {
        const auto px = pixelX(f, s.FreqData[i]);
        const auto py = pixelY(f, residuals[i]);
        if (!px || !py) continue;
        const bool excluded = s.Excluded[i] != 0;
        c.ellipse({*px - DotRadius, *py - DotRadius, *px + DotRadius, *py + DotRadius}, excluded ? Grey : color,
                  excluded ? White : color);
        drawn.push_back({static_cast<std::uint16_t>(i), *px, *py});
    }
}

}  // namespace

void DifferenceGraph::DrawDifferenceGraph(const SharedState& s, Canvas& c)
{
    c.fillRect({0, 0, c.width(), c.height()}, White);
    DrawnDots.clear();
    const ResidualExtremes e = ComputeRelativeResiduals(s, RelDiffRe, RelDiffIm);
    // Without a test range there is nothing to show but the white area.
    if (!(s.FitFirst >= 1 && s.FitFirst <= s.FitLast && s.FitLast <= MaxPoints)) return;
    const ResidualAxis axis = ResidualAxisLimits(e.min, e.max);
    DiffAxisMin = axis.min;
    DiffAxisMax = axis.max;
    const DiffFrame f = layOut(s, c, DiffAxisMin, DiffAxisMax);

    c.line({f.left, f.top}, {f.left, f.bottom}, Black);
    c.line({f.left, f.bottom}, {f.right, f.bottom}, Black);
    drawLabels(s, c, f);
    drawTitlesAndLegend(s, c, f);
    DrawFreqTicks(s, c, f);
    DrawPercentTicks(c, f);
    drawDots(s, c, f, RelDiffRe, Red, DrawnDots);
    drawDots(s, c, f, RelDiffIm, Blue, DrawnDots);
}

}  // namespace norvane
