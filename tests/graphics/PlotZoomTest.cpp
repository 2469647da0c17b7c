// The drag-a-rectangle zoom: drag state, clamping, the focus rectangle and the new ranges.
#include <gtest/gtest.h>

#include "PlotDrawingTest.h"
#include "TestPlatform.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/PlotZoom.h"

namespace norvane {
namespace {

using namespace norvane::testing;

// The 0..190 by 0..80 plot drawn once, so that the scale and the origin are known.
class ZoomTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, tp, then s, then zoom, so the
    // state and the platform exist before zoom is given them.
    ZoomTest() : s(PlotState({{12.3, 0.8}, {187.4, 71.2}}, 12.3, 187.4, 0.8, 71.2, 0, 0)), zoom(*s, tp.platform)
    {
        // The plot is drawn first so that a drag has a scale and an origin to work from. Clearing
        // the recorded operations afterwards leaves the tests with just what their own mouse calls
        // draw.
        RedrawPlot(*s, tp.platform);
        tp.canvas.ops.clear();
    }
    void drag(int x0, int y0, int x1, int y1)
    {
        zoom.PaintBox1MouseDown(MouseButton::left, x0, y0);
        zoom.PaintBox1MouseMove(x1, y1);
        zoom.PaintBox1MouseUp(MouseButton::left, x1, y1);
    }
    std::vector<double> ranges() const { return {s->PlotXMin, s->PlotXMax, s->PlotYMin, s->PlotYMax}; }
    // Turns a pixel column back into a value: the axis starts at pixel 76 and 487 pixels span 190
    // units, so column 300 is 224 * 190 / 487, about 87.4.
    double valueX(int px) const { return (px - 76) * 190.0 / 487.0; }
    // Pixel rows grow downwards, hence the subtraction from 324, the row of zero. Both axes share
    // one scale, so row 150 is about 67.9.
    double valueY(int py) const { return (324 - py) * 190.0 / 487.0; }

    TestPlatform tp;
    std::unique_ptr<SharedState> s;
    PlotZoom zoom;
};

TEST_F(ZoomTest, NothingBeforeAPlotWasShown)
{
    // The fixture has already drawn a plot, so the flag is cleared by hand to get the state before
    // the first one.
    s->PlotShown = false;
    const auto before = ranges();
    drag(100, 100, 200, 200);
    EXPECT_FALSE(s->Dragging);
    EXPECT_TRUE(tp.canvas.ops.empty());
    EXPECT_EQ(ranges(), before);
}

TEST_F(ZoomTest, ElevenByElevenZoomsIntoTheSelectedRegion)
{
    // Eleven pixels each way is the smallest selection that zooms; the next test covers ten.
    drag(300, 150, 311, 161);
    EXPECT_FALSE(s->Dragging);
    EXPECT_FALSE(s->FocusRectShown);
    EXPECT_EQ(s->ZoomRect, (TRect{300, 150, 311, 161}));
    // The new ranges take in the selection (the vertical one from zero) and are far smaller.
    EXPECT_LE(s->PlotXMin, valueX(300));
    // The upper ends may fall 1 % short of the selection: column 311 is about 91.7, so a maximum
    // of 90.8 is enough.
    EXPECT_GE(s->PlotXMax, valueX(311) * 0.99);
    EXPECT_LE(s->PlotYMin, 0.0);
    EXPECT_GE(s->PlotYMax, valueY(150) * 0.99);
    EXPECT_LT(s->PlotXMax - s->PlotXMin, 190.0 / 2);
    EXPECT_EQ(tp.canvas.of(Kind::FillRect).size(), 1u);
}

TEST_F(ZoomTest, TenPixelsInEitherDirectionIsAClick)
{
    const auto before = ranges();
    // The first drag is 10 wide and 50 high, the second 50 wide and 10 high: one short side is
    // enough to make a click.
    drag(300, 100, 310, 150);
    drag(300, 100, 350, 110);
    EXPECT_EQ(ranges(), before);
    EXPECT_TRUE(tp.canvas.of(Kind::FillRect).empty());
}

TEST_F(ZoomTest, EitherDragDirectionGivesTheSameZoom)
{
    drag(311, 161, 300, 150);
    const auto backwards = ranges();
    RedrawPlot(*s, tp.platform);
    // A fresh state is needed because the first drag has already changed the ranges of s.
    auto other = PlotState({{12.3, 0.8}, {187.4, 71.2}}, 12.3, 187.4, 0.8, 71.2, 0, 0);
    TestPlatform tp2;
    PlotZoom zoom2(*other, tp2.platform);
    RedrawPlot(*other, tp2.platform);
    zoom2.PaintBox1MouseDown(MouseButton::left, 300, 150);
    zoom2.PaintBox1MouseMove(311, 161);
    zoom2.PaintBox1MouseUp(MouseButton::left, 311, 161);
    // The doubles are compared exactly, so the corners have to be put in order before the ranges
    // are computed from them.
    EXPECT_EQ(backwards, (std::vector<double>{other->PlotXMin, other->PlotXMax, other->PlotYMin, other->PlotYMax}));
}

TEST_F(ZoomTest, DragCornersStayInsideTheDrawingArea)
{
    zoom.PaintBox1MouseDown(MouseButton::left, 0, 0);
    EXPECT_EQ(s->DragStartX, 1);
    EXPECT_EQ(s->DragStartY, 1);
    EXPECT_EQ(s->PaintMaxX, 604);
    EXPECT_EQ(s->PaintMaxY, 357);
    // Column -40 is raised to 1 and row 1000 lowered to 357, the limits found at the press.
    zoom.PaintBox1MouseMove(-40, 1000);
    EXPECT_EQ(s->DragCurX, 1);
    EXPECT_EQ(s->DragCurY, 357);
    // Column 700 becomes 604 and row -3 becomes 1, the row of the start, so the rectangle is left
    // with no height.
    zoom.PaintBox1MouseMove(700, -3);
    EXPECT_EQ(s->ZoomRect, (TRect{1, 1, 604, 1}));
}

TEST_F(ZoomTest, EveryFocusRectangleShownIsRemovedAgain)
{
    zoom.PaintBox1MouseDown(MouseButton::left, 100, 100);
    EXPECT_TRUE(tp.canvas.of(Kind::FocusRect).empty());
    zoom.PaintBox1MouseMove(120, 130);
    zoom.PaintBox1MouseMove(90, 140);
    zoom.PaintBox1MouseUp(MouseButton::left, 90, 140);
    const auto rects = tp.canvas.of(Kind::FocusRect);
    // The first move draws, the second draws the old rectangle again to remove it and then the new
    // one, and the release removes that.
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].rect, (Rect{100, 100, 120, 130}));
    EXPECT_EQ(rects[1].rect, rects[0].rect);
    EXPECT_EQ(rects[2].rect, (Rect{90, 100, 100, 140}));
    EXPECT_EQ(rects[3].rect, rects[2].rect);
}

TEST_F(ZoomTest, OnlyTheLeftButtonStartsAndEndsADrag)
{
    zoom.PaintBox1MouseDown(MouseButton::right, 100, 100);
    EXPECT_FALSE(s->Dragging);
    zoom.PaintBox1MouseDown(MouseButton::left, 100, 100);
    zoom.PaintBox1MouseMove(150, 150);
    // Releasing the other button must leave both the drag and its rectangle as they are.
    zoom.PaintBox1MouseUp(MouseButton::right, 150, 150);
    EXPECT_TRUE(s->Dragging);
    EXPECT_TRUE(s->FocusRectShown);
    zoom.PaintBox1MouseDown(MouseButton::left, 10, 10);  // a second press while dragging is ignored
    EXPECT_EQ(s->DragStartX, 100);
    zoom.PaintBox1MouseUp(MouseButton::left, 150, 150);
    EXPECT_FALSE(s->Dragging);
}

TEST_F(ZoomTest, AReleaseWithoutMovementChangesNothing)
{
    const auto before = ranges();
    zoom.PaintBox1MouseDown(MouseButton::left, 100, 100);
    zoom.PaintBox1MouseUp(MouseButton::left, 100, 100);
    EXPECT_FALSE(s->Dragging);
    EXPECT_EQ(ranges(), before);
    // Without a move no focus rectangle was drawn, so the release has nothing to remove and no
    // reason to redraw.
    EXPECT_TRUE(tp.canvas.ops.empty());
}

}  // namespace
}  // namespace norvane
