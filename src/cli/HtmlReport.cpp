// Writing the report page: summary table, series section and one section per spectrum.
#include "cli/HtmlReport.h"

#include <chrono>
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

// Builds one HTML page as a string from the finished reports of a batch, with styles and plots
// inline. HtmlReportPage drives the work: it counts the reports, settles which plots to draw, then
// appends the head table, the optional series parts, the table of spectra and the plot sections.
// HasPlotSection decides both whether a row becomes a link and whether its section is written, so
// the two must keep using it with the same plots value. The position of a report in the input
// vector is its number and its link target throughout. The small helpers return markup, and those
// that take ready markup leave escaping to their callers.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#111}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #bbb;padding:2px 6px;text-align:right;font-size:90%}"
    "th{background:#eef2f7;text-align:center}td.name{text-align:left;max-width:28em;overflow-wrap:anywhere}"
    "table.head th{text-align:left}table.head td{text-align:left;overflow-wrap:anywhere;max-width:60em}"
    "tr.refused td{background:#fdecea}td.fail{color:#b00020;font-weight:bold}td.pass{color:#1b6e20}tr.flagged "
    "td{background:#fff3cd}"
    ".plots{display:flex;flex-wrap:wrap;gap:12px;align-items:flex-start}"
    ".plots svg{border:1px solid #ccc}section.spectrum{margin-top:1.5em;border-top:1px solid #ddd}"
    "p.note{color:#555;font-size:90%}pre.description{background:#f6f6f6;padding:4px 8px;margin:4px "
    "0;white-space:pre-wrap}"
    // On paper: a table row, a spectrum's section and a chart are never cut by a page break; the
    // plots of a spectrum stand side by side at half the width each, so that two or three
    // spectra share a page; the colours are printed as on the screen.
    "@media print{@page{size:A4;margin:12mm}"
    "body{margin:0;font-size:9pt;-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "h1{font-size:14pt;margin:0 0 4pt}h2{font-size:12pt;margin:8pt 0 4pt;break-after:avoid}"
    "h3{font-size:10pt;margin:4pt 0 2pt;break-after:avoid}p{margin:2pt 0}table{margin:4pt 0}"
    "th,td{font-size:8pt;padding:1px 3px}thead{display:table-header-group}"
    "tr,section.spectrum,.plots svg{break-inside:avoid;page-break-inside:avoid}"
    "section.spectrum{margin-top:6pt;padding-top:2pt}"
    ".plots{gap:1%;flex-wrap:wrap}.plots svg{width:49%;height:auto}"
    "pre.description{font-size:7.5pt;padding:1px 4px}td.name{max-width:none}}";

// Puts the text into the cell as it stands, because some callers pass markup such as a link; text
// from a file must be escaped before it gets here. With name set, the cell gets the left-aligned,
// wrapping style of td.name.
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

// The id shared by a row's link and its section, counted from 1 like the number shown: index 0
// gives "s1". Both sides must call this with the same index or the link leads nowhere.
std::string anchor(std::size_t i)
{
    std::string id = std::to_string(i + 1);
    id.insert(id.begin(), 's');
    return id;
}

// The label goes in unchanged, so it must already be escaped; summaryRow does that before the
// call.
std::string fileLink(const std::string& label, std::size_t i)
{
    return "<a href=\"#" + anchor(i) + "\">" + label + "</a>";
}

// The verdict's value is the index into VerdictNames, so the enum and that array must keep the
// same order. The name also serves as the CSS class, which is how the td.pass and td.fail rules of
// kStyle take effect; an empty name gives an empty cell of class "none".
std::string verdictCell(TVerdict verdict)
{
    const std::string name(VerdictNames[static_cast<std::size_t>(verdict)]);
    return "<td class=\"" + (name.empty() ? std::string("none") : name) + "\">" + name + "</td>";
}

std::string summaryRow(const FileReport& r, std::size_t i, bool withSection)
{
    // PrintableName makes control characters visible first, then EscapeMarkup makes the result fit
    // for HTML. The label is used below both as plain cell text and inside a link.
    const std::string label = EscapeMarkup(PrintableName(SpectrumLabel(r)));
    std::string row = std::string(r.ok ? "<tr>" : "<tr class=\"refused\">") + cell(std::to_string(i + 1)) +
        cell(r.ok && withSection ? fileLink(label, i) : label, true);
    // A refused file was not read as any format: its reason spans every column after the name.
    if (!r.ok)
        return row + "<td colspan=\"" + std::to_string(SummaryColumns - 2) +
            "\" class=\"name\">refused: " + oneLine(r.error) + "</td></tr>\n";
    row += cell(EscapeMarkup(r.format));
    // The frequency range lives in the detail, which can be null even for a tested file; a dash
    // then stands in for it.
    const std::string range =
        r.detail ? PageReal(r.detail->fLow) + " – " + PageReal(r.detail->fHigh) : std::string("–");
    return row + cell(std::to_string(r.points)) + cell(range) + cell(std::to_string(r.numTau)) +
        cell(PageReal(r.chiSq)) + cell(PageReal(r.summary.noisePct, 3)) + verdictCell(r.summary.verdict) +
        cell(PageReal(r.maxAbsRelRe, 3)) + cell(PageReal(r.maxAbsRelIm, 3)) + "</tr>\n";
}

constexpr std::string_view kSummaryHeadings[SummaryColumns] = {"#",
                                                               "File",
                                                               "Format",
                                                               "Points",
                                                               "Range (Hz)",
                                                               "Time constants",
                                                               "Chi-square",
                                                               "Noise (%)",
                                                               "Verdict",
                                                               "Largest |residual| Z′ (%)",
                                                               "Largest |residual| Z″ (%)"};

// Refused reports keep their row and their number, so the index passed on is the position in the
// input and not a count of tested spectra.
std::string summaryTable(const std::vector<FileReport>& reports, ReportPlots plots)
{
    std::string html = "<h2>Spectra</h2>\n<table class=\"summary\"><thead><tr>";
    for (std::string_view heading : kSummaryHeadings) html += "<th>" + std::string(heading) + "</th>";
    html += "</tr></thead><tbody>\n";
    for (std::size_t i = 0; i < reports.size(); ++i)
        html += summaryRow(reports[i], i, HasPlotSection(reports[i], plots));
    return html + "</tbody></table>\n";
}

std::string spectrumSection(const FileReport& r, std::size_t i, ReportPlots plots)
{
    // This check also guarantees that r.detail is not null, which the code below relies on when it
    // dereferences it.
    if (!HasPlotSection(r, plots)) return {};
    std::string html = "<section class=\"spectrum\" id=\"" + anchor(i) + "\"><h3>" + std::to_string(i + 1) + ". " +
        EscapeMarkup(PrintableName(SpectrumLabel(r))) + "</h3>\n";
    if (!r.detail->description.empty()) {
        html += "<pre class=\"description\">";
        for (const std::string& line : r.detail->description) html += EscapeMarkup(line) + "\n";
        html += "</pre>\n";
    }
    for (const std::string& warning : r.warnings) html += "<p class=\"note\">warning: " + oneLine(warning) + "</p>\n";
    // The two SVG texts at the end are inserted as markup, without escaping, so that the browser
    // draws them.
    html += "<p class=\"note\">Chi-square " + PageReal(r.chiSq) + ", noise " + PageReal(r.summary.noisePct, 3) +
        " %, verdict " + EscapeMarkup(VerdictLine(r.summary)) + " at " + std::to_string(r.summary.verdictTau) +
        " time constants, points " + std::to_string(r.fitFirst) + " to " + std::to_string(r.fitLast) + " of " +
        std::to_string(r.points) + ", " + std::to_string(r.numTau) + " time constants.</p>\n<div class=\"plots\">" +
        r.detail->complexSvg + r.detail->residualSvg + "</div></section>\n";
    return html;
}

}  // namespace

// Returns the raw file name, without escaping; callers that write it into the page apply
// PrintableName and EscapeMarkup themselves.
std::string SpectrumLabel(const FileReport& r)
{
    if (r.spectrumCount <= 1) return r.file;
    return r.file + ", spectrum " + std::to_string(r.spectrum) + " of " + std::to_string(r.spectrumCount);
}

std::string PageReal(double x, int digits)
{
    if (!std::isfinite(x)) return "–";
    char buffer[40];
    // The g format drops trailing zeros and turns to an exponent for large or small values: with 4
    // digits, 0.5 stays "0.5" and 123456 becomes "1.235e+05".
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
    return buffer;
}

std::string TestSettingsText(const BatchOptions& o)
{
    const bool admittance = o.mode == engine::Model::admittance;
    std::string text = "Test " + std::string(engine::TestKindNames[static_cast<std::size_t>(o.test)]) + ", " +
        (admittance ? "admittance" : "impedance") + " model, " +
        PageReal(o.tauPerDecade.value_or(engine::DefaultTauPerDecade)) + " time constants per decade, ";
    // The automatic choice takes precedence: a numTau that is also set is not mentioned.
    if (o.automatic)
        text += "their number chosen for each spectrum (mu limit " + PageReal(o.muCrit) + ")";
    else if (o.numTau)
        text += std::to_string(*o.numTau) + " time constants at most";
    else
        text += "their number set by the data";
    text += std::string(", capacitance term ") + (o.addCapacitance ? "on" : "off") + ", inductance term " +
        (o.addInductance ? "on" : "off") + ", frequencies ";
    // The limits are optional values, so a limit of 0 still counts as given. With only fmax at
    // 1000 the text ends "from the lowest to 1000 Hz."
    if (!o.fmin && !o.fmax) return text + "all.";
    return text + "from " + (o.fmin ? PageReal(*o.fmin) : std::string("the lowest")) + " to " +
        (o.fmax ? PageReal(*o.fmax) : std::string("the highest")) + " Hz.";
}

// A tested spectrum without a verdict is not a failed one, so it gets no plots under
// ReportPlots::failed.
bool PlotsWanted(const FileReport& r, ReportPlots plots)
{
    return plots == ReportPlots::all || (plots == ReportPlots::failed && r.summary.verdict == TVerdict::vdFail);
}

bool HasPlotSection(const FileReport& r, ReportPlots plots)
{
    return r.ok && r.detail && PlotsWanted(r, plots);
}

// Pass and fail are counted only for reports already counted in spectra, so spectra - pass - fail
// cannot wrap below zero where HtmlReportPage computes it.
ReportCounts CountReports(const std::vector<FileReport>& reports)
{
    ReportCounts counts;
    for (const FileReport& r : reports) {
        if (!r.ok) {
            ++counts.refused;
            continue;
        }
        ++counts.spectra;
        if (r.summary.verdict == TVerdict::vdPass) ++counts.pass;
        if (r.summary.verdict == TVerdict::vdFail) ++counts.fail;
    }
    return counts;
}

// An explicit choice wins whatever the size of the batch. Otherwise the limit is inclusive:
// exactly ReportPlotsAllUpTo spectra still get all their plots, one more switches to the failed
// ones.
ReportPlots EffectivePlots(const BatchOptions& options, std::size_t spectra)
{
    if (options.reportPlots) return *options.reportPlots;
    return spectra > ReportPlotsAllUpTo ? ReportPlots::failed : ReportPlots::all;
}

std::string ShellWords(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        // An empty word must be quoted too, as '' in the line, or the argument would vanish from
        // the command.
        const bool plain = !word.empty() &&
            word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   "0123456789-_./=,:+@%") == std::string::npos;
        if (plain) {
            line += word;
            continue;
        }
        line += '\'';
        // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
        // quote added and the quoting opened again: it's becomes 'it'\''s'.
        for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

namespace {

std::string plotsText(ReportPlots plots, const BatchOptions& options, const ReportCounts& counts)
{
    switch (plots) {
    case ReportPlots::none: return "none (--report-plots none)";
    case ReportPlots::all: return "every spectrum";
    case ReportPlots::failed:
        // The same plots value has two causes, the user's option or the size of the batch, and the
        // page names the one that applies.
        if (options.reportPlots)
            return "only the " + std::to_string(counts.fail) + " spectra that fail (--report-plots failed)";
        return "only the " + std::to_string(counts.fail) + " spectra that fail: the page holds more than " +
            std::to_string(ReportPlotsAllUpTo) + " spectra (--report-plots all draws every one)";
    }
    return {};
}

// The second argument is ready markup; HtmlReportPage escapes the command line and the settings
// before passing them.
std::string headRow(std::string_view heading, const std::string& html)
{
    return "<tr><th>" + std::string(heading) + "</th><td>" + html + "</td></tr>\n";
}

}  // namespace

std::string HtmlReportPage(const std::vector<FileReport>& reports, const std::vector<SeriesRow>* series,
                           const BatchOptions& options, std::optional<std::int64_t> writtenAt)
{
    const ReportCounts counts = CountReports(reports);
    // Refused reports are left out of this count, so they do not push a batch over the limit for
    // drawing all plots.
    const ReportPlots plots = EffectivePlots(options, counts.spectra);
    // A given time makes the date independent of the clock. Presence is tested, not the value, so
    // 0 is a valid time.
    const std::int64_t now = writtenAt
        ? *writtenAt
        : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<title>Kramers-Kronig batch report</title><style>" +
        std::string(kStyle) + "</style></head><body>\n<h1>Kramers-Kronig batch report</h1>\n";
    std::string countText = std::to_string(counts.spectra) + " spectra tested: " + std::to_string(counts.pass) +
        " pass, " + std::to_string(counts.fail) + " fail";
    if (const std::size_t other = counts.spectra - counts.pass - counts.fail; other > 0)
        countText += ", " + std::to_string(other) + " without a verdict";
    countText += "; " + std::to_string(counts.refused) + " refused (files or spectra that could not be tested)";
    html += "<table class=\"head\"><tbody>\n" + headRow("Date", IsoTime(now)) +
        headRow("Command", EscapeMarkup(PrintableName(ShellWords(options.commandLine)))) +
        headRow("Settings", EscapeMarkup(TestSettingsText(options))) + headRow("Counts", countText) +
        headRow("Plots", EscapeMarkup(plotsText(plots, options, counts))) +
        headRow("Program", "norvane-kk " + EscapeMarkup(VersionNumber())) + "</tbody></table>\n";
    if (series) html += SeriesCharts(*series, options.seriesOrder);
    html += summaryTable(reports, plots);
    if (series) html += SeriesTableHtml(*series, reports);
    // The heading waits for the first report that has a section, so a page without plots gets no
    // empty "Plots" part. Reports without a section add nothing but still use up their number: if
    // the second of three was refused, the sections are numbered 1 and 3.
    bool heading = false;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (!heading && HasPlotSection(reports[i], plots)) {
            html += "<h2>Plots</h2>\n";
            heading = true;
        }
        html += spectrumSection(reports[i], i, plots);
    }
    return html + "</body></html>\n";
}

}  // namespace norvane::cli
