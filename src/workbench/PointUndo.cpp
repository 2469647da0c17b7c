// Undo and Redo of the point commands.
#include "workbench/PointUndo.h"

#include "core/CurrentResult.h"

namespace norvane {

// Keeps the history of point commands as whole copies of the points, weights, marks and range, not
// as reversed operations. begin() holds a copy and a fingerprint of the state, and end() moves
// that copy to the undo stack if the fingerprint has changed. undo() and redo() put the present
// state on the opposite stack, then write the stored one back. TakePointData and RestorePointData
// must list the same fields: one missing from either would not come back.
std::unique_ptr<PointDataSnapshot> TakePointData(const SharedState& s)
{
    auto d = std::make_unique<PointDataSnapshot>();
    d->freq = s.FreqData;
    d->zRe = s.ZReData;
    d->zIm = s.ZImData;
    d->weightRe = s.WeightRe;
    d->weightIm = s.WeightIm;
    d->excluded = s.Excluded;
    d->numPoints = s.NumPoints;
    d->fitFirst = s.FitFirst;
    d->fitLast = s.FitLast;
    d->numTau = s.NumTau;
    d->freqMin = s.FreqMin;
    d->freqMax = s.FreqMax;
    d->tauPerDecade = s.TauPerDecade;
    d->freqMinFixed = s.FreqMinFixed;
    d->freqMaxFixed = s.FreqMaxFixed;
    d->fixedFreqMin = s.FixedFreqMin;
    d->fixedFreqMax = s.FixedFreqMax;
    return d;
}

void RestorePointData(SharedState& s, const PointDataSnapshot& d)
{
    s.FreqData = d.freq;
    s.ZReData = d.zRe;
    s.ZImData = d.zIm;
    s.WeightRe = d.weightRe;
    s.WeightIm = d.weightIm;
    s.Excluded = d.excluded;
    s.NumPoints = d.numPoints;
    s.FitFirst = d.fitFirst;
    s.FitLast = d.fitLast;
    s.NumTau = d.numTau;
    s.FreqMin = d.freqMin;
    s.FreqMax = d.freqMax;
    s.TauPerDecade = d.tauPerDecade;
    s.FreqMinFixed = d.freqMinFixed;
    s.FreqMaxFixed = d.freqMaxFixed;
    s.FixedFreqMin = d.fixedFreqMin;
    s.FixedFreqMax = d.fixedFreqMax;
}

void PointUndo::begin(const SharedState& s)
{
    m_pending = TakePointData(s);
    m_pendingPrint = TestInputFingerprint(s);
}

void PointUndo::end(const SharedState& s)
{
    // Without a begin() before it there is no copy to keep, so the call does nothing.
    if (!m_pending) return;
    // The fingerprint covers the points, their marks and the range; a command that left them as
    // they were is no step.
    if (TestInputFingerprint(s) != m_pendingPrint) {
        m_undo.push_back(std::move(m_pending));
        // The oldest step is at the front: the 101st step pushes out the first.
        if (m_undo.size() > MaxSteps) m_undo.erase(m_undo.begin());
        // The redo copies follow on from a state that this new step has replaced.
        m_redo.clear();
    }
    m_pending.reset();
}

bool PointUndo::undo(SharedState& s)
{
    if (m_undo.empty()) return false;
    // The present state must be copied before the restore overwrites it, or redo would have
    // nothing to return to.
    m_redo.push_back(TakePointData(s));
    RestorePointData(s, *m_undo.back());
    m_undo.pop_back();
    return true;
}

bool PointUndo::redo(SharedState& s)
{
    if (m_redo.empty()) return false;
    // No size check is needed here: a redo only moves a step between the stacks, and end() has
    // already capped their total.
    m_undo.push_back(TakePointData(s));
    RestorePointData(s, *m_redo.back());
    m_redo.pop_back();
    return true;
}

void PointUndo::clear()
{
    m_pending.reset();
    m_undo.clear();
    m_redo.clear();
}

}  // namespace norvane
