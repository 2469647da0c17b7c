// The batch report: one self-contained HTML page with the summary table, the series trend and
// the plots of every spectrum.
#pragma once

#include <string>
#include <vector>

#include "cli/BatchOptions.h"
#include "cli/FileReport.h"
#include "cli/SeriesTable.h"

namespace norvane::cli {

/// The page for the reports of a batch in input order, with the test settings of `options`;
/// `series`, when not null, adds the series section (in options.seriesOrder). Needs no network
/// and no scripts: styles are inline and the plots are inline SVG. Every text that comes from a
/// file or from the command line is escaped.
[[nodiscard]] std::string HtmlReportPage(const std::vector<FileReport>& reports, const std::vector<SeriesRow>* series,
                                         const BatchOptions& options);

/// The test settings of the command line in one sentence, for the head of the page.
[[nodiscard]] std::string TestSettingsText(const BatchOptions& options);

/// The series section of the page: how the change measure is defined, three trend charts
/// (change against the first and the previous spectrum, chi-square, R0 and the sum of the RC
/// resistances) against the index, or against the hours since the first spectrum when the order
/// is by file time and every time is known, and the table with the flagged spectra marked.
[[nodiscard]] std::string SeriesSection(const std::vector<SeriesRow>& rows, const std::vector<FileReport>& reports,
                                        SeriesOrder order);

/// The file's name, followed by ", spectrum K of N" for a file of several spectra.
[[nodiscard]] std::string SpectrumLabel(const FileReport& report);

/// A real for the page: `digits` significant digits, "–" for values that are not finite.
[[nodiscard]] std::string PageReal(double x, int digits = 4);

}  // namespace norvane::cli
