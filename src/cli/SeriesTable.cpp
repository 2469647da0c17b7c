// Building the series from the batch's reports, and its CSV.
#include "cli/SeriesTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>

#include "cli/SpectrumDetail.h"
#include "engine/SeriesAnalysis.h"
#include "util/Utf8Text.h"

namespace norvane::cli {

namespace {

// Puts the spectra of a batch in series order, joins each with the engine's analysis and writes
// the rows as CSV. Data moves by report index: the ordering step yields positions in the report
// list, the analysis step hands the matching results to the engine in that order, and each row
// keeps its index. The CSV step looks up file name and spectrum number through that index, so
// SeriesCsv needs the same report list that BuildSeries was given. File times run parallel to the
// reports, and a position beyond the end of the time list counts as an unknown time.
std::vector<std::size_t> seriesOrder(const std::vector<std::optional<std::int64_t>>& times, std::size_t count,
                                     SeriesOrder order)
{
    std::vector<std::size_t> indexes(count);
    std::iota(indexes.begin(), indexes.end(), std::size_t{0});
    if (order == SeriesOrder::mtime) {
        std::stable_sort(indexes.begin(), indexes.end(), [&](std::size_t a, std::size_t b) {
            const auto& ta = a < times.size() ? times[a] : std::nullopt;
            const auto& tb = b < times.size() ? times[b] : std::nullopt;
            // Known sorts before unknown and two unknowns compare as equal, which keeps this a
            // valid strict ordering. Times {5, none, 3, none} give the order 2, 0, 1, 3.
            if (!ta || !tb) return ta.has_value() && !tb.has_value();
            return *ta < *tb;
        });
    }
    return indexes;
}

// The rows in series order: each spectrum's figures, changes and flag from the series analysis.
std::vector<SeriesRow> analyse(const std::vector<FileReport>& reports,
                               const std::vector<std::optional<std::int64_t>>& times,
                               const std::vector<std::size_t>& order)
{
    std::vector<const engine::TestResult*> results;
    for (const std::size_t index : order) {
        const FileReport& r = reports[index];
        // A report without a usable result still adds a null, so that entry i keeps belonging to
        // order[i]. The pointers are borrowed from the reports.
        results.push_back(r.ok && r.detail != nullptr ? r.detail->result.get() : nullptr);
    }
    const std::vector<engine::SeriesEntry> entries = engine::AnalyseSeries(results);
    std::vector<SeriesRow> rows;
    for (std::size_t i = 0; i < order.size(); ++i) {
        SeriesRow row;
        // Fills only the engine's part of the row; the batch fields keep their defaults until they
        // are set below.
        static_cast<engine::SeriesEntry&>(row) = entries[i];
        // The figures of the spectrum's own test as its line in the table gives them.
        const FileReport& r = reports[order[i]];
        if (row.tested) {
            row.chiSq = r.chiSq;
            row.noisePct = r.summary.noisePct;
            row.verdict = r.summary.verdict;
        }
        row.report = order[i];
        if (order[i] < times.size()) row.time = times[order[i]];
        // Must follow the copy of the verdict above, since it judges the report's verdict.
        row.passes = row.tested && row.verdict == TVerdict::vdPass;
        row.flagged = row.flag != engine::SeriesFlagKind::none;
        rows.push_back(std::move(row));
    }
    return rows;
}

// A text cell: valid UTF-8, quoted where it holds a separator, a quote or a line end, and kept
// from being read as a formula. Quoting alone does not do that (spreadsheets evaluate a quoted
// "=..." as well), so such a cell also gets an apostrophe in front, the spreadsheets' own mark of
// a text cell, and is quoted.
std::string csvText(std::string_view raw)
{
    std::string text;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t length = Utf8SequenceLength(raw, i);
        // A byte that starts no valid sequence is replaced alone and the scan resumes at the next
        // one, so "a", 0xFF, "b" keeps both letters.
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        text.append(raw.substr(i, length));
        i += length;
    }
    // Only the first character decides: "-5.dat" becomes "'-5.dat" inside quotes, while "a-5.dat"
    // stays bare.
    const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    if (formula) text.insert(text.begin(), '\'');
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        // A quote inside a quoted cell is doubled: a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csvReal(double x)
{
    // Infinity and NaN become an empty cell, so the column holds only numbers or nothing.
    return std::isfinite(x) ? FormatReal(x) : std::string();
}

}  // namespace

std::vector<std::optional<std::int64_t>> FileTimes(const std::vector<FileReport>& reports)
{
    std::vector<std::optional<std::int64_t>> times;
    for (const FileReport& r : reports) {
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(r.file, ec);
        if (ec) {
            // The empty entry keeps the times aligned with the reports by position.
            times.emplace_back();
            continue;
        }
        // The file clock's epoch depends on the platform, so the time is converted to the system
        // clock before seconds since 1970 are counted.
        const auto system = std::chrono::file_clock::to_sys(written);
        times.emplace_back(std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
    }
    return times;
}

std::vector<SeriesRow> BuildSeries(const std::vector<FileReport>& reports,
                                   const std::vector<std::optional<std::int64_t>>& times, SeriesOrder order)
{
    return analyse(reports, times, seriesOrder(times, reports.size(), order));
}

std::string SeriesCsv(const std::vector<SeriesRow>& rows, const std::vector<FileReport>& reports)
{
    std::string csv =
        "index,file,spectrum,time,tested,chi_sq,noise_pct,verdict,r0,sum_rc,change_first_pct,change_previous_pct,"
        "flagged,flag\r\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SeriesRow& row = rows[i];
        // The cells must stay in the order of the header's columns. The first is the 1-based place
        // in the series, not the report's index.
        const std::string fields[] = {std::to_string(i + 1),
                                      csvText(reports[row.report].file),
                                      std::to_string(reports[row.report].spectrum),
                                      row.time ? IsoTime(*row.time) : std::string(),
                                      row.tested ? "1" : "0",
                                      csvReal(row.chiSq),
                                      csvReal(row.noisePct),
                                      std::string(VerdictNames[static_cast<std::size_t>(row.verdict)]),
                                      csvReal(row.r0),
                                      csvReal(row.sumRc),
                                      csvReal(row.changeFirstPct),
                                      csvReal(row.changePreviousPct),
                                      row.flagged ? "1" : "0",
                                      std::string(SeriesFlagName(row.flag))};
        for (const std::string& field : fields) {
            // Comparing addresses finds the first cell, which works only because the loop takes
            // the cells by reference.
            if (&field != &fields[0]) csv += ',';
            csv += field;
        }
        csv += "\r\n";
    }
    return csv;
}

std::string_view SeriesFlagName(engine::SeriesFlagKind flag)
{
    return engine::SeriesFlagNames.at(static_cast<std::size_t>(flag));
}

std::string IsoTime(std::int64_t secondsSince1970)
{
    using namespace std::chrono;
    const sys_seconds t{seconds{secondsSince1970}};
    // Rounding down rather than towards zero keeps times before 1970 right: -1 falls on day -1,
    // leaving 86399 seconds, and prints as 1969-12-31T23:59:59Z.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> clock{t - day};
    char buffer[80];
    // The casts match each argument to its format specifier, which a variadic call does not do
    // itself.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()));
    return buffer;
}

}  // namespace norvane::cli
