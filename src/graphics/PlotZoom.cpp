// The drag-a-rectangle zoom of the complex-plane plot.
#include "graphics/PlotZoom.h"

#include <algorithm>

#include "graphics/ComplexPlanePlot.h"
#include "graphics/PlotScaling.h"
#include "util/NumericHelpers.h"

namespace norvane {

namespace {

// A rectangle must exceed this many pixels in both directions to zoom; smaller ones are taken as
// a click.
constexpr int MinZoomPixels = 10;

}  // namespace

void PlotZoom::PaintBox1MouseDown(MouseButton button, int x, int y)
{
    SharedState& s = m_state;
    // The right button opens the pop-up menu, which takes the mouse: the left release would never
    // arrive, and the rectangle would stay with the next drag starting from it.
    if (button == MouseButton::right) {
        CancelDrag();
        return;
    }
    // Only the complex plane zooms: the other views are not laid out from the zoomed ranges.
    if (button != MouseButton::left || !s.PlotShown || s.Dragging || s.GraphMode != TGraphMode::gmComplex) return;
    s.Dragging = true;
    s.FocusRectShown = false;
    s.PaintMaxX = m_target.canvas.width() - 1;
    s.PaintMaxY = m_target.canvas.height() - 1;
    s.DragStartX = ClampInt(x, 1, s.PaintMaxX);
    s.DragStartY = ClampInt(y, 1, s.PaintMaxY);
    s.DragCurX = s.DragStartX;
    s.DragCurY = s.DragStartY;
}

void PlotZoom::PaintBox1MouseMove(int x, int y)
{
    SharedState& s = m_state;
    if (!s.Dragging) return;
    // The focus rectangle inverts pixels, so drawing it again removes it.
    if (s.FocusRectShown) m_target.canvas.focusRect(s.ZoomRect);
    s.DragCurX = ClampInt(x, 1, s.PaintMaxX);
    s.DragCurY = ClampInt(y, 1, s.PaintMaxY);
    s.ZoomRect = {std::min(s.DragCurX, s.DragStartX), std::min(s.DragCurY, s.DragStartY),
                  std::max(s.DragCurX, s.DragStartX), std::max(s.DragCurY, s.DragStartY)};
    m_target.canvas.focusRect(s.ZoomRect);
    s.FocusRectShown = true;
}

void PlotZoom::PaintBox1MouseUp(MouseButton button, int, int)
{
    SharedState& s = m_state;
    if (button != MouseButton::left) return;
    if (s.Dragging && s.FocusRectShown) {
        m_target.canvas.focusRect(s.ZoomRect);
        const TRect r = s.ZoomRect;
        if (r.Right - r.Left > MinZoomPixels && r.Bottom - r.Top > MinZoomPixels) zoomTo(r);
    }
    s.Dragging = false;
    s.FocusRectShown = false;
}

void PlotZoom::CancelDrag()
{
    SharedState& s = m_state;
    if (s.Dragging && s.FocusRectShown) m_target.canvas.focusRect(s.ZoomRect);
    s.Dragging = false;
    s.FocusRectShown = false;
}

void PlotZoom::zoomTo(const TRect& r)
{
    SharedState& s = m_state;
    // A layout that never succeeded leaves no scale to convert pixels with.
    if (!(s.PlotScale > 0.0)) return;
    const double xMin = s.PlotXMin;
    const double yMin = s.PlotYMin;
    s.PlotXMin = xMin + (r.Left - s.PlotOriginX) / s.PlotScale;
    s.PlotXMax = xMin + (r.Right - s.PlotOriginX) / s.PlotScale;
    s.PlotYMin = yMin + (s.PlotOriginY - r.Bottom) / s.PlotScale;
    s.PlotYMax = yMin + (s.PlotOriginY - r.Top) / s.PlotScale;
    ScaleComplexPlane(s.PlotXMin, s.PlotXMax, s.PlotYMin, s.PlotYMax, s.TickStep, s.TickDivisions, true);
    DrawComplexPlane(s, m_target, s.TickDivisions, s.KKDone, s.PlotXMin, s.PlotXMax, s.PlotYMin, s.PlotYMax,
                     s.TickStep);
}

}  // namespace norvane
