// Zooming the complex-plane plot by dragging a rectangle with the left mouse button.
#pragma once

#include "core/Platform.h"
#include "core/SharedState.h"
#include "graphics/PlotTarget.h"

namespace norvane {

enum class MouseButton { left, right, middle };

/// The three mouse handlers of the main window's drawing area. All their state (Dragging,
/// FocusRectShown, PaintMaxX/Y, the drag corners and ZoomRect) lives in the shared state; the
/// focus rectangle is drawn and removed through Canvas::focusRect.
class PlotZoom {
public:
    PlotZoom(SharedState& state, const PlotTarget& target) : m_state(state), m_target(target) {}
    PlotZoom(SharedState& state, Platform& p) : PlotZoom(state, MainPlotTarget(p)) {}

    /// A left press on a shown complex-plane plot starts a drag at the pixel, limited to 1..width-1, 1..height-1.
    /// A right press during a drag cancels it (CancelDrag); other presses do nothing.
    void PaintBox1MouseDown(MouseButton button, int x, int y);
    /// While dragging, moves the focus rectangle to span the start and the (limited) pixel.
    void PaintBox1MouseMove(int x, int y);
    /// A left release ends the drag; a rectangle more than 10 pixels wide and high becomes the new
    /// plot range, scaled to round numbers and drawn.
    void PaintBox1MouseUp(MouseButton button, int x, int y);
    /// A drag is under way.
    [[nodiscard]] bool dragging() const { return m_state.Dragging; }
    /// Ends a drag without zooming and removes its rectangle; nothing when no drag is under way.
    void CancelDrag();

private:
    void zoomTo(const TRect& r);

    SharedState& m_state;
    PlotTarget m_target;
};

}  // namespace norvane
