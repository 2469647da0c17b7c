// The availability of the main window's commands.
#include "core/MainWindowLogic.h"

namespace norvane {

bool InitiallyEnabled(UiItem item)
{
    switch (item) {
    // The two menus that need data, and the default save, wait for the first successful read.
    case UiItem::Graphics1:
    case UiItem::KKTransform1:
    case UiItem::SpeedButton2:
    // Data Modification is not offered; nothing ever enables it.
    case UiItem::DataModification1:
    // The point items are enabled by a right click near a point.
    case UiItem::Select1:
    case UiItem::SelectLast1:
    case UiItem::DeselectPoint1:
    case UiItem::DeletePoint1: return false;
    default: return true;
    }
}

bool IsCheckable(UiItem item)
{
    switch (item) {
    case UiItem::Complex1:
    case UiItem::BodeRealImag1:
    case UiItem::BodeModAlpha1:
    case UiItem::Differences1:
    case UiItem::ImpedanceZZ1:
    case UiItem::AdmittanceYY1:
    case UiItem::CapacitanceCC1:
    case UiItem::DielectricEpsEps1:
    case UiItem::ModulusMM1: return true;
    default: return false;
    }
}

CommandAvailability::CommandAvailability(CommandStates& controls) : m_controls(controls)
{}

void CommandAvailability::applyStartState()
{
    for (UiItem item : AllUiItems) {
        m_controls.setEnabled(item, InitiallyEnabled(item));
        if (IsCheckable(item)) m_controls.setChecked(item, false);
    }
    setAutoPopup(false);
    m_dataEverRead = false;
    m_dataAvailable = false;
}

void CommandAvailability::setEnabled(UiItem item, bool enabled)
{
    if (item == UiItem::Graphics1) {
        m_dataAvailable = enabled;
        if (enabled) m_dataEverRead = true;
    }
    m_controls.setEnabled(item, enabled);
}

void CommandAvailability::setChecked(UiItem item, bool checked)
{
    m_controls.setChecked(item, checked);
}

void CommandAvailability::setAutoPopup(bool on)
{
    m_autoPopup = on;
    m_controls.setAutoPopup(on);
}

}  // namespace norvane
