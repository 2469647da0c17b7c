// What the batch checker reports for one file, and its table and JSON lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/KKTestSummary.h"
#include "engine/TestOptions.h"

namespace norvane::cli {

struct SpectrumDetail;

/// The outcome of checking one file. On failure only `file`, `error` and `warnings` are meaningful.
struct FileReport {
    std::string file;
    bool ok = false;
    std::string error;
    /// Warnings that did not refuse the file (dropped data lines, ...), each text once.
    std::vector<std::string> warnings;
    /// How many warnings were shown in all, repeats and texts not kept included.
    std::size_t warningCount = 0;
    std::string format;
    std::uint16_t points = 0;
    std::uint16_t fitFirst = 0;
    std::uint16_t fitLast = 0;
    std::uint16_t numTau = 0;
    double chiSq = 0.0;
    /// Largest absolute relative residuals of the real and the imaginary part, in percent.
    double maxAbsRelRe = 0.0;
    double maxAbsRelIm = 0.0;
    /// Which spectrum of the file this line is about (1-based), and how many the file holds.
    int spectrum = 1;
    int spectrumCount = 1;
    /// Test kind, count, mu, noise estimate, verdict and the verdict's criteria.
    KKTestSummary summary;
    /// Plots, resistances and points for --report and --series; null otherwise.
    std::shared_ptr<const SpectrumDetail> detail;
};

/// A real with 17 significant digits in the shortest of fixed and scientific notation; "nan",
/// "inf" or "-inf" for values that are not finite.
[[nodiscard]] std::string FormatReal(double x);

/// The header line of the table, without line end.
[[nodiscard]] std::string TableHeader();
/// The table line of a tested file, without line end, the file name as PrintableName writes it
/// so that every file stays on one line: the nine fields, the spectrum, then test, mu,
/// noise_pct, verdict, verdict_tau (the count that judged) and reason.
[[nodiscard]] std::string TableLine(const FileReport& report);
/// One JSON object without line end: the keys of the table for a tested file (from the same
/// table of columns), "file" and "error" for a refused one (and "spectrum" when the file holds
/// several). Reals are written as in the table (17 significant digits); those that are not
/// finite as null.
[[nodiscard]] std::string JsonLine(const FileReport& report);
/// A JSON string literal with its quotes, as nlohmann-json writes it; bytes that are not valid
/// UTF-8 become U+FFFD first (ValidUtf8).
[[nodiscard]] std::string JsonString(std::string_view text);
/// The text with each byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
[[nodiscard]] std::string ValidUtf8(std::string_view text);
/// A file name as it is printed in the table, on stderr and on the page: control characters
/// written as \n, \r, \t or \xHH (ESC as \x1b, DEL as \x7f, the C1 controls by their UTF-8
/// bytes), so that no name can break a line, a column or the terminal's state.
[[nodiscard]] std::string PrintableName(std::string_view name);
/// The message of a failed file for stderr: "FILE: MESSAGE" with the name as PrintableName
/// writes it, a "\r" in the message read as a blank.
[[nodiscard]] std::string ErrorLine(std::string_view file, std::string_view message);
/// The same for one spectrum of a file that holds several: "FILE: spectrum K: MESSAGE".
[[nodiscard]] std::string ErrorLine(const FileReport& report, std::string_view message);

}  // namespace norvane::cli
