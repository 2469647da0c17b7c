// Undo and Redo of the point commands: each step returns the data set and the test range exactly,
// Redo goes forward again, a new step drops what could be redone, and a refused command is no step.
#include <gtest/gtest.h>

#include <functional>

#include "WorkbenchFixture.h"
#include "core/CurrentResult.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/PointCommands.h"
#include "workbench/PointUndo.h"

namespace norvane {
namespace {

struct UndoBench : testing::Bench {
    UndoBench()
    {
        EXPECT_TRUE(
            OpenDataFile(*s, tp.platform, form, testing::ExamplePath("two-arc.dat"), {.writeSettings = false}).ok);
    }
    /// Runs a command as the window does: wrapped in a step of the history.
    void step(const std::function<void()>& command)
    {
        undo.begin(*s);
        command();
        undo.end(*s);
    }
    PointUndo undo;
};

TEST(PointUndoTest, EachStepIsTakenBackAndRedoneExactly)
{
    UndoBench b;
    std::vector<std::uint64_t> prints{TestInputFingerprint(*b.s)};
    b.step([&] { ToggleExcluded(*b.s, 7); });
    prints.push_back(TestInputFingerprint(*b.s));
    b.step([&] { ASSERT_TRUE(DeleteDataPoint(*b.s, b.tp.messages, b.form, 3)); });
    prints.push_back(TestInputFingerprint(*b.s));
    b.step([&] { SelectFirstPoint(*b.s, b.form, 5); });
    prints.push_back(TestInputFingerprint(*b.s));
    ASSERT_EQ(b.s->NumPoints, 49);
    ASSERT_EQ(b.s->FitFirst, 5);

    for (int k = 2; k >= 0; --k) {
        ASSERT_TRUE(b.undo.undo(*b.s));
        EXPECT_EQ(TestInputFingerprint(*b.s), prints[static_cast<std::size_t>(k)]) << "after undo to step " << k;
    }
    EXPECT_EQ(b.s->NumPoints, 50);
    EXPECT_EQ(b.s->Excluded[7], 0);
    EXPECT_FALSE(b.undo.undo(*b.s));
    for (std::size_t k = 1; k <= 3; ++k) {
        ASSERT_TRUE(b.undo.redo(*b.s));
        EXPECT_EQ(TestInputFingerprint(*b.s), prints[k]);
    }
    EXPECT_FALSE(b.undo.redo(*b.s));
}

TEST(PointUndoTest, ANewStepDropsWhatCouldBeRedone)
{
    UndoBench b;
    b.step([&] { ToggleExcluded(*b.s, 7); });
    ASSERT_TRUE(b.undo.undo(*b.s));
    EXPECT_TRUE(b.undo.canRedo());
    b.step([&] { ToggleExcluded(*b.s, 9); });
    EXPECT_FALSE(b.undo.canRedo());
    EXPECT_TRUE(b.undo.canUndo());
}

TEST(PointUndoTest, ACommandThatChangedNothingIsNoStep)
{
    UndoBench b;
    // Point 60 is beyond the data: nothing to exclude.
    b.step([&] { ToggleExcluded(*b.s, 60); });
    EXPECT_FALSE(b.undo.canUndo());
    b.undo.clear();
    b.step([&] { ToggleExcluded(*b.s, 2); });
    b.undo.clear();
    EXPECT_FALSE(b.undo.canUndo());
}

TEST(PointUndoTest, TheHistoryKeepsItsNewestSteps)
{
    UndoBench b;
    for (std::size_t k = 0; k < PointUndo::MaxSteps + 5; ++k) b.step([&] { ToggleExcluded(*b.s, 10); });
    std::size_t undone = 0;
    while (b.undo.undo(*b.s)) ++undone;
    EXPECT_EQ(undone, PointUndo::MaxSteps);
}

}  // namespace
}  // namespace norvane
