// The main window SDIAppForm: menus, tool bar, drawing area, status bar and its commands.
#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/QtPlatform.h"
#include "core/MainWindowLogic.h"
#include "core/Platform.h"
#include "core/SharedState.h"
#include "workbench/DesktopSettings.h"
#include "workbench/PointUndo.h"
#include "workbench/SeriesTest.h"
#include "workbench/SpectrumCatalog.h"

class QLabel;
class QMenu;
class QToolButton;

namespace norvane {

class AboutBox;
class DataInfoWindow;
class DifferenceGraphWindow;
class FilePropertiesDialog;
class PlotArea;
class PlotPopup;
class PlotZoom;
class ResidualsPane;
class ResultPanel;
class SeriesPane;
class SpectraPanel;
class TimeResponseWindow;
class TransformSettingsDialog;
class TransformSettingsForm;

/// Seams a test may replace; the window's own Qt implementations stand in for those left empty.
struct MainWindowSeams {
    MessageBoxes* messages = nullptr;
    FileChooser* files = nullptr;
    ModalWindows* windows = nullptr;
    /// The desktop's own settings file (layout, recent files, test settings); empty keeps
    /// nothing between runs.
    std::string desktopSettingsFile;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(SharedState& state, MainWindowSeams seams = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    [[nodiscard]] Platform& platform() { return *m_platform; }
    [[nodiscard]] const SharedState& state() const { return m_state; }
    [[nodiscard]] QtStatusBar& statusPanels() { return *m_status; }
    [[nodiscard]] const CommandAvailability& availability() const { return *m_availability; }
    [[nodiscard]] QAction* action(UiItem item) const { return m_controls.action(item); }
    [[nodiscard]] QToolButton* toolButton(UiItem item) const;
    [[nodiscard]] PlotArea* plotArea() const { return m_plot; }
    [[nodiscard]] QMenu* popupMenu() const { return m_popup; }
    [[nodiscard]] TransformSettingsForm& transformSettings() { return *m_form1Model; }
    [[nodiscard]] TransformSettingsDialog* transformSettingsDialog() const { return m_form1; }
    [[nodiscard]] FilePropertiesDialog* filePropertiesDialog() const { return m_form2; }
    [[nodiscard]] DifferenceGraphWindow* differenceGraphWindow() const { return m_form3; }
    [[nodiscard]] DataInfoWindow* dataInfoWindow() const { return m_form4; }
    [[nodiscard]] AboutBox* aboutBox() const { return m_aboutBox; }
    [[nodiscard]] TimeResponseWindow* timeResponseWindow() const { return m_timeWindow; }
    [[nodiscard]] PlotPopup& pointPopup() { return *m_pointPopup; }
    [[nodiscard]] QAction* exportPlotAction() const { return m_exportPlot; }
    /// "File > Data Info..." (Ctrl+I), the "data info" button's window.
    [[nodiscard]] QAction* dataInfoAction() const { return m_dataInfo; }
    /// "Graphics > Point > Next Point" and "Previous Point" (the arrow keys).
    [[nodiscard]] QAction* nextPointAction() const { return m_nextPoint; }
    [[nodiscard]] QAction* previousPointAction() const { return m_previousPoint; }

    /// Reads a data file as the Open command does once its dialog has returned `path`.
    void openFile(const std::string& path);
    /// Opens files and folders into the spectra panel and shows the first spectrum read.
    void openPaths(const std::vector<std::string>& paths);
    /// Shows entry i of the spectra panel.
    void showEntry(std::size_t i);
    /// "KK-Transform > Test All Spectra": every spectrum of the panel, then the series chart.
    void testAllSpectra();
    /// "Edit > Undo" and "Redo" of the point commands.
    void undoPointCommand();
    void redoPointCommand();
    /// "Edit > Copy Plot": the current view with the residuals under it, as one image.
    void copyPlot();
    /// The picture Copy Plot puts on the clipboard.
    [[nodiscard]] QImage plotWithResiduals() const;

    [[nodiscard]] const std::vector<SpectrumEntry>& entries() const { return m_entries; }
    [[nodiscard]] std::size_t currentEntry() const { return m_currentEntry; }
    [[nodiscard]] SpectraPanel* spectraPanel() const { return m_spectraPanel; }
    [[nodiscard]] ResidualsPane* residualsPane() const { return m_residualsPane; }
    [[nodiscard]] ResultPanel* resultPanel() const { return m_resultPanel; }
    [[nodiscard]] SeriesPane* seriesPane() const { return m_seriesPane; }
    [[nodiscard]] const SeriesTestRun& lastSeriesRun() const { return m_seriesRun; }
    [[nodiscard]] const DesktopSettings& desktopSettings() const { return m_desktop; }
    /// The picked point's values as the status bar shows them.
    [[nodiscard]] QString pointReadout() const;
    [[nodiscard]] QAction* undoAction() const { return m_undoAction; }
    [[nodiscard]] QAction* redoAction() const { return m_redoAction; }
    [[nodiscard]] QAction* copyPlotAction() const { return m_copyPlot; }
    [[nodiscard]] QAction* testAllAction() const { return m_testAll; }
    [[nodiscard]] QAction* differenceGraphAfterTestAction() const { return m_diffAfterTest; }
    [[nodiscard]] QAction* modelLineAction() const { return m_modelLine; }
    [[nodiscard]] QAction* bodeModulusAction() const { return m_bodeModulus; }
    [[nodiscard]] QMenu* recentMenu() const { return m_recentMenu; }
    /// The panels and the point readout shown again from the state.
    void refreshPanels();
    /// "Help > Manual" (F1): the README and the manual page as HTML, in the browser.
    void openManual();
    /// Where the manual is looked for, in order: beside the program (its build folder), then
    /// where it is installed; or the folders a test gave.
    [[nodiscard]] std::vector<std::string> manualFolders() const;
    void setManualFolders(std::vector<std::string> folders) { m_manualFolders = std::move(folders); }
    /// Opens a page instead of the desktop's browser (for tests).
    void setPageOpener(std::function<void(const std::string&)> open) { m_openPage = std::move(open); }
    /// Writes the desktop settings file now (also done when the window closes).
    void storeDesktopSettings();

    // The commands, as the menu items and buttons run them.
    void OpenItemClick();
    void SaveItemClick();
    void SpeedButton2Click();
    void Datasettings1Click();
    void ExitItemClick();
    void GraphModeClick(TGraphMode mode);
    void RepresentationClick(TRepresentation rep);
    void TransformSettings1Click();
    void DoKKtransform1Click();
    void Timetransform1Click();
    void About1Click();
    void SpeedButton5Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    /// "File > Export plot...": the current view and the residual graph as pictures.
    void ExportPlotClick();
    /// "File > Export plot at size..." (Ctrl+Shift+E): the same at a size and resolution asked for.
    void exportPlotAtSize();
    /// Answers the size question instead of the dialog (for tests).
    void setExportSizeChooser(std::function<std::optional<ExportSize>(const ExportSize&)> choose)
    {
        m_chooseExportSize = std::move(choose);
    }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void createDocks();
    /// The status panels keep this many pixels; the point readout gets the rest of the bar.
    static constexpr int ReadoutReserve = 660;
    void fitReadout();
    /// The picked point's values in the status bar.
    void showReadout();
    void createEditMenu();
    /// "Graphics > Model as Line" and "Bode with |Z| instead of |Z|²".
    void createPlotStyleItems();
    void createFileExtras(QMenu* file);
    void fillRecentMenu();
    /// After a read by any command: the spectra panel lists the file's spectra, the history of
    /// the point commands starts anew, the file is remembered.
    void afterRead();
    /// Runs a point command so that Undo can take it back.
    void pointCommand(const std::function<void()>& command);
    void restoreDesktopSettings();
    /// Keys for the tool buttons that have no menu item.
    void addButtonShortcuts();
    void createWindows();
    void createMenus();
    void createGraphicsMenu();
    void createKKMenu();
    void createToolBar();
    void createContextMenu();
    /// "Graphics > Point": the picked point's commands and keys.
    void createPointMenu();
    /// After every command: a result of other data dropped, and what the logic drew shown.
    void afterCommand();
    /// Where the picked point is drawn now (two places in the Bode views), for its highlight.
    [[nodiscard]] std::vector<QPoint> pickedPixels() const;
    /// A menu item bound to its UiItem; it runs the handler (when there is one) and shows what it drew.
    QAction* addItem(QMenu* menu, std::optional<UiItem> item, const QString& text, std::function<void()> handler,
                     const QKeySequence& shortcut = {});
    QAction* addItem(QMenu* menu, UiItem item, const QString& text, void (MainWindow::*handler)(),
                     const QKeySequence& shortcut = {});
    /// Runs a command and shows what it drew.
    void run(void (MainWindow::*handler)());
    /// The window's resize: the drawing area's new image gets the current plot.
    void FormResize();

    SharedState& m_state;
    QtMessageBoxes m_qtMessages;
    std::unique_ptr<DeferredMessages> m_messages;
    std::unique_ptr<QtStatusBar> m_status;
    QtCommandStates m_controls;
    std::unique_ptr<CommandAvailability> m_availability;
    QtFileChooser m_qtFiles;
    std::unique_ptr<ModalWindows> m_qtWindows;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<TransformSettingsForm> m_form1Model;
    std::unique_ptr<PlotZoom> m_zoom;
    std::unique_ptr<PlotPopup> m_pointPopup;
    TimeResponseWindow* m_timeWindow = nullptr;
    QAction* m_exportPlot = nullptr;
    QAction* m_dataInfo = nullptr;
    QAction* m_nextPoint = nullptr;
    QAction* m_previousPoint = nullptr;

    PlotArea* m_plot = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_graphicsMenu = nullptr;
    QMenu* m_kkMenu = nullptr;
    AboutBox* m_aboutBox = nullptr;
    TransformSettingsDialog* m_form1 = nullptr;
    FilePropertiesDialog* m_form2 = nullptr;
    DifferenceGraphWindow* m_form3 = nullptr;
    DataInfoWindow* m_form4 = nullptr;
    std::map<UiItem, QToolButton*> m_buttons;

    std::string m_desktopFile;
    DesktopSettings m_desktop;
    std::unique_ptr<OptionalDifferenceGraph> m_diffGate;
    PointUndo m_undo;
    std::vector<SpectrumEntry> m_entries;
    std::size_t m_currentEntry = 0;
    SeriesTestRun m_seriesRun;
    SpectraPanel* m_spectraPanel = nullptr;
    ResidualsPane* m_residualsPane = nullptr;
    ResultPanel* m_resultPanel = nullptr;
    SeriesPane* m_seriesPane = nullptr;
    QLabel* m_readout = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_copyPlot = nullptr;
    QAction* m_testAll = nullptr;
    QAction* m_diffAfterTest = nullptr;
    QAction* m_modelLine = nullptr;
    QAction* m_exportSized = nullptr;
    std::function<std::optional<ExportSize>(const ExportSize&)> m_chooseExportSize;
    QAction* m_bodeModulus = nullptr;
    std::function<void(const std::string&)> m_openPage;
    std::vector<std::string> m_manualFolders;
};

}  // namespace norvane
