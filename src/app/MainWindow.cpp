// The main window SDIAppForm.
#include "app/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <tuple>

#include "app/AboutBox.h"
#include "app/DataInfoWindow.h"
#include "app/DifferenceGraphWindow.h"
#include "app/ExportSizeDialog.h"
#include "app/FilePropertiesDialog.h"
#include "app/Pictures.h"
#include "app/PlotArea.h"
#include "app/PlotExport.h"
#include "app/TimeResponseWindow.h"
#include "app/TransformSettingsDialog.h"
#include "app/WindowCommands.h"
#include "app/WindowPlacement.h"
#include "app/WorkbenchDocks.h"
#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "datafiles/ResavedFile.h"
#include "datafiles/ResultFile.h"
#include "dialogs/KKTestCommand.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/PointCommands.h"
#include "dialogs/TransformSettingsForm.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/PlotZoom.h"
#include "graphics/TimeResponsePlot.h"
#include "kk/TimeTransform.h"
#include "qtcanvas/PlotImages.h"
#include "qtcanvas/QtCanvas.h"
#include "representations/Representations.h"
#include "statistics/SummaryText.h"
#include "workbench/ManualFile.h"
#include "workbench/ResultPanelRows.h"

namespace norvane {

// Builds the main window and routes its commands: menu items, tool buttons and the pop-up call
// handlers that work on the shared state through the Platform, and afterCommand then brings plot
// and panels into line. Opening a file runs ClearPick, afterRead and afterCommand in that order;
// edits of points run inside pointCommand so that they can be undone. The constructor's order
// matters: messages and status come first, then plot, menus and windows, then the Platform built
// from them, and last the docks and the stored layout.
MainWindow::MainWindow(SharedState& state, MainWindowSeams seams, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_qtMessages(this), m_qtFiles(this)
{
    setObjectName(QStringLiteral("SDIAppForm"));
    setWindowTitle(QStringLiteral("Norvane"));
    // The window's own warnings and those of the commands go through this wrapper, so that
    // FormResize can bracket a redraw with beginDrawing and endDrawing. A message sink given in
    // the seams replaces the Qt one underneath it.
    m_messages = std::make_unique<DeferredMessages>(seams.messages ? *seams.messages : m_qtMessages);
    m_status = std::make_unique<QtStatusBar>(statusBar());
    m_availability = std::make_unique<CommandAvailability>(m_controls);
    m_desktopFile = seams.desktopSettingsFile;
    // With an empty path the settings keep their defaults, and storeDesktopSettings writes nothing
    // back.
    if (!m_desktopFile.empty()) m_desktop = ReadDesktopSettings(m_desktopFile);
    if (m_desktop.test) ApplyTestSettings(m_state, *m_desktop.test);
    // Copied into the state by hand, because the menu items for these two settings get their check
    // marks before their toggled handlers are connected.
    m_state.ModelLine = m_desktop.modelAsLine;
    m_state.BodeModulus = m_desktop.bodeModulus;

    m_plot = new PlotArea(this);
    setCentralWidget(m_plot);
    // The plot must exist before the menus, since createPointMenu adds its keyed actions to it.
    // The handlers made here read m_platform and m_pointPopup when they fire, so those two may be
    // built later.
    createMenus();
    createToolBar();
    createContextMenu();
    createWindows();
    // Needs m_form3, so it can come no earlier than createWindows.
    if (!seams.windows) m_qtWindows = std::make_unique<QtModalWindows>(*m_form3);
    // The docked residuals pane shows every test; the window opens as well unless turned off.
    m_diffGate = std::make_unique<OptionalDifferenceGraph>(seams.windows ? *seams.windows : *m_qtWindows,
                                                           m_desktop.showDifferenceGraph);

    // Bundles what the command functions need into one argument. Its parts must all exist by now,
    // which is why the plot and the gate for the Difference graph are built above.
    m_platform =
        std::make_unique<Platform>(Platform{*m_messages, *m_status, *m_availability,
                                            seams.files ? *seams.files : m_qtFiles, *m_diffGate, m_plot->canvas()});
    m_form1Model = std::make_unique<TransformSettingsForm>(m_state, *m_messages);
    m_form1 = new TransformSettingsDialog(*m_form1Model, this);
    m_zoom = std::make_unique<PlotZoom>(m_state, *m_platform);
    m_plot->setZoom(m_zoom.get());
    m_plot->setContextMenu(m_popup, [this] { return m_availability->autoPopup(); });
    m_plot->setRedrawHandler([this] { FormResize(); });
    m_pointPopup = std::make_unique<PlotPopup>(m_state, *m_platform, *m_form1Model);
    // Called with the position of the right click, before the menu is offered, so that the point
    // items of the menu act on the point just picked.
    m_plot->setPopupPosition([this](int x, int y) {
        m_pointPopup->PopupAt(x, y);
        // The point a right click picks is read out at once, before any item of the menu is chosen.
        showReadout();
    });
    m_plot->setPickedPoints([this] { return pickedPixels(); });
    m_plot->setHoverText([this](QPoint at) {
        const std::optional<std::uint16_t> point =
            m_state.PlotShown ? PickPoint(m_state, at.x(), at.y()) : std::optional<std::uint16_t>{};
        // An empty text, when nothing is plotted or no point lies at the mouse, means there is
        // nothing to show.
        return point ? QString::fromStdString(PointReadoutText(m_state, *point)) : QString();
    });
    // Comes after the menus and the status bar: it looks up the Help menu's action to place the
    // View menu, and takes the readout's font from a status panel.
    createDocks();
    // Applied once the menus, the tool bar and the pop-up have bound their actions to m_controls.
    m_availability->applyStartState();
    // The keys of the plot (the picked point's arrows, Delete and Space) reach it from the start.
    m_plot->setFocusPolicy(Qt::StrongFocus);
    m_plot->setFocus();

    // The size and place for a first start; restoreDesktopSettings overrides them when a geometry
    // was stored.
    resize(1040, 720);
    CentreOnScreen(*this);
    restoreDesktopSettings();
    setAcceptDrops(true);
    refreshPanels();
}

// Defaulted here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
MainWindow::~MainWindow() = default;

// The windows are made once, stay hidden until a command shows them, and belong to the main window
// as their parent. m_messages must exist already, because the file properties dialog takes it.
void MainWindow::createWindows()
{
    m_aboutBox = new AboutBox(this);
    m_form2 = new FilePropertiesDialog(m_state, *m_messages, this);
    m_form3 = new DifferenceGraphWindow(m_state, this);
    m_form4 = new DataInfoWindow(m_state, this);
    m_timeWindow = new TimeResponseWindow(this);
    // Another spectrum of a file of several is read as the file itself is, by the Open command.
    m_form4->setSpectrumChosen([this](int spectrum) {
        (void)OpenDataFile(m_state, *m_platform, *m_form1Model, m_state.DataFileName,
                           OpenOptions{.spectrum = spectrum});
        // The pick is an index into the points of the spectrum open before, so it must go before
        // the readout is refreshed for the new one.
        m_pointPopup->ClearPick();
        // Before afterCommand, because it sets m_currentEntry, which the panel refresh uses to
        // mark the row and to give it a verdict.
        afterRead();
        afterCommand();
    });
}

// Adds an item whose handler is followed by afterCommand, so handlers passed in need not refresh
// the view themselves. With a UiItem the action is bound to the availability rules; without one
// its state is left alone.
QAction* MainWindow::addItem(QMenu* menu, std::optional<UiItem> item, const QString& text,
                             std::function<void()> handler, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(text);
    action->setShortcut(shortcut);
    if (item) m_controls.bind(*item, action);
    // A submenu has the menu around it as parent, so the check climbs, for example, from
    // Representation to Graphics and ends at the menu bar, where the cast gives null. Disabling a
    // menu thereby also silences the keys of the items inside it.
    connect(action, &QAction::triggered, this, [this, menu, handler = std::move(handler)] {
        // A shortcut of an item in a disabled menu does nothing, as the item cannot be reached.
        for (QMenu* m = menu; m; m = qobject_cast<QMenu*>(m->parentWidget()))
            if (!m->menuAction()->isEnabled()) return;
        // An item may have no handler, as Data Modification has; calling an empty std::function
        // would throw.
        if (!handler) return;
        handler();
        afterCommand();
    });
    return action;
}

// Wraps a member function for the overload above. A null pointer becomes an empty function, which
// that overload recognises, instead of a callable that would go through the null pointer.
QAction* MainWindow::addItem(QMenu* menu, UiItem item, const QString& text, void (MainWindow::*handler)(),
                             const QKeySequence& shortcut)
{
    std::function<void()> call;
    if (handler) call = [this, handler] { (this->*handler)(); };
    return addItem(menu, item, text, std::move(call), shortcut);
}

// The order of the calls is the order on the menu bar: File, Edit, Graphics, KK-Transform, Help.
// View is put in front of Help later, by createDocks.
void MainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addItem(file, UiItem::OpenItem, QStringLiteral("&Open..."), &MainWindow::OpenItemClick,
            QKeySequence(Qt::CTRL | Qt::Key_O));
    addItem(file, UiItem::SaveItem, QStringLiteral("&Save..."), &MainWindow::SaveItemClick,
            QKeySequence(Qt::CTRL | Qt::Key_S));
    m_exportPlot = file->addAction(QStringLiteral("&Export plot..."));
    m_exportPlot->setObjectName(QStringLiteral("ExportPlot1"));
    m_exportPlot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(m_exportPlot, &QAction::triggered, this, [this] { ExportPlotClick(); });
    // Not bound to a UiItem, so the availability rules do not reach it; exportPlotAtSize itself
    // turns the command down while no plot is shown.
    m_exportSized = file->addAction(QStringLiteral("Export plot at si&ze..."));
    m_exportSized->setObjectName(QStringLiteral("ExportPlotSized1"));
    m_exportSized->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(m_exportSized, &QAction::triggered, this, [this] { exportPlotAtSize(); });
    createFileExtras(file);
    file->addSeparator();
    addItem(file, UiItem::Datasettings1, QStringLiteral("&Data settings"), &MainWindow::Datasettings1Click);
    // The "data info" button's window, with a key of its own.
    m_dataInfo = file->addAction(QStringLiteral("Data &Info..."));
    m_dataInfo->setObjectName(QStringLiteral("DataInfo1"));
    m_dataInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // Goes through run, like the tool button for the same window, so that afterCommand follows
    // here too.
    connect(m_dataInfo, &QAction::triggered, this, [this] { run(&MainWindow::SpeedButton5Click); });
    file->addSeparator();
    addItem(file, UiItem::ExitItem, QStringLiteral("E&xit"), &MainWindow::ExitItemClick,
            QKeySequence(Qt::ALT | Qt::Key_X));
    createEditMenu();
    createGraphicsMenu();
    createKKMenu();
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    // This binding is also how createDocks finds the place for the View menu.
    m_controls.bind(UiItem::Help1, help->menuAction());
    QAction* manual = help->addAction(QStringLiteral("&Manual"));
    manual->setObjectName(QStringLiteral("Manual1"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    connect(manual, &QAction::triggered, this, [this] { openManual(); });
    addItem(help, UiItem::About1, QStringLiteral("&About..."), &MainWindow::About1Click);
}

void MainWindow::createGraphicsMenu()
{
    m_graphicsMenu = menuBar()->addMenu(QStringLiteral("&Graphics"));
    m_graphicsMenu->setObjectName(QStringLiteral("Graphics1"));
    m_controls.bind(UiItem::Graphics1, m_graphicsMenu->menuAction());

    QMenu* modes = m_graphicsMenu->addMenu(QStringLiteral("Graph &Mode"));
    modes->setObjectName(QStringLiteral("GrapfMode1"));
    m_controls.bind(UiItem::GrapfMode1, modes->menuAction());
    struct ModeItem {
        UiItem item;
        const char* text;
        TGraphMode mode;
        Qt::Key key;
    };
    const ModeItem modeItems[] = {
        {UiItem::Complex1, "&Complex", TGraphMode::gmComplex, Qt::Key_F1},
        {UiItem::BodeRealImag1, "&Bode, Real/Imag", TGraphMode::gmBodeRealImag, Qt::Key_F2},
        {UiItem::BodeModAlpha1, "Bode Mod./&Alpha", TGraphMode::gmBodeModAlpha, Qt::Key_F3},
        {UiItem::Differences1, "&Differences", TGraphMode::gmDifferences, Qt::Key_F4},
    };
    // One mode and one representation at a time: the mark moves from item to item.
    auto* modeGroup = new QActionGroup(this);
    modeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const ModeItem& m : modeItems) {
        // The mode is captured by value: the table and the loop variable are gone when the handler
        // fires. The keys are Ctrl+F1 to Ctrl+F4, which leaves plain F1 to the manual.
        QAction* a = addItem(
            modes, m.item, QString::fromLatin1(m.text), [this, mode = m.mode] { GraphModeClick(mode); },
            QKeySequence(Qt::CTRL | m.key));
        a->setCheckable(true);
        modeGroup->addAction(a);
    }

    QMenu* reps = m_graphicsMenu->addMenu(QStringLiteral("&Representation"));
    reps->setObjectName(QStringLiteral("Representation1"));
    m_controls.bind(UiItem::Representation1, reps->menuAction());
    struct RepItem {
        UiItem item;
        const char* text;
        TRepresentation rep;
        Qt::Key key;
    };
    // Ctrl+Z and Ctrl+C are taken here, which is why createEditMenu gives Undo and Copy Plot other
    // keys. Two enabled actions with the same key would make Qt treat it as ambiguous, and neither
    // would run.
    const RepItem repItems[] = {
        // Ctrl+I opens Data Info; Z stands for impedance.
        {UiItem::ImpedanceZZ1, "&Impedance (Z', Z\")", TRepresentation::repImpedance, Qt::Key_Z},
        {UiItem::AdmittanceYY1, "&Admittance (Y', Y\")", TRepresentation::repAdmittance, Qt::Key_A},
        {UiItem::CapacitanceCC1, "&Capacitance (C', C\")", TRepresentation::repCapacitance, Qt::Key_C},
        {UiItem::DielectricEpsEps1, "&Dielectric, (Eps', Eps\")", TRepresentation::repDielectric, Qt::Key_D},
        {UiItem::ModulusMM1, "&Modulus, (M', M\")", TRepresentation::repModulus, Qt::Key_M},
    };
    auto* repGroup = new QActionGroup(this);
    repGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const RepItem& r : repItems) {
        QAction* a = addItem(
            reps, r.item, QString::fromLatin1(r.text), [this, rep = r.rep] { RepresentationClick(rep); },
            QKeySequence(Qt::CTRL | r.key));
        a->setCheckable(true);
        repGroup->addAction(a);
    }
    createPointMenu();
    createPlotStyleItems();
}

void MainWindow::createPlotStyleItems()
{
    m_graphicsMenu->addSeparator();
    // One builder serves both items: the member pointers name the flag in the stored settings and
    // its twin in the state, and the two are kept equal.
    const auto styleItem = [this](const QString& text, const char* name, bool DesktopSettings::*setting,
                                  bool SharedState::*field) {
        QAction* a = m_graphicsMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        // Set before the signal is connected; otherwise the handler would run during construction,
        // when the Platform does not exist yet.
        a->setChecked(m_desktop.*setting);
        connect(a, &QAction::toggled, this, [this, setting, field](bool on) {
            m_desktop.*setting = on;
            m_state.*field = on;
            // Redraws in the view now chosen, so that the new style shows at once. Without a plot
            // of intact data the flags are merely kept for the next drawing.
            if (m_state.PlotShown && m_state.DataSetIntact)
                ShowRepresentation(m_state, *m_platform, m_state.Representation, m_state.GraphMode);
            m_plot->present();
        });
        return a;
    };
    m_modelLine = styleItem(QStringLiteral("Model as &Line"), "ModelLine1", &DesktopSettings::modelAsLine,
                            &SharedState::ModelLine);
    m_bodeModulus = styleItem(QStringLiteral("Bode with |Z| &instead of |Z|\u00B2"), "BodeModulus1",
                              &DesktopSettings::bodeModulus, &SharedState::BodeModulus);
}

void MainWindow::createPointMenu()
{
    // The pop-up's point items for the keyboard: the arrows move the pick from point to point,
    // Space and Delete act on it. They share their states with the pop-up's items.
    QMenu* points = m_graphicsMenu->addMenu(QStringLiteral("&Point"));
    points->setObjectName(QStringLiteral("PointMenu1"));
    using PointCommand = void (PlotPopup::*)();
    // Turns a point command of the pop-up into a handler that runs inside pointCommand, which
    // records it for undo. m_pointPopup is looked up when the handler fires, because it is made
    // after the menus.
    const auto undoable = [this](PointCommand command) {
        return [this, command] { pointCommand([this, command] { ((*m_pointPopup).*command)(); }); };
    };
    addItem(points, UiItem::Select1, QStringLiteral("Select &First"), undoable(&PlotPopup::Select1Click));
    addItem(points, UiItem::SelectLast1, QStringLiteral("Select &Last"), undoable(&PlotPopup::SelectLast1Click));
    addItem(points, UiItem::DeselectPoint1, QStringLiteral("&Deselect Point"),
            undoable(&PlotPopup::DeselectPoint1Click), QKeySequence(Qt::Key_Space));
    addItem(points, UiItem::DeletePoint1, QStringLiteral("D&elete Point"), undoable(&PlotPopup::DeletePoint1Click),
            QKeySequence(Qt::Key_Delete));
    points->addSeparator();
    // Moving the pick changes no data, so it bypasses pointCommand and leaves no undo step. It has
    // no UiItem, so its enabled state is not ruled by m_controls.
    m_nextPoint = addItem(
        points, std::nullopt, QStringLiteral("&Next Point"), [this] { m_pointPopup->MovePick(1); },
        QKeySequence(Qt::Key_Right));
    m_previousPoint = addItem(
        points, std::nullopt, QStringLiteral("P&revious Point"), [this] { m_pointPopup->MovePick(-1); },
        QKeySequence(Qt::Key_Left));
    // Their keys act while the plot has the focus (it has it from the start), so that Space on a
    // tool button still presses the button.
    for (QAction* a : points->actions()) {
        // Skips the separator and the two Select items, which have no key.
        if (a->shortcut().isEmpty()) continue;
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The widget shortcut context looks at the focus of the widgets an action belongs to, so
        // the action must be added to the plot as well as to the menu.
        m_plot->addAction(a);
    }
}

void MainWindow::createKKMenu()
{
    m_kkMenu = menuBar()->addMenu(QStringLiteral("&KK-Transform"));
    m_kkMenu->setObjectName(QStringLiteral("KKTransform1"));
    m_controls.bind(UiItem::KKTransform1, m_kkMenu->menuAction());
    addItem(m_kkMenu, UiItem::TransformSettings1, QStringLiteral("Transform &Settings"),
            &MainWindow::TransformSettings1Click);
    // Offered in no version yet: the item stays disabled and does nothing.
    addItem(m_kkMenu, UiItem::DataModification1, QStringLiteral("Data &Modification"), std::function<void()>{});
    addItem(m_kkMenu, UiItem::DoKKtransform1, QStringLiteral("&Do K-K transform"), &MainWindow::DoKKtransform1Click,
            QKeySequence(Qt::CTRL | Qt::Key_K));
    addItem(m_kkMenu, UiItem::Timetransform1, QStringLiteral("&Time transform"), &MainWindow::Timetransform1Click);
    m_kkMenu->addSeparator();
    m_testAll = m_kkMenu->addAction(QStringLiteral("Test &All Spectra"));
    m_testAll->setObjectName(QStringLiteral("TestAllSpectra1"));
    m_testAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    // Connected directly, because testAllSpectra calls afterCommand itself before it writes its
    // closing line into the readout.
    connect(m_testAll, &QAction::triggered, this, [this] { testAllSpectra(); });
    m_diffAfterTest = m_kkMenu->addAction(QStringLiteral("Open Difference &Graph after each test"));
    m_diffAfterTest->setObjectName(QStringLiteral("DifferenceGraphAfterTest1"));
    m_diffAfterTest->setCheckable(true);
    // Set before the connection, so that filling in the stored choice does not count as a change
    // by the user.
    m_diffAfterTest->setChecked(m_desktop.showDifferenceGraph);
    connect(m_diffAfterTest, &QAction::toggled, this, [this](bool on) { m_desktop.showDifferenceGraph = on; });
}

void MainWindow::createToolBar()
{
    auto* bar = new QToolBar(QStringLiteral("SpeedPanel"), this);
    bar->setObjectName(QStringLiteral("SpeedPanel"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(30);
    bar->setIconSize(QSize(19, 19));
    // Keeps a right click on the bar from reaching the main window, whose default menu could hide
    // the bar and the docks.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, bar);

    struct Button {
        UiItem item;
        const char* tip;
        const char* caption;
        ButtonPicture picture;
        void (MainWindow::*handler)();
    };
    // An entry with a caption becomes a wider text button and its picture is not used; one without
    // a caption shows the picture and uses the tip as its text.
    const Button buttons[] = {
        {UiItem::OpenBtn, "Open", nullptr, ButtonPicture::Open, &MainWindow::OpenItemClick},
        {UiItem::SpeedButton2, "save default", nullptr, ButtonPicture::SaveDefault, &MainWindow::SpeedButton2Click},
        {UiItem::SaveBtn, "Save", nullptr, ButtonPicture::Save, &MainWindow::SaveItemClick},
        {UiItem::SpeedButton5, "data info", nullptr, ButtonPicture::DataInfo, &MainWindow::SpeedButton5Click},
        {UiItem::SpeedButton1, "redo graph", nullptr, ButtonPicture::RedoGraph, &MainWindow::SpeedButton1Click},
        {UiItem::SpeedButton3, nullptr, "-Zre", ButtonPicture::Open, &MainWindow::SpeedButton3Click},
        {UiItem::SpeedButton4, nullptr, "-Zim", ButtonPicture::Open, &MainWindow::SpeedButton4Click},
        {UiItem::ExitBtn, "Exit", nullptr, ButtonPicture::Exit, &MainWindow::ExitItemClick},
    };
    for (const Button& b : buttons) {
        auto* action = new QAction(this);
        auto* button = new QToolButton(bar);
        if (b.caption) {
            action->setText(QString::fromLatin1(b.caption));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setFixedSize(33, 25);
        } else {
            action->setIcon(QIcon(ButtonPixmap(b.picture)));
            action->setText(QString::fromLatin1(b.tip));
            action->setToolTip(QString::fromLatin1(b.tip));
            button->setFixedSize(25, 25);
        }
        // The button takes its icon, text, tip and enabled state from the action. Binding the
        // action to m_controls is therefore enough to switch the button.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        bar->addWidget(button);
        m_controls.bind(b.item, action);
        m_buttons[b.item] = button;
        // Unlike the items made by addItem, the buttons are connected by hand; run adds the
        // afterCommand that addItem would have supplied.
        connect(action, &QAction::triggered, this, [this, handler = b.handler] { run(handler); });
    }
    addButtonShortcuts();
}

void MainWindow::addButtonShortcuts()
{
    // Looked up through m_controls, so the loop in createToolBar that binds these four actions
    // must have run first.
    const std::pair<UiItem, QKeySequence> keys[] = {
        {UiItem::SpeedButton2, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {UiItem::SpeedButton1, QKeySequence(Qt::Key_F5)},
        {UiItem::SpeedButton3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {UiItem::SpeedButton4, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
    };
    // The tips keep their own texts; the keys are listed in the README.
    for (const auto& [item, key] : keys) m_controls.action(item)->setShortcut(key);
}

void MainWindow::createContextMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    // The point items act on the point the right click picked; they are enabled only when it
    // picked one.
    using PointCommand = void (PlotPopup::*)();
    // These share their UiItems with the Point menu but get no keys of their own: the keys live on
    // that menu's actions, and a second action with the same key could make it ambiguous.
    const std::tuple<UiItem, const char*, PointCommand> pointItems[] = {
        {UiItem::Select1, "Select First", &PlotPopup::Select1Click},
        {UiItem::SelectLast1, "Select Last", &PlotPopup::SelectLast1Click},
        {UiItem::DeselectPoint1, "Deselect Point", &PlotPopup::DeselectPoint1Click},
        {UiItem::DeletePoint1, "Delete Point", &PlotPopup::DeletePoint1Click},
    };
    for (const auto& [item, text, command] : pointItems)
        addItem(m_popup, item, QString::fromLatin1(text),
                [this, command = command] { pointCommand([this, command] { ((*m_pointPopup).*command)(); }); });
    // The test leaves the points as they are, so it is not wrapped in pointCommand as the items
    // above are.
    addItem(m_popup, UiItem::KKTransformTest1, QStringLiteral("K-K Transform Test"), &MainWindow::DoKKtransform1Click);
}

// Gives null for an item that has no button on the tool bar, so callers must check the result.
QToolButton* MainWindow::toolButton(UiItem item) const
{
    auto it = m_buttons.find(item);
    return it == m_buttons.end() ? nullptr : it->second;
}

// The entry for commands not made by addItem. A handler started here must not count on being the
// last to touch the view, as afterCommand follows it.
void MainWindow::run(void (MainWindow::*handler)())
{
    if (!handler) return;
    (this->*handler)();
    afterCommand();
}

// Brings the view into line with the state after a command. It can run twice for one command,
// since DoKKtransform1Click calls it and its caller does so again, so whatever is added here must
// bear repeating.
void MainWindow::afterCommand()
{
    // Whatever the command changed, no result of other data stays in view.
    ShowOnlyCurrentResult(m_state, *m_platform);
    m_plot->present();
    refreshPanels();
}

// Gives the places where the picked point is drawn, for the plot to mark; empty when nothing is
// picked or plotted.
std::vector<QPoint> MainWindow::pickedPixels() const
{
    std::vector<QPoint> pixels;
    const std::optional<std::uint16_t> picked = m_pointPopup->picked();
    if (!picked || !m_state.PlotShown) return pixels;
    // The loop does not stop at the first match, because a view may draw one data point on two
    // curves. With point 7 drawn at (40, 90) and at (40, 160), both pixels are returned.
    for (const TDrawnPoint& p : m_state.DrawnPoints)
        if (p.Index == *picked) pixels.emplace_back(p.X, p.Y);
    return pixels;
}

void MainWindow::FormResize()
{
    // The two calls must stay a pair around the redraw, so that messages raised while the plot is
    // being drawn are held back until it is done.
    m_messages->beginDrawing();
    RedrawPlot(m_state, *m_platform);
    m_messages->endDrawing();
}

// The outcome of the read is not taken from the return value: afterRead looks at DataSetIntact,
// which also covers a file that was refused.
void MainWindow::openFile(const std::string& path)
{
    (void)OpenDataFile(m_state, *m_platform, *m_form1Model, path);
    m_pointPopup->ClearPick();
    afterRead();
    afterCommand();
}

void MainWindow::OpenItemClick()
{
    // The qualified name is needed: inside the class, the plain name would find the member
    // function of the same name instead of the command.
    norvane::OpenItemClick(m_state, *m_platform, *m_form1Model);
    m_pointPopup->ClearPick();
    // No afterCommand here, because the menu item and the tool button both add it after this
    // handler.
    afterRead();
}

void MainWindow::SaveItemClick()
{
    norvane::SaveItemClick(m_state, *m_platform);
}

void MainWindow::SpeedButton2Click()
{
    norvane::SpeedButton2Click(m_state, *m_platform);
}

void MainWindow::Datasettings1Click()
{
    m_form2->Datasettings1Click();
}

void MainWindow::ExitItemClick()
{
    // Goes through closeEvent, so the desktop settings are stored on this way out too.
    close();
}

void MainWindow::GraphModeClick(TGraphMode mode)
{
    SetGraphMode(m_state, *m_platform, mode);
}

void MainWindow::RepresentationClick(TRepresentation rep)
{
    // The representation changes while the graph mode stays; GraphModeClick is its counterpart.
    ShowRepresentation(m_state, *m_platform, rep, m_state.GraphMode);
}

void MainWindow::TransformSettings1Click()
{
    m_form1->TransformSettings1Click();
}

void MainWindow::DoKKtransform1Click()
{
    // The command asks for the Difference graph through the Platform, whose window service is
    // m_diffGate. The gate keeps the request pending, and it is answered after the refresh below.
    norvane::DoKKtransform1Click(m_state, *m_platform);
    // The plot with the model, the residuals pane and the result panel are drawn before the
    // Difference graph opens over them, so that the window behind it shows the same test.
    if (!m_diffGate->pendingWanted()) return;
    // Called here and not left to the caller, since the window is modal and the caller's own
    // refresh would come only after it is closed.
    afterCommand();
    (void)m_diffGate->showPending();
}

// The curve goes to a window of its own; the main plot keeps its view.
void MainWindow::Timetransform1Click()
{
    TimeResponse response;
    const TimeTransformResult result = RunTimeTransform(m_state, TimeResponseFilePath(), response);
    // The window gets the response only from a finished run; otherwise it is left as it was and
    // the reason goes out as a warning.
    if (result.status == TimeTransformStatus::Done)
        m_timeWindow->showResponse(response);
    else
        m_messages->warn(TimeTransformFailureText(result));
}

// Exports the plot at the size and pixel ratio it has on the screen; exportPlotAtSize passes
// chosen values to the same command.
void MainWindow::ExportPlotClick()
{
    (void)norvane::ExportPlotClick(m_state, *m_platform, m_plot->size(), m_plot->devicePixelRatioF());
}

void MainWindow::exportPlotAtSize()
{
    // Checked before the dialog opens, so that nobody fills in a size for which there is no plot.
    if (!m_state.PlotShown) {
        m_messages->warn(msg::NoPlotToExport);
        return;
    }
    // A chooser set from outside stands in for the dialog, which allows a run without a user. Both
    // start from the size used last.
    const std::optional<ExportSize> size =
        m_chooseExportSize ? m_chooseExportSize(m_desktop.exportSize) : ChooseExportSize(this, m_desktop.exportSize);
    if (!size) return;
    // Kept before the export starts, so the next dialog offers this size even if no picture is
    // written this time.
    m_desktop.exportSize = *size;
    (void)norvane::ExportPlotClick(m_state, *m_platform, QSize(size->width, size->height), size->scale);
}

void MainWindow::About1Click()
{
    CentreOnScreen(*m_aboutBox);
    m_aboutBox->exec();
}

void MainWindow::SpeedButton5Click()
{
    m_form4->exec();
}

// "redo graph" and the sign buttons have nothing to draw before a successful read, nor after a
// refused one: the points left then belong to no file and must not look current.
void MainWindow::SpeedButton1Click()
{
    if (m_availability->dataAvailable()) PaintBox1Paint(m_state, *m_platform);
}

void MainWindow::SpeedButton3Click()
{
    // Runs inside pointCommand, so Undo can take the change of sign back; SpeedButton4Click works
    // the same way.
    if (m_availability->dataAvailable()) pointCommand([this] { norvane::SpeedButton3Click(m_state, *m_platform); });
}

void MainWindow::SpeedButton4Click()
{
    if (m_availability->dataAvailable()) pointCommand([this] { norvane::SpeedButton4Click(m_state, *m_platform); });
}

namespace {

std::string localPath(const QString& path)
{
    return path.toLocal8Bit().toStdString();
}

/// A test run in the background of "Test All Spectra" opens no window.
class NoWindows : public ModalWindows {
public:
    void showDifferenceGraph() override {}
};

}  // namespace

void MainWindow::createFileExtras(QMenu* file)
{
    QAction* several = file->addAction(QStringLiteral("Open &Files..."));
    several->setObjectName(QStringLiteral("OpenFiles1"));
    several->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(several, &QAction::triggered, this, [this] {
        const QStringList chosen = QFileDialog::getOpenFileNames(this, QStringLiteral("Open Files"),
                                                                 QString::fromStdString(m_desktop.lastFolder));
        std::vector<std::string> paths;
        for (const QString& c : chosen) paths.push_back(localPath(c));
        // A cancelled file dialog gives an empty list, and then the spectra already listed stay
        // untouched.
        if (!paths.empty()) openPaths(paths);
    });
    QAction* folder = file->addAction(QStringLiteral("Open F&older..."));
    folder->setObjectName(QStringLiteral("OpenFolder1"));
    connect(folder, &QAction::triggered, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Open Folder"),
                                                                 QString::fromStdString(m_desktop.lastFolder));
        if (!chosen.isEmpty()) openPaths({localPath(chosen)});
    });
    m_recentMenu = file->addMenu(QStringLiteral("&Recent Files"));
    m_recentMenu->setObjectName(QStringLiteral("RecentFiles1"));
    // Rebuilt whenever the menu is about to open, because afterRead adds to the list of recent
    // files without touching the menu.
    connect(m_recentMenu, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    fillRecentMenu();
}

void MainWindow::fillRecentMenu()
{
    m_recentMenu->clear();
    for (const std::string& path : m_desktop.recentFiles) {
        QAction* a = m_recentMenu->addAction(QString::fromStdString(path));
        // The path is captured by value: opening it leads to afterRead, which changes the very
        // list that a reference would point into.
        connect(a, &QAction::triggered, this, [this, path] { openPaths({path}); });
    }
    m_recentMenu->setEnabled(!m_desktop.recentFiles.empty());
}

void MainWindow::createEditMenu()
{
    // Ctrl+Z and Ctrl+C choose the impedance and the capacitance here, so the edit commands take
    // the keys of the other convention: Alt+Backspace, Ctrl+Y and Ctrl+Shift+C.
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    // Undo and Redo are switched by refreshPanels from the undo history, not by the availability
    // rules, so a change to that history needs a refresh to show in the menu.
    m_undoAction = edit->addAction(QStringLiteral("&Undo"));
    m_undoAction->setObjectName(QStringLiteral("Undo1"));
    m_undoAction->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    connect(m_undoAction, &QAction::triggered, this, [this] { undoPointCommand(); });
    m_redoAction = edit->addAction(QStringLiteral("&Redo"));
    m_redoAction->setObjectName(QStringLiteral("Redo1"));
    m_redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace)});
    connect(m_redoAction, &QAction::triggered, this, [this] { redoPointCommand(); });
    edit->addSeparator();
    m_copyPlot = edit->addAction(QStringLiteral("&Copy Plot"));
    m_copyPlot->setObjectName(QStringLiteral("CopyPlot1"));
    m_copyPlot->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(m_copyPlot, &QAction::triggered, this, [this] { copyPlot(); });
}

void MainWindow::createDocks()
{
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
    m_spectraPanel = new SpectraPanel(this);
    // A choice in the panel arrives as an index into m_entries, the same list that refreshPanels
    // hands to the panel.
    m_spectraPanel->setChosenHandler([this](std::size_t i) { showEntry(i); });
    addDockWidget(Qt::LeftDockWidgetArea, m_spectraPanel);
    m_resultPanel = new ResultPanel(m_state, this);
    addDockWidget(Qt::LeftDockWidgetArea, m_resultPanel);
    m_residualsPane = new ResidualsPane(m_state, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_residualsPane);
    m_seriesPane = new SeriesPane(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_seriesPane);
    tabifyDockWidget(m_residualsPane, m_seriesPane);
    // The two bottom panes share one place as tabs; this puts the residuals in front until a
    // stored layout or a series run changes it.
    m_residualsPane->raise();
    resizeDocks({m_spectraPanel}, {330}, Qt::Horizontal);
    resizeDocks({m_residualsPane}, {240}, Qt::Vertical);

    QMenu* view = new QMenu(QStringLiteral("&View"), this);
    view->setObjectName(QStringLiteral("ViewMenu"));
    // The casts give the list one element type. Each entry is the dock's own toggle action, so its
    // check mark follows the dock even when that is closed by its title bar.
    for (QDockWidget* d : {static_cast<QDockWidget*>(m_spectraPanel), static_cast<QDockWidget*>(m_resultPanel),
                           static_cast<QDockWidget*>(m_residualsPane), static_cast<QDockWidget*>(m_seriesPane)})
        view->addAction(d->toggleViewAction());
    menuBar()->insertMenu(m_controls.action(UiItem::Help1), view);

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("PointReadout"));
    m_readout->setTextFormat(Qt::PlainText);
    m_readout->setMinimumWidth(0);
    // The status panels' small font; the panels keep their room, the readout takes what is left
    // (its tip holds the whole text).
    m_readout->setFont(m_status->panel(0)->font());
    // A permanent widget is not covered by the status bar's temporary messages.
    statusBar()->addPermanentWidget(m_readout, 0);
    fitReadout();
}

// Redraws the docked panes and switches Undo, Redo and Test All Spectra. An m_currentEntry equal
// to the number of entries means that no row is current, and then no verdict is stored. It also
// rewrites the readout, so a summary line meant to stay there must be set after this call.
void MainWindow::refreshPanels()
{
    // Before createDocks has run there are no panes to refresh.
    if (!m_residualsPane) return;
    // The test just run on the spectrum shown gives its row a verdict too.
    if (m_currentEntry < m_entries.size() && m_state.KKDone && ResultIsCurrent(m_state)) {
        m_entries[m_currentEntry].verdict = m_state.KKSummary.verdict;
        m_entries[m_currentEntry].verdictText = VerdictLine(m_state.KKSummary);
    }
    m_spectraPanel->showEntries(m_entries, m_currentEntry);
    m_residualsPane->refresh();
    m_resultPanel->refresh();
    showReadout();
    // The same conditions guard undoPointCommand and redoPointCommand, so an enabled item has
    // something to act on.
    m_undoAction->setEnabled(m_undo.canUndo() && m_state.DataSetIntact);
    m_redoAction->setEnabled(m_undo.canRedo() && m_state.DataSetIntact);
    m_testAll->setEnabled(!m_entries.empty());
}

void MainWindow::fitReadout()
{
    // The limit keeps a long readout from forcing the window wider. The label is missing while the
    // constructor is still at work, and a window narrower than the reserve gives 0 instead of a
    // negative width.
    if (m_readout) m_readout->setMaximumWidth(std::max(0, width() - ReadoutReserve));
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    fitReadout();
}

void MainWindow::showReadout()
{
    const QString readout = pointReadout();
    m_readout->setText(readout);
    m_readout->setToolTip(readout);
}

// Empty without a pick or with data that is not intact, which makes showReadout clear both the
// text and its tip.
QString MainWindow::pointReadout() const
{
    const std::optional<std::uint16_t> picked = m_pointPopup ? m_pointPopup->picked() : std::nullopt;
    if (!picked || !m_state.DataSetIntact) return {};
    return QString::fromStdString(PointReadoutText(m_state, *picked));
}

// Settles the list of spectra, the undo history and the remembered folder after a read, successful
// or not. It relies on the file name and spectrum index that the read left in the state.
void MainWindow::afterRead()
{
    // The recorded steps belong to the points read before and must not be applied to the new ones.
    m_undo.clear();
    if (!m_state.DataSetIntact) {
        // One past the last entry stands for no current row; the list itself stays, so another
        // spectrum can be chosen from it.
        m_currentEntry = m_entries.size();
        return;
    }
    // Entries count spectra from 1, while the state may hold 0: an index of 0 becomes 1, and 3
    // stays 3.
    const int spectrum = std::max<int>(1, m_state.SpectrumIndex);
    std::size_t at = FindEntry(m_entries, m_state.DataFileName, spectrum);
    if (at == m_entries.size()) {
        // FindEntry gives the size of the list when it finds nothing. The file is then not listed,
        // so its own spectra replace the list, and the search must be repeated because positions
        // in the old list mean nothing in the new one.
        m_entries = CatalogFile(m_state, m_state.DataFileName).entries;
        at = FindEntry(m_entries, m_state.DataFileName, spectrum);
    }
    m_currentEntry = at;
    AddRecentFile(m_desktop.recentFiles, m_state.DataFileName);
    m_desktop.lastFolder = std::filesystem::path(m_state.DataFileName).parent_path().string();
}

// Opens what was chosen, dropped or picked from the recent files. A single file is read directly;
// several paths or a folder are catalogued first, and then the first spectrum found is shown.
void MainWindow::openPaths(const std::vector<std::string>& paths)
{
    std::error_code ec;
    // With the error code, is_directory returns false instead of throwing, so a path that no
    // longer exists takes the same way as a file.
    if (paths.size() == 1 && !std::filesystem::is_directory(paths.front(), ec)) {
        openFile(paths.front());
        return;
    }
    CatalogRead read = CatalogPaths(m_state, paths);
    // Leaves before m_entries is touched, so the old list and plot survive a choice in which no
    // spectrum was recognised.
    if (read.entries.empty()) {
        m_messages->warn(msg::FileNotRecognized);
        return;
    }
    m_entries = std::move(read.entries);
    // Provisional: if the first spectrum is read successfully, afterRead replaces this with the
    // folder that holds its file.
    if (!paths.empty() && std::filesystem::is_directory(paths.front(), ec)) m_desktop.lastFolder = paths.front();
    showEntry(0);
    // Must follow showEntry, whose refresh rewrites the readout. With 12 entries and 2 refused
    // files it reads "12 spectra listed; 2 files not read".
    if (!read.refused.empty())
        m_readout->setText(
            QStringLiteral("%1 spectra listed; %2 files not read").arg(m_entries.size()).arg(read.refused.size()));
}

void MainWindow::showEntry(std::size_t i)
{
    if (i >= m_entries.size()) return;
    // A copy and not a reference, because the list can be replaced while the entry is being
    // opened.
    const SpectrumEntry entry = m_entries[i];
    m_currentEntry = i;
    (void)OpenDataFile(m_state, *m_platform, *m_form1Model, entry.path, OpenOptions{.spectrum = entry.spectrum});
    m_pointPopup->ClearPick();
    afterRead();
    afterCommand();
}

// Tests the listed spectra one after another through the shared state, then reads the spectrum
// shown before once more and tests it, so that the view ends where it started.
void MainWindow::testAllSpectra()
{
    if (m_entries.empty()) return;
    const std::size_t shown = m_currentEntry;
    QuietMessages quiet;
    NoWindows none;
    // Shares the status bar, availability, files and canvas with the real Platform, but swaps in
    // quiet messages and a window service that does nothing, so that no box interrupts the run.
    Platform background{quiet, *m_status, *m_availability, m_platform->files, none, m_plot->canvas()};
    QProgressDialog progress(QStringLiteral("Testing the spectra..."), QStringLiteral("Stop"), 0,
                             static_cast<int>(m_entries.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    m_seriesRun = TestAllSpectra(m_state, background, *m_form1Model, m_entries, [&](std::size_t done, std::size_t) {
        progress.setValue(static_cast<int>(done));
        // Lets a click on Stop be handled between two spectra; returning false then ends the run.
        // The progress dialog is window modal, which keeps the user from starting other commands
        // in this window meanwhile.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    // The spectrum shown before stays in view, now with its test.
    m_currentEntry = shown < m_entries.size() ? shown : 0;
    const SpectrumEntry entry = m_entries[m_currentEntry];
    (void)OpenDataFile(m_state, background, *m_form1Model, entry.path,
                       OpenOptions{.writeSettings = false, .spectrum = entry.spectrum});
    m_pointPopup->ClearPick();
    // Stands in for afterRead, which is not called here: the list with its new verdicts, the
    // current row and the recent files stay as they are, but the old undo steps must still go.
    m_undo.clear();
    // The free function is called with the quiet Platform, so no Difference graph opens; the
    // refresh in afterCommand then puts the verdict into the current row.
    if (m_state.DataSetIntact) norvane::DoKKtransform1Click(m_state, background);
    m_seriesPane->showRun(m_seriesRun);
    m_seriesPane->show();
    m_seriesPane->raise();
    afterCommand();
    // Counted after afterCommand, which may have updated the current row. Rows that neither passed
    // nor failed are in neither count, so after an early stop the two can add up to less than the
    // number of spectra.
    std::size_t pass = 0, fail = 0, flagged = 0;
    for (const SpectrumEntry& e : m_entries) {
        pass += e.verdict == TVerdict::vdPass ? 1 : 0;
        fail += e.verdict == TVerdict::vdFail ? 1 : 0;
    }
    for (SeriesFlag f : m_seriesRun.flags.flags) flagged += f != SeriesFlag::none ? 1 : 0;
    // Written last, because the refresh in afterCommand would replace it with the point readout.
    m_readout->setText(QStringLiteral("%1 of %2 spectra tested: %3 pass, %4 fail; %5 flagged in the series")
                           .arg(m_seriesRun.testedCount())
                           .arg(m_entries.size())
                           .arg(pass)
                           .arg(fail)
                           .arg(flagged));
}

// Runs a command that changes points so that it can be undone. Without intact data there is no
// state worth recording, and the command runs unrecorded.
void MainWindow::pointCommand(const std::function<void()>& command)
{
    if (!m_state.DataSetIntact) {
        command();
        return;
    }
    // begin has to see the state before the command and end the state after it, so nothing else
    // that changes the points belongs between them.
    m_undo.begin(m_state);
    command();
    m_undo.end(m_state);
}

void MainWindow::undoPointCommand()
{
    // The history is touched only while the data are intact; a false result means there was no
    // step to take back, and then nothing is redrawn.
    if (!m_state.DataSetIntact || !m_undo.undo(m_state)) return;
    // The history changes the state but draws nothing, so the plot is drawn again here, in the
    // representation and mode now chosen.
    if (m_state.PlotShown) ShowRepresentation(m_state, *m_platform, m_state.Representation, m_state.GraphMode);
    afterCommand();
}

void MainWindow::redoPointCommand()
{
    if (!m_state.DataSetIntact || !m_undo.redo(m_state)) return;
    if (m_state.PlotShown) ShowRepresentation(m_state, *m_platform, m_state.Representation, m_state.GraphMode);
    afterCommand();
}

// Draws the plot afresh at the screen's pixel ratio and, when a current test result exists, sets
// the residuals below it in one picture. Without such a result, or in the Differences view, the
// plot alone is returned.
QImage MainWindow::plotWithResiduals() const
{
    const double ratio = devicePixelRatioF();
    // A null image means that nothing could be rendered and is passed on as it is.
    QImage plot = RenderPlotView(m_state, m_plot->size(), ratio);
    if (plot.isNull()) return plot;
    // The Differences view shows the residuals already.
    if (!(m_state.KKDone && ResultIsCurrent(m_state)) || m_state.GraphMode == TGraphMode::gmDifferences) return plot;
    // The residuals under the plot, as wide as it and about two fifths of its height.
    const QSize units(m_plot->width(), std::max(200, m_plot->height() * 2 / 5));
    // units counts drawing units: a plot 600 high gives a strip of 240, while one of 400 would
    // give 160 and is raised to 200. The image behind it gets its pixels from the ratio.
    QImage residuals(ScaledPixels(units, ratio), QImage::Format_RGB32);
    residuals.setDevicePixelRatio(ratio);
    residuals.fill(Qt::white);
    {
        QtCanvas canvas(residuals, DifferenceGraphFont());
        DifferenceGraph graph;
        graph.DrawDifferenceGraph(m_state, canvas);
    }
    // Width and height of a QImage count real pixels, so the joined picture keeps the full
    // resolution of both parts.
    QImage both(plot.width(), plot.height() + residuals.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        // With the ratio reset to 1 the parts are copied pixel for pixel. At a ratio of 2, a plot
        // 1800 pixels wide would otherwise be painted 900 wide.
        plot.setDevicePixelRatio(1.0);
        residuals.setDevicePixelRatio(1.0);
        painter.drawImage(0, 0, plot);
        painter.drawImage(0, plot.height(), residuals);
    }
    return both;
}

void MainWindow::copyPlot()
{
    // Without a plot the clipboard keeps what it held.
    if (!m_state.PlotShown) return;
    QApplication::clipboard()->setImage(plotWithResiduals());
}

// Runs after the tool bar and docks are made, because restoreState matches them by object name and
// can place only those that exist.
void MainWindow::restoreDesktopSettings()
{
    if (!m_desktop.windowGeometry.empty())
        restoreGeometry(QByteArray::fromHex(QByteArray::fromStdString(m_desktop.windowGeometry)));
    if (!m_desktop.windowLayout.empty())
        restoreState(QByteArray::fromHex(QByteArray::fromStdString(m_desktop.windowLayout)));
    // The remembered folder fills in only for a data folder that is empty; one already set takes
    // precedence.
    if (!m_desktop.lastFolder.empty() && m_state.SystemSettings.DataDir.empty())
        m_state.SystemSettings.DataDir = m_desktop.lastFolder;
}

void MainWindow::storeDesktopSettings()
{
    // Geometry and layout are binary, so they are kept as hexadecimal text, which
    // restoreDesktopSettings decodes again.
    m_desktop.windowGeometry = saveGeometry().toHex().toStdString();
    m_desktop.windowLayout = saveState().toHex().toStdString();
    m_desktop.test = TestSettingsOf(m_state);
    // The result is ignored, so a settings file that cannot be written does not keep the window
    // from closing.
    if (!m_desktopFile.empty()) (void)WriteDesktopSettings(m_desktopFile, m_desktop);
}

std::vector<std::string> MainWindow::manualFolders() const
{
    // Folders set from outside replace the two standard ones altogether.
    if (!m_manualFolders.empty()) return m_manualFolders;
    // Beside the program in the build folder first, so that a build shows its own manual.
    return {localPath(QCoreApplication::applicationDirPath() + QStringLiteral("/help")), NORVANE_HELP_DIR};
}

void MainWindow::openManual()
{
    const std::vector<std::string> folders = manualFolders();
    const std::string page = FindManual(folders);
    if (page.empty()) {
        std::string where;
        // Joins the searched folders with a carriage return between them and none in front: "a"
        // and "b" give "a\rb". The warning thus tells the user where the manual was looked for.
        for (const std::string& f : folders) where += (where.empty() ? "" : "\r") + f;
        m_messages->warn(std::string(msg::ManualMissing) + where);
        return;
    }
    // A page opener set from outside takes the place of the desktop's own viewer.
    if (m_openPage)
        m_openPage(page);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(page.c_str())));
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Stored before the base class handles the event, while the window still has the geometry and
    // layout the user left.
    storeDesktopSettings();
    QMainWindow::closeEvent(e);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e)
{
    // Without this acceptance Qt would not deliver the drop. Whether the links are local files is
    // checked in dropEvent.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e)
{
    std::vector<std::string> paths;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(localPath(url.toLocalFile()));
    // Links that are not local files were passed over above; if none is left, the drop is not
    // accepted and the current data stay.
    if (paths.empty()) return;
    e->acceptProposedAction();
    openPaths(paths);
}

}  // namespace norvane
