// "Test All Spectra": the test of every spectrum in the spectra panel, one after the other, with
// the series flags (steps and drift) of the batch checker over the spectra tested.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/Platform.h"
#include "core/SharedState.h"
#include "statistics/SeriesStatistics.h"
#include "workbench/SpectrumCatalog.h"

namespace norvane {

class TransformSettingsForm;

/// What the test of a series found, one entry per spectrum of the list.
struct SeriesTestRun {
    /// The test range's points of each spectrum tested; empty for one that was not.
    std::vector<SpectrumPoints> points;
    std::vector<bool> tested;
    /// Noise estimate (% of |Z|) and chi-square of each test; not-a-number where none ran.
    std::vector<double> noisePct;
    std::vector<double> chiSq;
    SeriesFlags flags;
    /// The run was stopped before its end; the entries after the last one tested keep their
    /// verdicts of before.
    bool stopped = false;
    [[nodiscard]] std::size_t testedCount() const;
};

/// Told after each spectrum how many of how many are done; returns false to stop the run.
using SeriesProgress = std::function<bool(std::size_t done, std::size_t total)>;

/// Opens each entry's spectrum into s as the Open command does (without writing the settings
/// file), runs the test of the current settings on it and stores its verdict in the entry. The
/// platform's messages should be quiet ones: a run over many files must not stop at each note.
/// The data set holds the last spectrum tested afterwards; the caller opens the one to show.
[[nodiscard]] SeriesTestRun TestAllSpectra(SharedState& s, Platform& p, TransformSettingsForm& form,
                                           std::vector<SpectrumEntry>& entries, const SeriesProgress& progress);

/// Message boxes that show nothing and answer No: for the runs over many spectra.
class QuietMessages : public MessageBoxes {
public:
    void warn(std::string_view text) override { m_said.emplace_back(text); }
    void abortWarn(std::string_view text) override { m_said.emplace_back(text); }
    /// What would have been said, in order.
    [[nodiscard]] const std::vector<std::string>& said() const { return m_said; }

private:
    std::vector<std::string> m_said;
};

/// The Difference graph window, shown after a test only while the user wants it there (the
/// docked residuals pane shows the same residuals in any case), and only once the window behind
/// it shows the test's model and residuals: the command asks for it, the window opens it with
/// showPending() after it has drawn what the command left.
class OptionalDifferenceGraph : public ModalWindows {
public:
    OptionalDifferenceGraph(ModalWindows& window, const bool& wanted) : m_window(window), m_wanted(wanted) {}
    void showDifferenceGraph() override { m_pending = m_wanted; }
    /// A command has asked for the window since it was last shown.
    [[nodiscard]] bool pendingWanted() const { return m_pending; }
    /// Shows the window asked for since the last call; false when none was.
    bool showPending()
    {
        if (!m_pending) return false;
        m_pending = false;
        m_window.showDifferenceGraph();
        return true;
    }

private:
    ModalWindows& m_window;
    const bool& m_wanted;
    bool m_pending = false;
};

}  // namespace norvane
