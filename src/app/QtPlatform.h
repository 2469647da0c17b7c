// The platform seams in Qt: warning boxes, the four-panel status bar, command states and the
// file dialogs.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "core/Platform.h"

class QAction;
class QTimer;
class QStatusBar;
class QWidget;

namespace norvane {

/// The message text with its "\r" line breaks as Qt shows them.
[[nodiscard]] QString MessageText(std::string_view text);

/// Modal warning boxes with one OK or one Abort button.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void warn(std::string_view text) override;
    void abortWarn(std::string_view text) override;
    bool ask(std::string_view text) override;

private:
    QPointer<QWidget> m_parent;
};

/// Holds back the warnings raised while the drawing area is being drawn and shows them once the
/// drawing is over, from the event loop: a modal box opened in the middle of a drawing would let
/// the window repaint under it and so start the next drawing, and the next box, by itself. Each
/// drawing attempt leads to at most one box of each text. The boxes wait until no drawing has
/// started for QuietMs, and a drawing replaces the warnings of the one before it that are still
/// waiting: one resize gesture, a quick run of drawings, shows at most the boxes of its last one.
class DeferredMessages : public MessageBoxes {
public:
    /// How long the drawings must pause before the boxes are shown.
    static constexpr int QuietMs = 150;

    explicit DeferredMessages(MessageBoxes& target);
    ~DeferredMessages() override;

    void warn(std::string_view text) override;
    void abortWarn(std::string_view text) override;
    bool ask(std::string_view text) override { return m_target.ask(text); }

    /// Marks the start and the end of one drawing attempt.
    void beginDrawing();
    void endDrawing();
    /// Warnings waiting to be shown.
    [[nodiscard]] std::size_t pending() const { return m_queue.size(); }

private:
    void showQueued();

    MessageBoxes& m_target;
    int m_drawing = 0;
    std::deque<std::string> m_queue;
    /// The texts whose boxes are being shown.
    std::deque<std::string> m_showing;
    /// Restarted by every drawing; shows the queued boxes when it runs out. It goes with this
    /// object, so a box never comes from a window that is gone.
    std::unique_ptr<QTimer> m_quiet;
};

/// Space between two status panels, in pixels.
inline constexpr int StatusPanelGap = 2;

/// The widths of the four status panels in `available` pixels: 100, 100 and 250 as designed, the
/// last one the rest, but never less than `lastWants` (what its text needs) while the file name
/// can give way. In a narrower bar the file name gives way first (down to 60 pixels), then the
/// last panel (down to 50), then the first two alike, then whatever is left: the panels and the
/// gaps between them never take more than `available`, so they never overlap.
[[nodiscard]] std::array<int, 4> StatusPanelWidths(int available, int lastWants);

/// `text` within `width` pixels of `metrics`: as it is when it fits, else cut in the middle with
/// an ellipsis, keeping the end from the file name's extension on (and what follows it, such as
/// " (1 of 3)") in full.
[[nodiscard]] QString ElideKeepingExtension(const QString& text, const QFontMetrics& metrics, int width);

/// The status bar's four text panels side by side, each showing as much of its text as its width
/// allows: the file name cut in the middle keeping its extension, the others cut at the end; a
/// cut text is shown whole in the panel's tool tip.
class QtStatusBar : public StatusBar {
public:
    /// Designed panel widths in pixels, panels 0 to 3; the last one is the least width of a panel
    /// that takes the rest of the bar.
    static constexpr std::array<int, 4> PanelWidths = {100, 100, 250, 50};

    explicit QtStatusBar(QStatusBar* bar);
    void setPanelText(int panel, std::string_view text) override;
    /// Good in dark green, bad in red, plain in the label's usual colour.
    void setPanelTone(int panel, PanelTone tone) override;
    /// The whole text of a panel, also where it is shown cut.
    [[nodiscard]] QString panelText(int panel) const;
    [[nodiscard]] PanelTone panelTone(int panel) const { return m_tones.at(static_cast<std::size_t>(panel)); }
    [[nodiscard]] QLabel* panel(int panel) const { return m_panels.at(static_cast<std::size_t>(panel)); }
    /// Places the panels in the bar's width (also run at each resize of the bar).
    void layoutPanels();

private:
    void showFitted(std::size_t panel);

    QWidget* m_row = nullptr;
    std::array<QLabel*, 4> m_panels{};
    std::array<QString, 4> m_texts;
    std::array<PanelTone, 4> m_tones{};
};

/// Menu items and tool buttons by UiItem. The context menu's automatic pop-up is a flag that the
/// drawing area consults on a right click.
class QtCommandStates : public CommandStates {
public:
    /// Registers an action (a menu item, a menu's own action or a tool button's action).
    void bind(UiItem item, QAction* action);
    [[nodiscard]] QAction* action(UiItem item) const;

    void setEnabled(UiItem item, bool enabled) override;
    void setChecked(UiItem item, bool checked) override;
    void setAutoPopup(bool on) override { m_autoPopup = on; }
    [[nodiscard]] bool autoPopup() const { return m_autoPopup; }

private:
    std::map<UiItem, QList<QAction*>> m_actions;
    bool m_autoPopup = false;
};

/// Turns "desc|patterns|desc|patterns|" (patterns separated by ";") into Qt's name filters
/// "desc (p1 p2)". On systems whose file names need no extension "*.*" becomes "*", so that a
/// file without a dot is still offered.
[[nodiscard]] QStringList QtNameFilters(std::string_view filter);

/// The open and save dialogs of Qt.
class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) override;

private:
    std::optional<std::string> run(const FileDialogRequest& request, bool save);
    QPointer<QWidget> m_parent;
};

}  // namespace norvane
