// Which commands of the main window are available when: the start state and what a read changes.
#pragma once

#include <array>
#include <cstddef>

#include "core/Platform.h"

namespace norvane {

/// Every menu item, tool button and pop-up item, in the order of UiItem.
inline constexpr std::array<UiItem, 36> AllUiItems = {
    UiItem::OpenItem,
    UiItem::SaveItem,
    UiItem::Datasettings1,
    UiItem::ExitItem,
    UiItem::Graphics1,
    UiItem::GrapfMode1,
    UiItem::Complex1,
    UiItem::BodeRealImag1,
    UiItem::BodeModAlpha1,
    UiItem::Differences1,
    UiItem::Representation1,
    UiItem::ImpedanceZZ1,
    UiItem::AdmittanceYY1,
    UiItem::CapacitanceCC1,
    UiItem::DielectricEpsEps1,
    UiItem::ModulusMM1,
    UiItem::KKTransform1,
    UiItem::TransformSettings1,
    UiItem::DataModification1,
    UiItem::DoKKtransform1,
    UiItem::Timetransform1,
    UiItem::Help1,
    UiItem::About1,
    UiItem::OpenBtn,
    UiItem::SpeedButton2,
    UiItem::SaveBtn,
    UiItem::SpeedButton5,
    UiItem::SpeedButton1,
    UiItem::SpeedButton3,
    UiItem::SpeedButton4,
    UiItem::ExitBtn,
    UiItem::Select1,
    UiItem::SelectLast1,
    UiItem::DeselectPoint1,
    UiItem::DeletePoint1,
    UiItem::KKTransformTest1,
};

static_assert(AllUiItems.size() == static_cast<std::size_t>(UiItem::KKTransformTest1) + 1,
              "AllUiItems lists every UiItem");

/// Whether an item is enabled when the window is created.
[[nodiscard]] bool InitiallyEnabled(UiItem item);

/// Whether an item can be checked (the graph-mode and representation items).
[[nodiscard]] bool IsCheckable(UiItem item);

/// Passes every state change on to the window's own controls and keeps track of whether a data
/// set has been read successfully: the logic enables the Graphics menu only at the end of such a
/// read and disables it after a failed one.
class CommandAvailability : public CommandStates {
public:
    explicit CommandAvailability(CommandStates& controls);

    /// The start state: the items disabled that start disabled, no check marks, no pop-up.
    void applyStartState();

    void setEnabled(UiItem item, bool enabled) override;
    void setChecked(UiItem item, bool checked) override;
    void setAutoPopup(bool on) override;

    /// A data set has been read successfully at least once since start.
    [[nodiscard]] bool dataEverRead() const { return m_dataEverRead; }
    /// The last read succeeded: the data menus are enabled now.
    [[nodiscard]] bool dataAvailable() const { return m_dataAvailable; }
    /// The right mouse button opens the drawing area's context menu.
    [[nodiscard]] bool autoPopup() const { return m_autoPopup; }

private:
    CommandStates& m_controls;
    bool m_dataEverRead = false;
    bool m_dataAvailable = false;
    bool m_autoPopup = false;
};

}  // namespace norvane
