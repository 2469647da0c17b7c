// Axis titles, legends and the labels of logarithmic axes.
#include "graphics/PlotLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace norvane {

namespace {

constexpr int MinorTick = 4;
constexpr int MajorTick = 6;
// Space between two labels along a horizontal and along a vertical axis, and between a legend's
// symbol, its name and the next entry.
constexpr int LabelGapX = 6;
constexpr int LabelGapY = 1;
constexpr int SymbolGap = 4;
constexpr int EntryGap = 14;
// Far more ticks than an axis of 300 decades has; a guard against limits that are not numbers.
constexpr int MaxDecades = 400;

// Puts "⁻" first and then maps each decimal digit of the absolute value to its raised form, so -12
// gives "⁻¹²". The raised digits are table strings because they take several bytes each in UTF-8
// and cannot be computed from a single char.
std::string superscript(int n)
{
    static constexpr const char* Digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string out = n < 0 ? "⁻" : "";
    const std::string digits = std::to_string(std::abs(n));
    for (char d : digits) out += Digits[d - '0'];
    return out;
}

// One tick at mantissa · 10^exponent; value is exponent + log10(mantissa), so 2·10³ lies at about
// 3.301.
struct Tick {
    double value;  // log10 of the quantity
    int exponent;
    int mantissa;
};

// The ticks m * 10^n (m = 1..9) whose log10 lies within lo..hi, ascending.
std::vector<Tick> logTicks(double lo, double hi)
{
    std::vector<Tick> ticks;
    // The casts to int below need finite limits. Equal limits pass, and a tick lying on that one
    // value is still found.
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return ticks;
    // A rounding rest must not drop a tick that lies on a limit.
    const double slack = 1e-9 * std::max(1.0, hi - lo);
    // Whole decades are walked and the range test in the loop drops what lies outside. For
    // 0.5..1.2 the walk covers exponents -1 to 1 and keeps 4 to 9 (0.602 to 0.954) and 10 (1.0); 3
    // (0.477) and 20 (1.301) fall out.
    const int first = static_cast<int>(std::floor(lo + slack)) - 1;
    const int last = static_cast<int>(std::floor(hi + slack));
    for (int n = first; n <= last && n - first < MaxDecades; ++n) {
        for (int m = 1; m <= 9; ++m) {
            const double v = n + std::log10(static_cast<double>(m));
            if (v >= lo - slack && v <= hi + slack) ticks.push_back({v, n, m});
        }
    }
    return ticks;
}

// The ticks that carry labels: the powers of ten, and the multiples 2 and 5 where fewer than two
// powers lie on the axis.
std::vector<Tick> labelledTicks(const std::vector<Tick>& ticks)
{
    const auto decades = std::count_if(ticks.begin(), ticks.end(), [](const Tick& t) { return t.mantissa == 1; });
    std::vector<Tick> out;
    // The ascending order is kept; the axis functions rely on it when an earlier label takes
    // precedence over a later one.
    for (const Tick& t : ticks)
        if (t.mantissa == 1 || (decades < 2 && (t.mantissa == 2 || t.mantissa == 5))) out.push_back(t);
    return out;
}

// Spans conflict when fewer than gap pixels separate them, in whichever order they come. With a
// gap of 6, a span ending at 40 leaves room for one starting at 46 but not at 45.
bool overlaps(PixelSpan a, PixelSpan b, int gap)
{
    return a.from < b.to + gap && b.from < a.to + gap;
}

bool clear(PixelSpan span, const std::vector<PixelSpan>& taken, int gap)
{
    return std::none_of(taken.begin(), taken.end(), [&](PixelSpan other) { return overlaps(span, other, gap); });
}

// A line entry uses only the pen; its brush and radius have no effect.
void drawSymbol(Canvas& c, Point centre, const LegendEntry& e)
{
    if (e.line) {
        c.line({centre.x - LegendLineLength / 2, centre.y}, {centre.x + LegendLineLength / 2, centre.y}, e.pen);
        return;
    }
    c.ellipse({centre.x - e.radius, centre.y - e.radius, centre.x + e.radius, centre.y + e.radius}, e.pen, e.brush);
}

// The widest symbol of a legend sets the room each symbol takes.
int symbolWidth(const std::vector<LegendEntry>& entries)
{
    int widest = 0;
    for (const LegendEntry& e : entries) widest = std::max(widest, e.line ? LegendLineLength : 2 * e.radius);
    return widest;
}

}  // namespace

AxisTitles ComplexPlaneTitles(TRepresentation rep)
{
    // The impedance titles also serve any representation without a case of its own.
    switch (rep) {
    case TRepresentation::repAdmittance: return {"Y′ / S", "Y″ / S"};
    case TRepresentation::repCapacitance: return {"C′ / F", "−C″ / F"};
    case TRepresentation::repDielectric: return {"ε′", "−ε″"};
    case TRepresentation::repModulus: return {"M′", "M″"};
    default: return {"Z′ / Ω", "−Z″ / Ω"};
    }
}

int TitleMargin(const Canvas& c)
{
    return c.textHeight("X") + 4;
}

void DrawXTitle(Canvas& c, int left, int right, int top, std::string_view title)
{
    c.text({(left + right - c.textWidth(title)) / 2, top}, title);
}

void DrawYTitle(Canvas& c, int x, int top, int bottom, std::string_view title)
{
    // The text reads upwards, so it starts half its length below the middle: between 100 and 300,
    // a title 80 pixels long starts at 240 and ends at 160.
    c.verticalText({x, (top + bottom + c.textWidth(title)) / 2}, title);
}

int LegendWidth(const Canvas& c, const std::vector<LegendEntry>& entries)
{
    const int symbol = symbolWidth(entries);
    int width = 0;
    for (const LegendEntry& e : entries) width += symbol + SymbolGap + c.textWidth(e.name) + EntryGap;
    // The loop adds a gap after every entry, so the last one is taken off again; without entries
    // that would give a negative width.
    return entries.empty() ? 0 : width - EntryGap;
}

int DrawLegend(Canvas& c, int right, int top, const std::vector<LegendEntry>& entries)
{
    const int symbol = symbolWidth(entries);
    // The row starts where its full width still ends at right, so the advance of x below must add
    // up the same parts as LegendWidth. Two entries with 6-pixel symbols and 56-pixel names take
    // 66 + 14 + 66 = 146 pixels and begin at 354 for right = 500.
    const int begin = right - LegendWidth(c, entries);
    const int middle = top + c.textHeight("X") / 2;
    int x = begin;
    for (const LegendEntry& e : entries) {
        drawSymbol(c, {x + symbol / 2, middle}, e);
        c.text({x + symbol + SymbolGap, top}, e.name);
        x += symbol + SymbolGap + c.textWidth(e.name) + EntryGap;
    }
    return begin;
}

std::string DecadeLabel(int exponent, int mantissa)
{
    const std::string power = "10" + superscript(exponent);
    return mantissa > 1 ? std::to_string(mantissa) + "·" + power : power;
}

void DrawLogAxisX(Canvas& c, double lo, double hi, const LogPixel& px, int axisY, bool withTicks,
                  const std::vector<PixelSpan>& keepClear)
{
    const std::vector<Tick> ticks = logTicks(lo, hi);
    if (withTicks) {
        for (const Tick& t : ticks) {
            const int x = px(t.value);
            c.line({x, axisY}, {x, axisY - (t.mantissa == 1 ? MajorTick : MinorTick)}, Black);
        }
    }
    // The reserved spans count as labels already placed, so one test covers both.
    std::vector<PixelSpan> taken = keepClear;
    for (const Tick& t : labelledTicks(ticks)) {
        const std::string label = DecadeLabel(t.exponent, t.mantissa);
        const int w = c.textWidth(label);
        const int left = px(t.value) - w / 2;
        const PixelSpan span{left, left + w};
        // A skipped label leaves its tick standing and reserves no room, so the next one may fit.
        // With 28-pixel labels centred at 100, 130 and 160, the second (116..144) is too close to
        // the first (86..114), and the third (146..174) is drawn.
        if (!clear(span, taken, LabelGapX)) continue;
        c.text({left, axisY + 3}, label);
        taken.push_back(span);
    }
}

// All ticks are drawn first, whether or not their labels find room; dir is a factor of the tick
// length, so it must be 1 or -1.
void DrawLogAxisY(Canvas& c, double lo, double hi, const LogPixel& py, int axisX, int dir)
{
    const std::vector<Tick> ticks = logTicks(lo, hi);
    for (const Tick& t : ticks) {
        const int y = py(t.value);
        c.line({axisX, y}, {axisX + dir * (t.mantissa == 1 ? MajorTick : MinorTick), y}, Black);
    }
    const int h = c.textHeight("X");
    std::vector<PixelSpan> taken;
    for (const Tick& t : labelledTicks(ticks)) {
        const std::string label = DecadeLabel(t.exponent, t.mantissa);
        const int top = py(t.value) - h / 2;
        // Labels compete by height here, since they stand above one another; their widths only
        // matter for the column.
        const PixelSpan span{top, top + h};
        if (!clear(span, taken, LabelGapY)) continue;
        // Left of the axis the label's own width is subtracted, so labels of different length end
        // in the same column, 3 pixels short of the axis.
        const int left = dir > 0 ? axisX - (c.textWidth(label) + 3) : axisX + 4;
        c.text({left, top}, label);
        taken.push_back(span);
    }
}

}  // namespace norvane
