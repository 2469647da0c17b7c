// The series of a batch run with --series: the spectra in series order with their figures and
// their change against the first and the previous tested spectrum, and its CSV form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/BatchOptions.h"
#include "cli/FileReport.h"
#include "core/KKTestSummary.h"
#include "engine/SeriesAnalysis.h"

namespace norvane::cli {

/// One spectrum of the series as the engine's series analysis gives it (its own test's figures,
/// the changes and the flag), with where it stands in the batch.
struct SeriesRow : engine::SeriesEntry {
    /// Index of the spectrum's report in the batch (input order).
    std::size_t report = 0;
    /// File time in seconds since 1970 (UTC), when known.
    std::optional<std::int64_t> time;
    /// Whether the spectrum passes its own test (verdict pass).
    bool passes = false;
    /// A step or a drift was flagged.
    bool flagged = false;
};

/// The modification time of each report's file, in seconds since 1970; empty where it cannot be
/// read.
[[nodiscard]] std::vector<std::optional<std::int64_t>> FileTimes(const std::vector<FileReport>& reports);

/// The series in the given order or by file time (stable: equal or unknown times keep the input
/// order, unknown after known). Reports without detail count as refused.
[[nodiscard]] std::vector<SeriesRow> BuildSeries(const std::vector<FileReport>& reports,
                                                 const std::vector<std::optional<std::int64_t>>& times,
                                                 SeriesOrder order);

/// The name of a flag in the CSV and on the page: "", "step" or "drift".
[[nodiscard]] std::string_view SeriesFlagName(engine::SeriesFlagKind flag);

/// The CSV of the series (RFC 4180: CR LF line ends, quoted where needed): a header line, then
/// one line per spectrum in series order; `spectrum` is the spectrum's number within its file;
/// `flag` says why a flagged spectrum is. Valid UTF-8 throughout (other bytes become U+FFFD),
/// and a text cell that a spreadsheet would read as a formula (one that begins with =, +, -, @,
/// a tab or a carriage return) is written as text: quoted, with an apostrophe in front.
[[nodiscard]] std::string SeriesCsv(const std::vector<SeriesRow>& rows, const std::vector<FileReport>& reports);

/// An ISO 8601 UTC time "2026-12-20T23:18:38Z".
[[nodiscard]] std::string IsoTime(std::int64_t secondsSince1970);

}  // namespace norvane::cli
