// The batch report: one self-contained HTML page with the summary table, the series trend and
// the plots of every spectrum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/BatchOptions.h"
#include "cli/FileReport.h"
#include "cli/SeriesTable.h"

namespace norvane::cli {

/// The page for the reports of a batch in input order, with the test settings of `options`;
/// `series`, when not null, adds the series charts (before the table) and the series table (in
/// options.seriesOrder). The head states the date (`writtenAt`, seconds since 1970, or now), the
/// settings, the counts and last the command line (ShortCommandLine); a refused file is counted
/// as refused, not as a spectrum. The table gives each spectrum's reason for its verdict. Needs no network and no
/// scripts: styles are inline and the plots are inline SVG. Every text that comes from a file or from the command line
/// is escaped. Printed, no table row, no spectrum's plots and no chart is cut by a page break.
[[nodiscard]] std::string HtmlReportPage(const std::vector<FileReport>& reports, const std::vector<SeriesRow>* series,
                                         const BatchOptions& options, std::optional<std::int64_t> writtenAt = {});

/// The columns of the page's table of spectra; a refused file's reason spans all but the first two.
inline constexpr std::size_t SummaryColumns = 12;

struct ReportCounts {
    /// Spectra tested, and of those the ones that pass and fail.
    std::size_t spectra = 0;
    std::size_t pass = 0;
    std::size_t fail = 0;
    /// Files (or spectra of a file) refused: not counted as spectra.
    std::size_t refused = 0;
};
[[nodiscard]] ReportCounts CountReports(const std::vector<FileReport>& reports);

/// The plots the page shows for `spectra` tested spectra: --report-plots, or without it all up to
/// ReportPlotsAllUpTo spectra and those that fail beyond.
[[nodiscard]] ReportPlots EffectivePlots(const BatchOptions& options, std::size_t spectra);
/// Whether a spectrum gets its plots under `plots` (verdict fail for ReportPlots::failed).
[[nodiscard]] bool PlotsWanted(const FileReport& report, ReportPlots plots);
/// Whether the page has a section with the plots of `report`.
[[nodiscard]] bool HasPlotSection(const FileReport& report, ReportPlots plots);

/// Words joined by blanks, each that the shell would not take as it stands in single quotes.
[[nodiscard]] std::string ShellWords(const std::vector<std::string>& words);

/// The command line for the head of the page: ShellWords of it, with the input files after the
/// first `filesShown` left out and counted ("... and 1,990 more files").
[[nodiscard]] std::string ShortCommandLine(const BatchOptions& options, std::size_t filesShown = 10);
/// n with a comma between each group of three digits ("1,990").
[[nodiscard]] std::string GroupedCount(std::size_t n);

/// The test settings of the command line in one sentence, for the head of the page.
[[nodiscard]] std::string TestSettingsText(const BatchOptions& options);

/// The series part of the page before the table of spectra: how the change measure and the flags
/// are defined and four trend charts (change against the first and the previous spectrum,
/// chi-square, noise, R0 and the sum of the RC resistances) against the index, or against the
/// hours since the first spectrum when the order is by file time and every time is known.
[[nodiscard]] std::string SeriesCharts(const std::vector<SeriesRow>& rows, SeriesOrder order);
/// The series table, with the flagged spectra marked.
[[nodiscard]] std::string SeriesTableHtml(const std::vector<SeriesRow>& rows, const std::vector<FileReport>& reports);

/// The file's name, followed by ", spectrum K of N" for a file of several spectra.
[[nodiscard]] std::string SpectrumLabel(const FileReport& report);

/// A real for the page: `digits` significant digits, "–" for values that are not finite.
[[nodiscard]] std::string PageReal(double x, int digits = 4);

}  // namespace norvane::cli
