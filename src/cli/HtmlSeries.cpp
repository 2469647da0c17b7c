// The series section of the report page: trend charts and the series table.
#include <cmath>
#include <limits>

#include "cli/HtmlReport.h"
#include "graphics/SeriesChart.h"
#include "graphics/SvgCanvas.h"
#include "util/Utf8Text.h"

namespace norvane::cli {

namespace {

// Builds the series part of the page: SeriesCharts gives the intro and four charts that stand
// before the table of spectra, SeriesTableHtml the table that follows it. Both walk the same rows
// in the order received and neither sorts nor flags anything; flags and changes arrive ready in
// each SeriesRow. The row position numbers the table and, when the charts run by index, the x
// axis, so a point and its table row share a number. The size constants apply to all four charts.
constexpr int kChartWidth = 620;
constexpr int kChartHeight = 260;
constexpr Color kFirstColor{31, 90, 170};
constexpr Color kPreviousColor{230, 130, 20};
constexpr Color kR0Color{40, 150, 60};
constexpr Color kSumColor{140, 60, 160};

// One row without a time is enough to fall back to the index, since that point would have no place
// on a time axis.
bool byTime(const std::vector<SeriesRow>& rows, SeriesOrder order)
{
    if (order != SeriesOrder::mtime || rows.empty()) return false;
    for (const SeriesRow& row : rows)
        if (!row.time) return false;
    return true;
}

// With `hours` every row must have a time, which byTime has checked. The first row is the zero
// point: a time 5400 seconds later lands at 1.5. Otherwise the positions are 1, 2, 3 and so on.
std::vector<double> xValues(const std::vector<SeriesRow>& rows, bool hours)
{
    std::vector<double> x;
    for (std::size_t i = 0; i < rows.size(); ++i)
        x.push_back(hours ? static_cast<double>(*rows[i].time - *rows.front().time) / 3600.0 : double(i + 1));
    return x;
}

// `field` is a pointer to a member of SeriesRow. Rows are never skipped, not even untested ones,
// so each column has the length of the x values and the marks.
template <typename Field>
std::vector<double> column(const std::vector<SeriesRow>& rows, Field field)
{
    std::vector<double> values;
    for (const SeriesRow& row : rows) values.push_back(row.*field);
    return values;
}

// Each chart gets a canvas of its own, and its title also goes to svg().
std::string chart(const std::vector<double>& x, const std::vector<ChartLine>& lines, const std::vector<bool>& marked,
                  const ChartSpec& spec)
{
    SvgCanvas canvas(kChartWidth, kChartHeight);
    DrawSeriesChart(canvas, x, lines, marked, spec);
    return canvas.svg(spec.title);
}

// Positions and marks are computed once and shared by the four charts, so a flagged spectrum is
// marked at the same x in each.
std::string charts(const std::vector<SeriesRow>& rows, SeriesOrder order)
{
    const bool hours = byTime(rows, order);
    const std::vector<double> x = xValues(rows, hours);
    std::vector<bool> marked;
    for (const SeriesRow& row : rows) marked.push_back(row.flagged);
    // One spec serves all charts and is changed between them, so a setting stays in force until it
    // is set again.
    ChartSpec spec{"", hours ? "hours since the first spectrum" : "spectrum", false, !hours};
    spec.title = "Relative change (%)";
    std::string html = chart(x,
                             {{column(rows, &SeriesRow::changeFirstPct), kFirstColor, "against the first"},
                              {column(rows, &SeriesRow::changePreviousPct), kPreviousColor, "against the previous"}},
                             marked, spec);
    spec.title = "Chi-square";
    spec.logY = true;
    html += chart(x, {{column(rows, &SeriesRow::chiSq), kFirstColor, "chi-square"}}, marked, spec);
    spec.title = "Noise estimate (% of |Z|)";
    // Switches the logarithmic y axis of the chi-square chart off again; without this the noise
    // chart would inherit it.
    spec.logY = false;
    html += chart(x, {{column(rows, &SeriesRow::noisePct), kPreviousColor, "noise"}}, marked, spec);
    spec.title = "Resistances (ohm)";
    spec.logY = false;
    html += chart(x,
                  {{column(rows, &SeriesRow::r0), kR0Color, "R0"},
                   {column(rows, &SeriesRow::sumRc), kSumColor, "sum of RC resistances"}},
                  marked, spec);
    return "<div class=\"plots\">" + html + "</div>\n";
}

// Writes number, name and file time for every row, then eight more cells for a tested spectrum or
// one cell spanning eight for a refused one; both add up to the 11 headings of SeriesTableHtml.
std::string seriesRow(const SeriesRow& row, std::size_t i, const FileReport& r)
{
    // The flag is tested first, so a flagged row is coloured as flagged whatever `tested` says.
    std::string html = row.flagged ? "<tr class=\"flagged\">" : (row.tested ? "<tr>" : "<tr class=\"refused\">");
    const auto td = [](const std::string& text) { return "<td>" + text + "</td>"; };
    html += td(std::to_string(i + 1)) + "<td class=\"name\">" + EscapeMarkup(PrintableName(SpectrumLabel(r))) +
        "</td>" + td(row.time ? IsoTime(*row.time) : std::string("–"));
    if (!row.tested) return html + "<td colspan=\"8\" class=\"name\">refused</td></tr>\n";
    return html + td(PageReal(row.chiSq)) + td(PageReal(row.noisePct, 3)) +
        td(std::string(VerdictNames[static_cast<std::size_t>(row.verdict)])) + td(PageReal(row.r0)) +
        td(PageReal(row.sumRc)) + td(PageReal(row.changeFirstPct, 3)) + td(PageReal(row.changePreviousPct, 3)) +
        td(std::string(SeriesFlagName(row.flag))) + "</tr>\n";
}

}  // namespace

// Counts the flagged rows for the intro line and puts the explanation before the charts.
std::string SeriesCharts(const std::vector<SeriesRow>& rows, SeriesOrder order)
{
    std::size_t flagged = 0;
    for (const SeriesRow& row : rows) flagged += row.flagged ? 1 : 0;
    std::string html = "<h2>Series</h2>\n<p>" + std::to_string(rows.size()) + " spectra in " +
        (order == SeriesOrder::mtime ? "order of file time" : "the order given") + "; " + std::to_string(flagged) +
        " flagged.</p>\n";
    // This text restates rules that are not computed here. When the limits for step or drift
    // change, or the way the change is measured, the wording must be changed with them.
    html += "<p class=\"note\">The change of a spectrum against another is the relative RMS difference of the "
            "impedance, sqrt(Σ|Z − Z<sub>ref</sub>|² / Σ|Z<sub>ref</sub>|²), at the frequencies of the spectrum "
            "within the reference's range (the reference interpolated linearly in log f). A spectrum is flagged "
            "<b>step</b> when its change against the previous one stands out from the other steps (above the median "
            "plus five scaled median absolute deviations, and above three times the median), whatever its own "
            "verdict. The steps cut the series into stretches; in a stretch of five spectra or more, a straight line "
            "is fitted to each spectrum's change against the stretch's first one. When that line rises over the "
            "stretch by more than three typical steps (the median change against the previous spectrum), the "
            "spectra whose change against the stretch's first one exceeds three typical steps are flagged "
            "<b>drift</b>. R0 and the RC resistances come from the impedance-mode fit.</p>\n";
    return html + charts(rows, order);
}

// The headings must match the cells of seriesRow in number and order.
std::string SeriesTableHtml(const std::vector<SeriesRow>& rows, const std::vector<FileReport>& reports)
{
    std::string html = "<h2>Series table</h2>\n<table class=\"series\"><thead><tr><th>#</th><th>File</th><th>File time "
                       "(UTC)</th><th>Chi-square</th>"
                       "<th>Noise (%)</th><th>Verdict</th><th>R0 (Ω)</th><th>Σ R<sub>RC</sub> (Ω)</th><th>Change "
                       "against first (%)</th>"
                       "<th>Change against previous (%)</th><th>Flag</th></tr></thead><tbody>\n";
    // row.report is an index into `reports` and must be within it. The number shown is the
    // position in the series, which can differ from the one in the table of spectra when the
    // series has another order.
    for (std::size_t i = 0; i < rows.size(); ++i) html += seriesRow(rows[i], i, reports[rows[i].report]);
    return html + "</tbody></table>\n";
}

}  // namespace norvane::cli
