// What the logic needs from the windowing platform: message boxes, status bar, menu and button
// states, file choosers, modal windows and the plot's drawing surface.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norvane {

class Canvas;

/// Modal message boxes of the warning kind. A "\r" in the text breaks it into two lines.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    /// A warning with a single OK button; returns when the user has closed it.
    virtual void warn(std::string_view text) = 0;
    /// A warning with a single Abort button; returns when the user has closed it.
    virtual void abortWarn(std::string_view text) = 0;
    /// A question with the buttons Yes and No; true when the user chose Yes. Where nobody can be
    /// asked, the answer is No, which leaves things as they are.
    virtual bool ask(std::string_view text)
    {
        (void)text;
        return false;
    }
};

/// How a status panel's text is coloured: plain, or as a good or a bad outcome.
enum class PanelTone { plain, good, bad };

/// The main window's status bar of four panels (0..3).
class StatusBar {
public:
    virtual ~StatusBar() = default;
    virtual void setPanelText(int panel, std::string_view text) = 0;
    /// The colour of a panel's text; a bar that cannot colour shows every text plainly.
    virtual void setPanelTone(int panel, PanelTone tone)
    {
        (void)panel;
        (void)tone;
    }
};

/// Menu items, tool buttons and pop-up items whose state the logic sets.
enum class UiItem {
    // File menu
    OpenItem,
    SaveItem,
    Datasettings1,
    ExitItem,
    // Graphics menu and its submenus
    Graphics1,
    GrapfMode1,
    Complex1,
    BodeRealImag1,
    BodeModAlpha1,
    Differences1,
    Representation1,
    ImpedanceZZ1,
    AdmittanceYY1,
    CapacitanceCC1,
    DielectricEpsEps1,
    ModulusMM1,
    // KK-Transform menu
    KKTransform1,
    TransformSettings1,
    DataModification1,
    DoKKtransform1,
    Timetransform1,
    // Help menu
    Help1,
    About1,
    // Tool bar
    OpenBtn,
    SpeedButton2,
    SaveBtn,
    SpeedButton5,
    SpeedButton1,
    SpeedButton3,
    SpeedButton4,
    ExitBtn,
    // Context menu of the drawing area
    Select1,
    SelectLast1,
    DeselectPoint1,
    DeletePoint1,
    KKTransformTest1,
};

/// Enabled states, check marks and the context menu's automatic pop-up.
class CommandStates {
public:
    virtual ~CommandStates() = default;
    virtual void setEnabled(UiItem item, bool enabled) = 0;
    virtual void setChecked(UiItem item, bool checked) = 0;
    virtual void setAutoPopup(bool on) = 0;
};

/// What a file dialog is asked to show. `filter` is a list of "description|patterns" pairs joined
/// by "|", patterns separated by ";".
struct FileDialogRequest {
    std::string initialDir;
    /// The file name the dialog proposes; empty for none.
    std::string initialName;
    std::string filter;
    bool mustExist = false;
    bool confirmOverwrite = false;
};

/// The open and save dialogs. An empty result means the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) = 0;
};

/// Secondary windows that a command shows modally.
class ModalWindows {
public:
    virtual ~ModalWindows() = default;
    /// Shows the Difference graph window and returns when the user has closed it.
    virtual void showDifferenceGraph() = 0;
};

/// Everything of the platform in one bundle, handed to the commands.
struct Platform {
    MessageBoxes& messages;
    StatusBar& status;
    CommandStates& commands;
    FileChooser& files;
    ModalWindows& windows;
    /// The main window's drawing area.
    Canvas& plotCanvas;
};

}  // namespace norvane
