// The availability of the main window's commands before and after reads.
#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "RecordingPlatform.h"
#include "core/MainWindowLogic.h"

namespace norvane {
namespace {

using testing::RecordingCommandStates;

TEST(CommandAvailability, StartStateDisablesTheDataCommandsAndTheUnofferedOnes)
{
    RecordingCommandStates controls;
    controls.autoPopup = true;
    CommandAvailability availability(controls);
    availability.applyStartState();

    // The graph modes and the time transform are reachable once their menus are; the point items
    // wait for a right click near a point.
    const UiItem disabled[] = {
        UiItem::Graphics1, UiItem::KKTransform1, UiItem::SpeedButton2,   UiItem::DataModification1,
        UiItem::Select1,   UiItem::SelectLast1,  UiItem::DeselectPoint1, UiItem::DeletePoint1,
    };
    for (UiItem item : AllUiItems) {
        const bool expectDisabled = std::find(std::begin(disabled), std::end(disabled), item) != std::end(disabled);
        ASSERT_EQ(controls.enabled.count(item), 1u) << static_cast<int>(item);
        EXPECT_EQ(controls.enabled.at(item), !expectDisabled) << static_cast<int>(item);
        EXPECT_FALSE(controls.isChecked(item)) << static_cast<int>(item);
    }
    EXPECT_FALSE(controls.autoPopup);
    EXPECT_FALSE(availability.autoPopup());
    EXPECT_FALSE(availability.dataEverRead());
    EXPECT_FALSE(availability.dataAvailable());
}

TEST(CommandAvailability, FollowsSuccessfulAndFailedReads)
{
    RecordingCommandStates controls;
    CommandAvailability availability(controls);
    availability.applyStartState();

    // A successful read ends by enabling the two data menus and switching the pop-up on.
    availability.setAutoPopup(true);
    availability.setEnabled(UiItem::Graphics1, true);
    availability.setEnabled(UiItem::KKTransform1, true);
    EXPECT_TRUE(availability.dataEverRead());
    EXPECT_TRUE(availability.dataAvailable());
    EXPECT_TRUE(availability.autoPopup());
    EXPECT_TRUE(controls.isEnabled(UiItem::Graphics1));
    EXPECT_TRUE(controls.autoPopup);

    // A failed read takes them back; the first read still counts.
    availability.setAutoPopup(false);
    availability.setEnabled(UiItem::KKTransform1, false);
    availability.setEnabled(UiItem::Graphics1, false);
    EXPECT_TRUE(availability.dataEverRead());
    EXPECT_FALSE(availability.dataAvailable());
    EXPECT_FALSE(availability.autoPopup());
    EXPECT_FALSE(controls.isEnabled(UiItem::Graphics1, true));
}

TEST(CommandAvailability, PassesCheckMarksOn)
{
    RecordingCommandStates controls;
    CommandAvailability availability(controls);
    availability.setChecked(UiItem::AdmittanceYY1, true);
    EXPECT_TRUE(controls.isChecked(UiItem::AdmittanceYY1));
    availability.setChecked(UiItem::AdmittanceYY1, false);
    EXPECT_FALSE(controls.isChecked(UiItem::AdmittanceYY1));
}

TEST(CommandAvailability, OnlyModeAndRepresentationItemsAreCheckable)
{
    int checkable = 0;
    for (UiItem item : AllUiItems)
        if (IsCheckable(item)) ++checkable;
    EXPECT_EQ(checkable, 9);
    EXPECT_TRUE(IsCheckable(UiItem::ModulusMM1));
    EXPECT_FALSE(IsCheckable(UiItem::Representation1));
}

}  // namespace
}  // namespace norvane
