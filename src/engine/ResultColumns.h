// The columns of a tested spectrum, in one table: the batch checker's table and JSON lines and
// any other face that lists a result by name (a dictionary of it) take their keys and values here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/KKTestSummary.h"
#include "engine/Spectrum.h"
#include "engine/TestResult.h"

namespace norvane::engine {

/// What the columns show of one tested spectrum.
struct ResultRow {
    std::string file;
    std::string format;
    int points = 0;
    int fitFirst = 0;
    int fitLast = 0;
    int numTau = 0;
    double chiSq = 0.0;
    /// The largest relative residuals of each part, in percent.
    double maxAbsRelRePct = 0.0;
    double maxAbsRelImPct = 0.0;
    int spectrum = 1;
    KKTestSummary summary;
};

/// The row of a spectrum and its result.
[[nodiscard]] ResultRow RowOf(const Spectrum& spectrum, const TestResult& result);

/// A value of a column: a text, a whole number or a real.
using ColumnValue = std::variant<std::string, std::int64_t, double>;

struct ResultColumn {
    /// "file", "format", "points", "fit_first", "fit_last", "num_tau", "chi_sq", "max_abs_rel_re",
    /// "max_abs_rel_im", "spectrum", "test", "mu", "noise_pct", "verdict", "verdict_tau", "reason".
    std::string_view key;
    /// The text comes from outside (a file name, a reason quoting a file): a table that shows it
    /// on a terminal escapes its control characters.
    bool outsideText;
    ColumnValue (*value)(const ResultRow& row);
};

/// The columns in their order.
[[nodiscard]] std::span<const ResultColumn> ResultColumns();

}  // namespace norvane::engine
