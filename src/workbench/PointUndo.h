// Undo and Redo of the point commands (Delete Point, Deselect Point, Select First/Last, -Zre,
// -Zim): each step keeps the data set and the test range as they were before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/SharedState.h"

namespace norvane {

/// The part of the state a point command changes: the points, their exclusion marks, the test
/// range and the count of time constants fitted to it.
struct PointDataSnapshot {
    PointArray freq, zRe, zIm, weightRe, weightIm;
    OneBasedArray<std::uint8_t, MaxPoints> excluded;
    std::uint16_t numPoints = 0;
    std::uint16_t fitFirst = 0, fitLast = 0, numTau = 0;
    double freqMin = 0.0, freqMax = 0.0, tauPerDecade = 0.0;
    bool freqMinFixed = false, freqMaxFixed = false;
    double fixedFreqMin = 0.0, fixedFreqMax = 0.0;
};

[[nodiscard]] std::unique_ptr<PointDataSnapshot> TakePointData(const SharedState& s);
void RestorePointData(SharedState& s, const PointDataSnapshot& snapshot);

/// The history of one data set. A command is wrapped in begin()/end(): end() keeps the step only
/// when the command changed the data or the range. A new read clears the history.
class PointUndo {
public:
    /// The most steps kept; the oldest are forgotten.
    static constexpr std::size_t MaxSteps = 100;

    void begin(const SharedState& s);
    /// Keeps the step begun when s differs from it now; a new step clears what could be redone.
    void end(const SharedState& s);
    /// Puts the data set back as it was before the last step (resp. after the step undone last).
    /// False when there is nothing to undo (resp. redo).
    bool undo(SharedState& s);
    bool redo(SharedState& s);
    [[nodiscard]] bool canUndo() const { return !m_undo.empty(); }
    [[nodiscard]] bool canRedo() const { return !m_redo.empty(); }
    void clear();

private:
    std::unique_ptr<PointDataSnapshot> m_pending;
    std::uint64_t m_pendingPrint = 0;
    std::vector<std::unique_ptr<PointDataSnapshot>> m_undo;
    std::vector<std::unique_ptr<PointDataSnapshot>> m_redo;
};

}  // namespace norvane
