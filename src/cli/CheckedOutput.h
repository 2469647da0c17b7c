// Standard output whose every write is checked: a table sent to a full disk or a closed file
// is said so at the end instead of being cut without a word.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace norvane::cli {

/// Writes lines to a stream and keeps the error of the first write or flush that failed.
class CheckedOutput {
public:
    explicit CheckedOutput(std::FILE* out) : m_out(out) {}

    /// Writes `text` as it is.
    void text(std::string_view text);
    /// Writes `line` and a line end.
    void line(std::string_view line);
    /// Hands what is buffered to the system, so that a failure shows now and what was printed
    /// comes before a message on another stream.
    void flush();
    /// Flushes; the reason of the first failure ("No space left on device"), or nullopt when
    /// everything written reached the system.
    [[nodiscard]] std::optional<std::string> finish();

    std::FILE* stream() const { return m_out; }

private:
    void noteFailure();

    std::FILE* m_out;
    int m_error = 0;
};

/// The message of norvane-kk when standard output could not take what it printed.
[[nodiscard]] std::string OutputFailure(std::string_view reason);

}  // namespace norvane::cli
