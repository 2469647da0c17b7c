// The progress line of a long batch on a terminal.
#pragma once

#include <cstddef>
#include <cstdio>

namespace norvane::cli {

/// Shows "checked n of N files" on one line of `out`, rewritten in place, when `out` is a
/// terminal and the batch has more than 20 files; otherwise does nothing. Anything else written
/// to `out` must go through `clear()` first so that it does not mix with the line.
class ProgressLine {
public:
    ProgressLine(std::FILE* out, std::size_t total);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    /// Whether the line is shown at all.
    bool active() const { return m_active; }
    void update(std::size_t finished);
    /// Removes the line; the next update shows it again.
    void clear();

    /// The rule for showing it: a terminal and more than 20 files.
    static bool wanted(bool isTerminal, std::size_t total) { return isTerminal && total > 20; }

private:
    std::FILE* m_out;
    std::size_t m_total;
    std::size_t m_finished = 0;
    bool m_active;
    bool m_shown = false;
};

}  // namespace norvane::cli
