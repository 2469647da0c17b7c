// The one table of the columns of a tested spectrum.
#include "engine/ResultColumns.h"

namespace norvane::engine {

namespace {

// Flattens a tested spectrum into a row and describes in a table how each column is read from it.
// RowOf copies the values out of the spectrum and its result; each table entry pairs a name and a
// flag with a function that takes one value from such a row. Code that walks ResultColumns()
// therefore needs no knowledge of the single fields.
ColumnValue whole(int v)
{
    return std::int64_t{v};
}

const ResultColumn kColumns[] = {
    {"file", true, [](const ResultRow& r) -> ColumnValue { return r.file; }},
    {"format", false, [](const ResultRow& r) -> ColumnValue { return r.format; }},
    {"points", false, [](const ResultRow& r) { return whole(r.points); }},
    {"fit_first", false, [](const ResultRow& r) { return whole(r.fitFirst); }},
    {"fit_last", false, [](const ResultRow& r) { return whole(r.fitLast); }},
    {"num_tau", false, [](const ResultRow& r) { return whole(r.numTau); }},
    {"chi_sq", false, [](const ResultRow& r) -> ColumnValue { return r.chiSq; }},
    {"max_abs_rel_re", false, [](const ResultRow& r) -> ColumnValue { return r.maxAbsRelRePct; }},
    {"max_abs_rel_im", false, [](const ResultRow& r) -> ColumnValue { return r.maxAbsRelImPct; }},
    {"spectrum", false, [](const ResultRow& r) { return whole(r.spectrum); }},
    {"test", false,
     [](const ResultRow& r) -> ColumnValue {
         // The enumerator's number is the index, so the names must keep the order of the test
         // kinds; the verdict column relies on the same rule.
         return std::string(TestKindNames.at(static_cast<std::size_t>(r.summary.kind)));
     }},
    {"mu", false, [](const ResultRow& r) -> ColumnValue { return r.summary.mu; }},
    {"noise_pct", false, [](const ResultRow& r) -> ColumnValue { return r.summary.noisePct; }},
    {"verdict", false,
     [](const ResultRow& r) -> ColumnValue {
         return std::string(VerdictNames.at(static_cast<std::size_t>(r.summary.verdict)));
     }},
    {"verdict_tau", false, [](const ResultRow& r) { return whole(r.summary.verdictTau); }},
    {"reason", true, [](const ResultRow& r) -> ColumnValue { return r.summary.reason; }},
};

}  // namespace

ResultRow RowOf(const Spectrum& spectrum, const TestResult& result)
{
    ResultRow row;
    row.file = spectrum.file;
    row.format = spectrum.format;
    row.points = result.points;
    row.fitFirst = result.first;
    row.fitLast = result.last;
    row.numTau = result.summary.numTau;
    row.chiSq = result.chiSq;
    // Residuals arrive as fractions and leave as percent: 0.012 becomes 1.2.
    row.maxAbsRelRePct = result.maxAbsResidualRe * 100.0;
    row.maxAbsRelImPct = result.maxAbsResidualIm * 100.0;
    row.spectrum = spectrum.index;
    // Copied whole, because the test, mu, noise, verdict and reason columns read from it directly.
    row.summary = result.summary;
    return row;
}

std::span<const ResultColumn> ResultColumns()
{
    // The span stays valid throughout the run, since the table has static storage.
    return kColumns;
}

}  // namespace norvane::engine
