// Writing the report page: summary table, series section and one section per spectrum.
#include "cli/HtmlReport.h"

#include <cmath>
#include <cstdio>

#include "cli/SpectrumDetail.h"
#include "core/Version.h"
#include "graphics/SeriesChart.h"
#include "graphics/SvgCanvas.h"
#include "statistics/SummaryText.h"
#include "util/Utf8Text.h"

namespace norvane::cli {

namespace {

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#111}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #bbb;padding:2px 6px;text-align:right;font-size:90%}"
    "th{background:#eef2f7;text-align:center}td.name{text-align:left;max-width:28em;overflow-wrap:anywhere}"
    "tr.refused td{background:#fdecea}td.fail{color:#b00020;font-weight:bold}td.pass{color:#1b6e20}tr.flagged td{background:#fff3cd}"
    ".plots{display:flex;flex-wrap:wrap;gap:12px;align-items:flex-start}"
    ".plots svg{border:1px solid #ccc}section.spectrum{margin-top:1.5em;border-top:1px solid #ddd}"
    "p.note{color:#555;font-size:90%}pre.description{background:#f6f6f6;padding:4px 8px;margin:4px 0}";

std::string cell(const std::string& text, bool name = false)
{
    return std::string(name ? "<td class=\"name\">" : "<td>") + text + "</td>";
}

// A message for one line: its "\r" line breaks read as blanks.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return EscapeMarkup(text);
}

std::string anchor(std::size_t i)
{
    std::string id = std::to_string(i + 1);
    id.insert(id.begin(), 's');
    return id;
}

std::string fileLink(const FileReport& r, std::size_t i)
{
    return "<a href=\"#" + anchor(i) + "\">" + EscapeMarkup(SpectrumLabel(r)) + "</a>";
}

std::string verdictCell(TVerdict verdict)
{
    const std::string name(VerdictNames[static_cast<std::size_t>(verdict)]);
    return "<td class=\"" + (name.empty() ? std::string("none") : name) + "\">" + name + "</td>";
}

std::string summaryRow(const FileReport& r, std::size_t i)
{
    std::string row = std::string(r.ok ? "<tr>" : "<tr class=\"refused\">") + cell(std::to_string(i + 1)) +
                      cell(r.ok ? fileLink(r, i) : EscapeMarkup(SpectrumLabel(r)), true) + cell(EscapeMarkup(r.format));
    if (!r.ok) return row + "<td colspan=\"9\" class=\"name\">refused: " + oneLine(r.error) + "</td></tr>\n";
    const std::string range =
        r.detail ? PageReal(r.detail->fLow) + " – " + PageReal(r.detail->fHigh) : std::string("–");
    return row + cell(std::to_string(r.points)) + cell(range) + cell(std::to_string(r.numTau)) +
           cell(PageReal(r.chiSq)) + cell(PageReal(r.summary.noisePct, 3)) + verdictCell(r.summary.verdict) +
           cell(PageReal(r.maxAbsRelRe, 3)) + cell(PageReal(r.maxAbsRelIm, 3)) + "</tr>\n";
}

std::string summaryTable(const std::vector<FileReport>& reports)
{
    std::string html = "<table class=\"summary\"><thead><tr><th>#</th><th>File</th><th>Format</th><th>Points</th>"
                       "<th>Range (Hz)</th><th>Time constants</th><th>Chi-square</th><th>Noise (%)</th>"
                       "<th>Verdict</th><th>Largest |residual| Z′ (%)</th><th>Largest |residual| Z″ (%)</th>"
                       "</tr></thead><tbody>\n";
    for (std::size_t i = 0; i < reports.size(); ++i) html += summaryRow(reports[i], i);
    return html + "</tbody></table>\n";
}

std::string spectrumSection(const FileReport& r, std::size_t i)
{
    if (!r.ok || !r.detail) return {};
    std::string html = "<section class=\"spectrum\" id=\"" + anchor(i) + "\"><h3>" + std::to_string(i + 1) + ". " +
                       EscapeMarkup(SpectrumLabel(r)) + "</h3>\n";
    if (!r.detail->description.empty()) {
        html += "<pre class=\"description\">";
        for (const std::string& line : r.detail->description) html += EscapeMarkup(line) + "\n";
        html += "</pre>\n";
    }
    for (const std::string& warning : r.warnings) html += "<p class=\"note\">warning: " + oneLine(warning) + "</p>\n";
    html += "<p class=\"note\">Chi-square " + PageReal(r.chiSq) + ", noise " + PageReal(r.summary.noisePct, 3) +
            " %, verdict " + EscapeMarkup(VerdictLine(r.summary)) + " at " + std::to_string(r.summary.verdictTau) +
            " time constants, points " + std::to_string(r.fitFirst) + " to " +
            std::to_string(r.fitLast) + " of " + std::to_string(r.points) + ", " + std::to_string(r.numTau) +
            " time constants.</p>\n<div class=\"plots\">" + r.detail->complexSvg + r.detail->residualSvg +
            "</div></section>\n";
    return html;
}

}  // namespace

std::string SpectrumLabel(const FileReport& r)
{
    if (r.spectrumCount <= 1) return r.file;
    return r.file + ", spectrum " + std::to_string(r.spectrum) + " of " + std::to_string(r.spectrumCount);
}

std::string PageReal(double x, int digits)
{
    if (!std::isfinite(x)) return "–";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
    return buffer;
}

std::string TestSettingsText(const BatchOptions& o)
{
    const bool admittance = o.mode == TTransformMode::tmAdmittance;
    std::string text = "Test " + std::string(TestKindNames[static_cast<std::size_t>(o.test)]) + ", " +
                       (admittance ? "admittance" : "impedance") + " model, " +
                       PageReal(o.tauPerDecade.value_or(DefTauPerDecade)) + " time constants per decade, ";
    if (o.automatic) text += "their number chosen for each spectrum (mu limit " + PageReal(o.muCrit) + ")";
    else if (o.numTau) text += std::to_string(*o.numTau) + " time constants at most";
    else text += "their number set by the data";
    text += std::string(", capacitance term ") + (o.addCapacitance ? "on" : "off") + ", inductance term " +
            (o.addInductance ? "on" : "off") + ", frequencies ";
    if (!o.fmin && !o.fmax) return text + "all.";
    return text + "from " + (o.fmin ? PageReal(*o.fmin) : std::string("the lowest")) + " to " +
           (o.fmax ? PageReal(*o.fmax) : std::string("the highest")) + " Hz.";
}

std::string HtmlReportPage(const std::vector<FileReport>& reports, const std::vector<SeriesRow>* series,
                           const BatchOptions& options)
{
    std::size_t tested = 0;
    for (const FileReport& r : reports) tested += r.ok ? 1 : 0;
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<title>Kramers-Kronig batch report</title><style>" +
                       std::string(kStyle) + "</style></head><body>\n<h1>Kramers-Kronig batch report</h1>\n";
    html += "<p>" + std::to_string(reports.size()) + " spectra, " + std::to_string(tested) + " tested, " +
            std::to_string(reports.size() - tested) + " refused. Written by norvane-kk " +
            EscapeMarkup(VersionNumber()) + ".</p>\n<p class=\"note\">" + TestSettingsText(options) + "</p>\n";
    html += summaryTable(reports);
    if (series) html += SeriesSection(*series, reports, options.seriesOrder);
    html += "<h2>Spectra</h2>\n";
    for (std::size_t i = 0; i < reports.size(); ++i) html += spectrumSection(reports[i], i);
    return html + "</body></html>\n";
}

}  // namespace norvane::cli
