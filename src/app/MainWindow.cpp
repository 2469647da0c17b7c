// The main window SDIAppForm.
#include "app/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <tuple>

#include "app/AboutBox.h"
#include "app/DataInfoWindow.h"
#include "app/DifferenceGraphWindow.h"
#include "app/FilePropertiesDialog.h"
#include "app/Pictures.h"
#include "app/PlotArea.h"
#include "app/PlotExport.h"
#include "app/TimeResponseWindow.h"
#include "app/TransformSettingsDialog.h"
#include "app/WindowCommands.h"
#include "app/WindowPlacement.h"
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
#include "representations/Representations.h"

namespace norvane {

MainWindow::MainWindow(SharedState& state, MainWindowSeams seams, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_qtMessages(this), m_qtFiles(this)
{
    setObjectName(QStringLiteral("SDIAppForm"));
    setWindowTitle(QStringLiteral("Norvane"));
    m_messages = std::make_unique<DeferredMessages>(seams.messages ? *seams.messages : m_qtMessages);
    m_status = std::make_unique<QtStatusBar>(statusBar());
    m_availability = std::make_unique<CommandAvailability>(m_controls);

    m_plot = new PlotArea(this);
    setCentralWidget(m_plot);
    createMenus();
    createToolBar();
    createContextMenu();
    createWindows();
    if (!seams.windows) m_qtWindows = std::make_unique<QtModalWindows>(*m_form3);

    m_platform = std::make_unique<Platform>(Platform{*m_messages, *m_status, *m_availability,
                                                     seams.files ? *seams.files : m_qtFiles,
                                                     seams.windows ? *seams.windows : *m_qtWindows, m_plot->canvas()});
    m_form1Model = std::make_unique<TransformSettingsForm>(m_state, *m_messages);
    m_form1 = new TransformSettingsDialog(*m_form1Model, this);
    m_zoom = std::make_unique<PlotZoom>(m_state, *m_platform);
    m_plot->setZoom(m_zoom.get());
    m_plot->setContextMenu(m_popup, [this] { return m_availability->autoPopup(); });
    m_plot->setRedrawHandler([this] { FormResize(); });
    m_pointPopup = std::make_unique<PlotPopup>(m_state, *m_platform, *m_form1Model);
    m_plot->setPopupPosition([this](int x, int y) { m_pointPopup->PopupAt(x, y); });
    m_plot->setPickedPoints([this] { return pickedPixels(); });
    m_availability->applyStartState();
    // The keys of the plot (the picked point's arrows, Delete and Space) reach it from the start.
    m_plot->setFocusPolicy(Qt::StrongFocus);
    m_plot->setFocus();

    resize(613, 461);
    CentreOnScreen(*this);
}

MainWindow::~MainWindow() = default;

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
        m_pointPopup->ClearPick();
        afterCommand();
    });
}

QAction* MainWindow::addItem(QMenu* menu, std::optional<UiItem> item, const QString& text,
                             std::function<void()> handler, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(text);
    action->setShortcut(shortcut);
    if (item) m_controls.bind(*item, action);
    connect(action, &QAction::triggered, this, [this, menu, handler = std::move(handler)] {
        // A shortcut of an item in a disabled menu does nothing, as the item cannot be reached.
        for (QMenu* m = menu; m; m = qobject_cast<QMenu*>(m->parentWidget()))
            if (!m->menuAction()->isEnabled()) return;
        if (!handler) return;
        handler();
        afterCommand();
    });
    return action;
}

QAction* MainWindow::addItem(QMenu* menu, UiItem item, const QString& text, void (MainWindow::*handler)(),
                             const QKeySequence& shortcut)
{
    std::function<void()> call;
    if (handler) call = [this, handler] { (this->*handler)(); };
    return addItem(menu, item, text, std::move(call), shortcut);
}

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
    file->addSeparator();
    addItem(file, UiItem::Datasettings1, QStringLiteral("&Data settings"), &MainWindow::Datasettings1Click);
    // The "data info" button's window, with a key of its own.
    m_dataInfo = file->addAction(QStringLiteral("Data &Info..."));
    m_dataInfo->setObjectName(QStringLiteral("DataInfo1"));
    m_dataInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(m_dataInfo, &QAction::triggered, this, [this] { run(&MainWindow::SpeedButton5Click); });
    file->addSeparator();
    addItem(file, UiItem::ExitItem, QStringLiteral("E&xit"), &MainWindow::ExitItemClick,
            QKeySequence(Qt::ALT | Qt::Key_X));
    createGraphicsMenu();
    createKKMenu();
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    m_controls.bind(UiItem::Help1, help->menuAction());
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
}

void MainWindow::createPointMenu()
{
    // The pop-up's point items for the keyboard: the arrows move the pick from point to point,
    // Space and Delete act on it. They share their states with the pop-up's items.
    QMenu* points = m_graphicsMenu->addMenu(QStringLiteral("&Point"));
    points->setObjectName(QStringLiteral("PointMenu1"));
    addItem(points, UiItem::Select1, QStringLiteral("Select &First"), [this] { m_pointPopup->Select1Click(); });
    addItem(points, UiItem::SelectLast1, QStringLiteral("Select &Last"), [this] { m_pointPopup->SelectLast1Click(); });
    addItem(
        points, UiItem::DeselectPoint1, QStringLiteral("&Deselect Point"),
        [this] { m_pointPopup->DeselectPoint1Click(); }, QKeySequence(Qt::Key_Space));
    addItem(
        points, UiItem::DeletePoint1, QStringLiteral("D&elete Point"), [this] { m_pointPopup->DeletePoint1Click(); },
        QKeySequence(Qt::Key_Delete));
    points->addSeparator();
    m_nextPoint = addItem(
        points, std::nullopt, QStringLiteral("&Next Point"), [this] { m_pointPopup->MovePick(1); },
        QKeySequence(Qt::Key_Right));
    m_previousPoint = addItem(
        points, std::nullopt, QStringLiteral("P&revious Point"), [this] { m_pointPopup->MovePick(-1); },
        QKeySequence(Qt::Key_Left));
    // Their keys act while the plot has the focus (it has it from the start), so that Space on a
    // tool button still presses the button.
    for (QAction* a : points->actions()) {
        if (a->shortcut().isEmpty()) continue;
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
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
}

void MainWindow::createToolBar()
{
    auto* bar = new QToolBar(QStringLiteral("SpeedPanel"), this);
    bar->setObjectName(QStringLiteral("SpeedPanel"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(30);
    bar->setIconSize(QSize(19, 19));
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
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        bar->addWidget(button);
        m_controls.bind(b.item, action);
        m_buttons[b.item] = button;
        connect(action, &QAction::triggered, this, [this, handler = b.handler] { run(handler); });
    }
    addButtonShortcuts();
}

void MainWindow::addButtonShortcuts()
{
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
    const std::tuple<UiItem, const char*, PointCommand> pointItems[] = {
        {UiItem::Select1, "Select First", &PlotPopup::Select1Click},
        {UiItem::SelectLast1, "Select Last", &PlotPopup::SelectLast1Click},
        {UiItem::DeselectPoint1, "Deselect Point", &PlotPopup::DeselectPoint1Click},
        {UiItem::DeletePoint1, "Delete Point", &PlotPopup::DeletePoint1Click},
    };
    for (const auto& [item, text, command] : pointItems)
        addItem(m_popup, item, QString::fromLatin1(text), [this, command = command] { ((*m_pointPopup).*command)(); });
    addItem(m_popup, UiItem::KKTransformTest1, QStringLiteral("K-K Transform Test"), &MainWindow::DoKKtransform1Click);
}

QToolButton* MainWindow::toolButton(UiItem item) const
{
    auto it = m_buttons.find(item);
    return it == m_buttons.end() ? nullptr : it->second;
}

void MainWindow::run(void (MainWindow::*handler)())
{
    if (!handler) return;
    (this->*handler)();
    afterCommand();
}

void MainWindow::afterCommand()
{
    // Whatever the command changed, no result of other data stays in view.
    ShowOnlyCurrentResult(m_state, *m_platform);
    m_plot->present();
}

std::vector<QPoint> MainWindow::pickedPixels() const
{
    std::vector<QPoint> pixels;
    const std::optional<std::uint16_t> picked = m_pointPopup->picked();
    if (!picked || !m_state.PlotShown) return pixels;
    for (const TDrawnPoint& p : m_state.DrawnPoints)
        if (p.Index == *picked) pixels.emplace_back(p.X, p.Y);
    return pixels;
}

void MainWindow::FormResize()
{
    m_messages->beginDrawing();
    RedrawPlot(m_state, *m_platform);
    m_messages->endDrawing();
}

void MainWindow::openFile(const std::string& path)
{
    (void)OpenDataFile(m_state, *m_platform, *m_form1Model, path);
    m_pointPopup->ClearPick();
    afterCommand();
}

void MainWindow::OpenItemClick()
{
    norvane::OpenItemClick(m_state, *m_platform, *m_form1Model);
    m_pointPopup->ClearPick();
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
    close();
}

void MainWindow::GraphModeClick(TGraphMode mode)
{
    SetGraphMode(m_state, *m_platform, mode);
}

void MainWindow::RepresentationClick(TRepresentation rep)
{
    ShowRepresentation(m_state, *m_platform, rep, m_state.GraphMode);
}

void MainWindow::TransformSettings1Click()
{
    m_form1->TransformSettings1Click();
}

void MainWindow::DoKKtransform1Click()
{
    norvane::DoKKtransform1Click(m_state, *m_platform);
}

// The curve goes to a window of its own; the main plot keeps its view.
void MainWindow::Timetransform1Click()
{
    TimeResponse response;
    const TimeTransformResult result = RunTimeTransform(m_state, TimeResponseFilePath(), response);
    if (result.status == TimeTransformStatus::Done)
        m_timeWindow->showResponse(response);
    else
        m_messages->warn(TimeTransformFailureText(result));
}

void MainWindow::ExportPlotClick()
{
    (void)norvane::ExportPlotClick(m_state, *m_platform, m_plot->size(), m_plot->devicePixelRatioF());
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
    if (m_availability->dataAvailable()) norvane::SpeedButton3Click(m_state, *m_platform);
}

void MainWindow::SpeedButton4Click()
{
    if (m_availability->dataAvailable()) norvane::SpeedButton4Click(m_state, *m_platform);
}

}  // namespace norvane
