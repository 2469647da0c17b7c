// The main window's own plot commands.
#include "app/WindowCommands.h"

#include "graphics/ComplexPlanePlot.h"
#include "representations/Representations.h"

namespace norvane {

namespace {

// Flips the sign of one data column in place and redraws, so a second press restores the values.
// Values are numbered from 1, so slot 0 stays untouched, and the loop also stops at MaxPoints.
void negate(PointArray& values, std::uint16_t count)
{
    for (std::size_t i = 1; i <= count && i <= MaxPoints; ++i) values[i] = -values[i];
}

}  // namespace

void PaintBox1Paint(SharedState& s, Platform& p)
{
    SetGraphMode(s, p, s.GraphMode);
    // Reads the state again, so it uses whatever mode and representation SetGraphMode() left
    // there.
    ShowRepresentation(s, p, s.Representation, s.GraphMode);
    RedrawPlot(s, p);
}

void SpeedButton3Click(SharedState& s, Platform& p)
{
    negate(s.ZReData, s.NumPoints);
    PaintBox1Paint(s, p);
}

void SpeedButton4Click(SharedState& s, Platform& p)
{
    negate(s.ZImData, s.NumPoints);
    PaintBox1Paint(s, p);
}

}  // namespace norvane
