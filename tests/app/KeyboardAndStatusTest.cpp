// The desktop without the mouse and without a stale answer: the keys of the commands, the
// exclusive choices, the picked point, the verdict in the status bar, the status panels at narrow
// widths, and the export dialog's start.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "RecordingPlatform.h"
#include "app/DataInfoWindow.h"
#include "app/MainWindow.h"
#include "app/PlotArea.h"
#include "app/PlotExport.h"
#include "app/TransformSettingsDialog.h"
#include "core/Messages.h"
#include "dialogs/PointCommands.h"
#include "statistics/StatusVerdict.h"

using namespace norvane;
using norvane::testing::ModalCloser;

namespace {

// Opens Data Info by its tool button and returns the row texts. The closer must exist before the
// click, because its callback collects the rows while the window is open. Afterwards the main
// window is made active again for the next keys; a failure to do so is reported as an extra row,
// as QVERIFY cannot return from a function with a result.
QStringList dataInfoRows(MainWindow& window)
{
    QStringList rows;
    ModalCloser closer([&](QWidget* w) {
        if (auto* info = qobject_cast<DataInfoWindow*>(w))
            for (int i = 0; i < info->list()->count(); ++i) rows << info->list()->item(i)->text();
    });
    window.toolButton(UiItem::SpeedButton5)->click();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) rows << QStringLiteral("(main window not active again)");
    return rows;
}

bool anyRowStartsWith(const QStringList& rows, const QString& start)
{
    return std::any_of(rows.begin(), rows.end(), [&](const QString& row) { return row.startsWith(start); });
}

}  // namespace

// Works a whole main window by its keys, actions and tool buttons. The private base supplies the
// window, the state, the temporary folder and the recording file dialogs and messages. A test
// queues an answer in openAnswers, saveAnswers or answers before the command that asks for it,
// then reads the requests, questions and warnings recorded. The helper open loads a copy of an
// example, and runTest produces the result whose panel, verdict and colour are checked.
class KeyboardAndStatusTest : public QObject, private norvane::testing::ShownMainWindow {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keysRunTheirCommands_data();
    void keysRunTheirCommands();
    void modesAndRepresentationsAreExclusiveChoices();
    void arrowsPickAPointThatSpaceAndDeleteActOn();
    void windowCommandsLeaveNoResultOfOtherData_data();
    void windowCommandsLeaveNoResultOfOtherData();
    void theVerdictStandsColouredBesideTheChiSquare_data();
    void theVerdictStandsColouredBesideTheChiSquare();
    void statusPanelWidthsGiveWayInTurn_data();
    void statusPanelWidthsGiveWayInTurn();
    void statusPanelsNeverOverlapAndKeepTheExtension_data();
    void statusPanelsNeverOverlapAndKeepTheExtension();
    void exportStartsBesideTheDataFileAndAsksBeforeReplacingResiduals();

private:
    void open(const QString& example);
    void runTest();
    void activate();
    // The text as the status logic holds it; the label on screen may show a shortened form.
    QString panel(int i) { return m_window->statusPanels().panelText(i); }

    QString m_path;
};

void KeyboardAndStatusTest::init()
{
    QVERIFY(showMainWindow());
}

void KeyboardAndStatusTest::cleanup()
{
    closeMainWindow();
}

// Loads a copy of an example through Ctrl+O. The path is queued first because the key asks for a
// file at once. An example used here must have 50 points. A second call in the same test loads the
// file anew.
void KeyboardAndStatusTest::open(const QString& example)
{
    m_path = norvane::testing::CopyExample(example, *m_dir);
    QVERIFY(!m_path.isEmpty());
    m_files->openAnswers.push_back(m_path.toStdString());
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(int(m_state->NumPoints), 50);
}

// Runs the Ctrl+K test and closes the Difference graph it opens. The closer has to be in place
// before the key, since the window is modal. The exact title list shows that one window came up
// and no other, and KKDone marks a result as present.
void KeyboardAndStatusTest::runTest()
{
    ModalCloser closer;
    QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(closer.titles, QStringList{QStringLiteral("Difference graph")});
    QVERIFY(m_state->KKDone);
    activate();
}

// The comma expression asks for activation again at every poll, for up to 5 seconds, instead of
// once. The extra parentheses keep it a single macro argument.
void KeyboardAndStatusTest::activate()
{
    // After a modal window the keys go to the main window again once it is active; a slow build
    // may still see the closed window active for a moment.
    QTRY_VERIFY_WITH_TIMEOUT((m_window->activateWindow(), QApplication::activeWindow() == m_window.get()), 5000);
}

// The effect column holds the one string that the test builds from what it observes, so a new row
// needs text in that form: "open dialog", "save dialog", "window " plus a title, or the name of
// the new representation or graph mode.
void KeyboardAndStatusTest::keysRunTheirCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+O Open") << int(Qt::Key_O) << ctrl << QStringLiteral("open dialog");
    QTest::newRow("Ctrl+S Save") << int(Qt::Key_S) << ctrl << QStringLiteral("save dialog");
    QTest::newRow("Ctrl+K test") << int(Qt::Key_K) << ctrl << QStringLiteral("window Difference graph");
    QTest::newRow("Ctrl+I Data Info") << int(Qt::Key_I) << ctrl << QStringLiteral("window Data Info");
    QTest::newRow("Ctrl+Z impedance") << int(Qt::Key_Z) << ctrl << QStringLiteral("Impedance");
    QTest::newRow("Ctrl+M modulus") << int(Qt::Key_M) << ctrl << QStringLiteral("Modulus");
    QTest::newRow("Ctrl+F3 Bode") << int(Qt::Key_F3) << ctrl << QStringLiteral("Bode, Mod/Alpha");
    QTest::newRow("Ctrl+E export") << int(Qt::Key_E) << ctrl << QStringLiteral("save dialog");
}

// Collects the changes in dialogs, windows, representation and graph mode into a list and compares
// it with the single expected effect, so a key that also did one of the other things would fail.
// Admittance is the starting point so that Ctrl+Z has a change to show.
void KeyboardAndStatusTest::keysRunTheirCommands()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    open(QStringLiteral("two-arc.dat"));
    runTest();
    QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(panel(1), QStringLiteral("Admittance"));
    // Counted after open, whose own request would otherwise appear as an effect of the key.
    const std::size_t opens = m_files->openRequests.size();
    const std::size_t saves = m_files->saveRequests.size();
    ModalCloser closer;
    QTest::keyClick(m_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QStringList seen;
    if (m_files->openRequests.size() > opens) seen << QStringLiteral("open dialog");
    if (m_files->saveRequests.size() > saves) seen << QStringLiteral("save dialog");
    for (const QString& title : closer.titles) seen << QStringLiteral("window ") + title;
    if (panel(1) != QStringLiteral("Admittance")) seen << panel(1);
    if (m_state->GraphMode != TGraphMode::gmComplex)
        seen << QString::fromLatin1(GraphModeNames[std::size_t(m_state->GraphMode)].data());
    QCOMPARE(seen, QStringList{effect});
    // The menus show each key beside its item.
    QVERIFY(m_window->dataInfoAction()->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_I));
    QVERIFY(m_window->action(UiItem::DoKKtransform1)->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_K));
}

// Graph modes and representations form two separate groups. The count of marked items in each is 0
// before a file is read and 1 from then on, also after a choice is repeated.
void KeyboardAndStatusTest::modesAndRepresentationsAreExclusiveChoices()
{
    const UiItem modes[] = {UiItem::Complex1, UiItem::BodeRealImag1, UiItem::BodeModAlpha1, UiItem::Differences1};
    const UiItem reps[] = {UiItem::ImpedanceZZ1, UiItem::AdmittanceYY1, UiItem::CapacitanceCC1,
                           UiItem::DielectricEpsEps1, UiItem::ModulusMM1};
    auto countChecked = [this](const auto& items) {
        int n = 0;
        for (UiItem item : items) n += m_window->action(item)->isChecked() ? 1 : 0;
        return n;
    };
    for (const auto* group :
         {m_window->action(UiItem::Complex1)->actionGroup(), m_window->action(UiItem::ImpedanceZZ1)->actionGroup()}) {
        QVERIFY(group);
        QCOMPARE(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    }
    // Pointers are compared, so the items must share one group object and not merely have groups
    // of the same kind.
    for (UiItem item : modes)
        QCOMPARE(m_window->action(item)->actionGroup(), m_window->action(modes[0])->actionGroup());
    for (UiItem item : reps) QCOMPARE(m_window->action(item)->actionGroup(), m_window->action(reps[0])->actionGroup());
    // Nothing marked before the first read.
    QCOMPARE(countChecked(modes), 0);
    QCOMPARE(countChecked(reps), 0);

    open(QStringLiteral("two-arc.dat"));
    QCOMPARE(countChecked(modes), 1);
    QCOMPARE(countChecked(reps), 1);
    QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(m_window.get(), Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(m_window->action(UiItem::CapacitanceCC1)->isChecked());
    QVERIFY(m_window->action(UiItem::BodeRealImag1)->isChecked());
    QCOMPARE(countChecked(modes), 1);
    QCOMPARE(countChecked(reps), 1);
    // Choosing the marked item again keeps the mark where it is.
    QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(m_window->action(UiItem::CapacitanceCC1)->isChecked());
    QCOMPARE(countChecked(reps), 1);
    QCOMPARE(m_state->Representation, TRepresentation::repCapacitance);
}

// Walks the pick with the arrow keys and checks it at its limits. The first Right picks point 1,
// so three Rights and one Left end on point 2. Space excludes that point and includes it again.
// The steps after Delete count on the 49 points it leaves.
void KeyboardAndStatusTest::arrowsPickAPointThatSpaceAndDeleteActOn()
{
    open(QStringLiteral("two-arc.dat"));
    // Without a pick the keys of the point commands do nothing.
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QTest::keyClick(m_window.get(), Qt::Key_Delete);
    QCOMPARE(int(m_state->NumPoints), 50);
    QVERIFY(!m_window->action(UiItem::DeletePoint1)->isEnabled());

    QTest::keyClick(m_window.get(), Qt::Key_Right);
    QTest::keyClick(m_window.get(), Qt::Key_Right);
    QTest::keyClick(m_window.get(), Qt::Key_Right);
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    QCOMPARE(m_window->pointPopup().picked(), std::optional<std::uint16_t>(2));
    QVERIFY(m_window->action(UiItem::DeletePoint1)->isEnabled());
    // The picked point is ringed on the screen, not in the plot's image.
    const auto drawn = std::find_if(m_state->DrawnPoints.begin(), m_state->DrawnPoints.end(),
                                    [](const TDrawnPoint& p) { return p.Index == 2; });
    QVERIFY(drawn != m_state->DrawnPoints.end());
    const QImage screen = m_window->plotArea()->grab().toImage();
    const double ratio = screen.devicePixelRatio();
    // A square of 20 by 20 around the point in widget units, scaled to the pixels of the grabbed
    // image: at a device pixel ratio of 2 it is 40 by 40.
    const QRect around(int((drawn->X - 10) * ratio), int((drawn->Y - 10) * ratio), int(20 * ratio), int(20 * ratio));
    // Counts pixels of the ring's colour with the alpha byte masked off. Positions outside the
    // image are skipped, as the square can reach over an edge.
    auto ringPixels = [&](const QImage& image) {
        int n = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (PlotArea::PickedRing & 0xFFFFFF)) ++n;
        return n;
    };
    QVERIFY(ringPixels(screen) > 10);
    QCOMPARE(ringPixels(m_window->plotArea()->image()), 0);

    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QCOMPARE(int(m_state->Excluded[2]), 1);
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QCOMPARE(int(m_state->Excluded[2]), 0);
    // Kept before the Delete: once point 2 is gone, the old point 3 moves down to index 2.
    const double third = m_state->FreqData[3];
    QTest::keyClick(m_window.get(), Qt::Key_Delete);
    QCOMPARE(int(m_state->NumPoints), 49);
    QCOMPARE(m_state->FreqData[2], third);
    // The deleted point takes its pick with it.
    QCOMPARE(m_window->pointPopup().picked(), std::optional<std::uint16_t>{});
    // At the ends the pick stays on the last point there is.
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    // With no pick, Left starts from the far end, which is 49 after the Delete. Sixty more presses
    // exceed the 48 steps down to point 1, so the pick has to stop there rather than wrap.
    QCOMPARE(m_window->pointPopup().picked(), std::optional<std::uint16_t>(49));
    for (int i = 0; i < 60; ++i) QTest::keyClick(m_window.get(), Qt::Key_Left);
    QCOMPARE(m_window->pointPopup().picked(), std::optional<std::uint16_t>(1));
    // The menu key opens the pop-up beside the picked point, with its point items on.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0),
                              m_window->plotArea()->mapToGlobal(QPoint(0, 0)));
    // The keyboard reason tells this event from a right click. The position 0, 0 it carries must
    // not replace the pick, which is checked after the menu is hidden.
    QApplication::sendEvent(m_window->plotArea(), &menuKey);
    QTRY_VERIFY(m_window->popupMenu()->isVisible());
    m_window->popupMenu()->hide();
    QCOMPARE(m_window->pointPopup().picked(), std::optional<std::uint16_t>(1));
    // A new file forgets the pick.
    open(QStringLiteral("two-arc.dat"));
    QCOMPARE(m_window->pointPopup().picked(), std::optional<std::uint16_t>{});
    QVERIFY(!m_window->action(UiItem::DeselectPoint1)->isEnabled());
}

// For rows marked true the result has to go, because the points, their values or the selection
// change. For rows marked false it has to stay. The names are matched literally by the chain of
// branches in the test, so a new row needs its own branch there.
void KeyboardAndStatusTest::windowCommandsLeaveNoResultOfOtherData_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("changesData");
    for (const char* name : {"Delete", "Space", "Select First", "Select Last", "-Zre", "-Zim", "Open", "Default"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    for (const char* name : {"Ctrl+A", "F5", "Ctrl+F4", "Cancel"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

// Obtains a result, runs one command and then looks for the result in four places: the chi-square
// panel, KKDone, the Verdict row of Data Info and the answer to Ctrl+S. Either all of them have
// lost it or all still have it.
void KeyboardAndStatusTest::windowCommandsLeaveNoResultOfOtherData()
{
    QFETCH(QString, command);
    QFETCH(bool, changesData);
    open(QStringLiteral("two-arc.dat"));
    if (command == QStringLiteral("Default")) {
        // A narrowed range for "Default" to undo.
        m_state->FitFirst = 5;
        m_state->FreqMin = m_state->FreqData[5];
    }
    // Comes after the narrowing, so that the result belongs to points 5 to 50 and the wider
    // selection set by "Default" makes it stale.
    runTest();
    const QString chi = panel(3);
    // Makes sure the row exists at first; without this its absence later would prove nothing.
    QVERIFY(anyRowStartsWith(dataInfoRows(*m_window), QStringLiteral("Verdict: ")));

    // Works the modal dialog from inside the closer's callback, while it is open. With defaults it
    // presses "Default" and OK; otherwise it types into the minimum-frequency field and cancels,
    // so that an entry already begun must not cost the result either.
    auto transformSettings = [this](bool defaults) {
        ModalCloser closer([defaults](QWidget* w) {
            auto* dialog = qobject_cast<TransformSettingsDialog*>(w);
            QVERIFY(dialog);
            if (defaults) {
                QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
                QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            } else {
                dialog->edit2()->setFocus();
                QTest::keyClicks(dialog->edit2(), QStringLiteral("1"));
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            }
        });
        m_window->action(UiItem::TransformSettings1)->trigger();
        QCOMPARE(closer.titles.size(), 1);
        activate();
    };
    // Picks point 4 for the point commands. Being neither the first nor the last of 50, it gives
    // Select First and Select Last a real change to make.
    for (int i = 0; i < 4; ++i) QTest::keyClick(m_window.get(), Qt::Key_Right);
    if (command == QStringLiteral("Delete"))
        QTest::keyClick(m_window.get(), Qt::Key_Delete);
    else if (command == QStringLiteral("Space"))
        QTest::keyClick(m_window.get(), Qt::Key_Space);
    else if (command == QStringLiteral("Select First"))
        m_window->action(UiItem::Select1)->trigger();
    else if (command == QStringLiteral("Select Last"))
        m_window->action(UiItem::SelectLast1)->trigger();
    else if (command == QStringLiteral("-Zre"))
        m_window->toolButton(UiItem::SpeedButton3)->click();
    else if (command == QStringLiteral("-Zim"))
        m_window->toolButton(UiItem::SpeedButton4)->click();
    else if (command == QStringLiteral("Open"))
        open(QStringLiteral("two-arc.dat"));
    else if (command == QStringLiteral("Default"))
        transformSettings(true);
    else if (command == QStringLiteral("Cancel"))
        transformSettings(false);
    else if (command == QStringLiteral("Ctrl+A"))
        QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
    else if (command == QStringLiteral("F5"))
        QTest::keyClick(m_window.get(), Qt::Key_F5);
    else if (command == QStringLiteral("Ctrl+F4"))
        QTest::keyClick(m_window.get(), Qt::Key_F4, Qt::ControlModifier);

    // Read before Ctrl+S. The warnings are then cleared and the empty answer cancels the save
    // dialog, so the list holds only the reply to this save: NoResultToSave without a result,
    // DataNotSaved with one.
    const QStringList rows = dataInfoRows(*m_window);
    m_messages->warnings.clear();
    m_files->saveAnswers.push_back(std::nullopt);
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    if (changesData) {
        QCOMPARE(panel(3), QStringLiteral("ChiSq="));
        QCOMPARE(m_window->statusPanels().panelTone(3), PanelTone::plain);
        QVERIFY(!m_state->KKDone);
        QVERIFY(!anyRowStartsWith(rows, QStringLiteral("Verdict: ")));
        QCOMPARE(m_messages->warnings, std::vector<std::string>{std::string(msg::NoResultToSave)});
    } else {
        QCOMPARE(panel(3), chi);
        QVERIFY(m_state->KKDone);
        QVERIFY(anyRowStartsWith(rows, QStringLiteral("Verdict: ")));
        // Save asks for a name; the cancelled dialog says "Data not saved".
        QCOMPARE(m_messages->warnings, std::vector<std::string>{std::string(msg::DataNotSaved)});
    }
}

void KeyboardAndStatusTest::theVerdictStandsColouredBesideTheChiSquare_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("stationary") << QStringLiteral("two-arc.dat") << QStringLiteral("pass");
    QTest::newRow("drifting") << QStringLiteral("two-arc-drift.dat") << QStringLiteral("fail: ");
}

// Checks the panel against ChiSqPanelText for the state's own numbers, then the colour: green for
// pass, red for fail. After the Delete the colour is compared with the status bar's own text
// colour, not with a fixed value.
void KeyboardAndStatusTest::theVerdictStandsColouredBesideTheChiSquare()
{
    QFETCH(QString, example);
    QFETCH(QString, verdict);
    open(example);
    runTest();
    const QString text = panel(3);
    QCOMPARE(text, QString::fromUtf8(ChiSqPanelText(m_state->ChiSq, m_state->KKSummary).c_str()));
    QVERIFY2(text.contains(QStringLiteral(" \u00B7 ") + verdict), qPrintable(text));
    const bool pass = verdict == QStringLiteral("pass");
    QLabel* label = m_window->statusPanels().panel(3);
    const QColor shown = label->palette().color(QPalette::WindowText);
    QCOMPARE(shown, pass ? QColor(0, 110, 0) : QColor(190, 0, 0));
    // The whole text is readable: in the panel where it fits the window's own width, else cut
    // with its whole in the panel's tooltip.
    QVERIFY2(label->text() == text || label->toolTip() == text, qPrintable(label->text()));
    // Deleting a point takes verdict and colour away.
    QTest::keyClick(m_window.get(), Qt::Key_Right);
    QTest::keyClick(m_window.get(), Qt::Key_Delete);
    QCOMPARE(panel(3), QStringLiteral("ChiSq="));
    QCOMPARE(label->palette().color(QPalette::WindowText),
             m_window->statusBar()->palette().color(QPalette::WindowText));
}

// Widths of the four panels, with three gaps of 2 between them: 100 + 100 + 250 + 344 + 6 = 800.
// At 600 the name panel shrinks to 194 so that the last gets its 200; at 400 the name stops at 60
// and the last shrinks to 134; at 316 the last stops at 50; at 276 the first two give way equally,
// to 80; at 100 they are gone and the name falls to 44.
void KeyboardAndStatusTest::statusPanelWidthsGiveWayInTurn_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("lastWants");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("wide") << 800 << 120 << QList<int>{100, 100, 250, 344};
    QTest::newRow("last text needs room") << 600 << 200 << QList<int>{100, 100, 194, 200};
    QTest::newRow("name at its least") << 400 << 200 << QList<int>{100, 100, 60, 134};
    QTest::newRow("last at its least") << 316 << 200 << QList<int>{100, 100, 60, 50};
    QTest::newRow("first two alike") << 276 << 200 << QList<int>{80, 80, 60, 50};
    QTest::newRow("nothing left") << 100 << 200 << QList<int>{0, 0, 44, 50};
}

void KeyboardAndStatusTest::statusPanelWidthsGiveWayInTurn()
{
    QFETCH(int, available);
    QFETCH(int, lastWants);
    QFETCH(QList<int>, widths);
    const std::array<int, 4> w = StatusPanelWidths(available, lastWants);
    QCOMPARE((QList<int>{w[0], w[1], w[2], w[3]}), widths);
    // The max covers a width smaller than the gaps themselves, where the panels may take nothing.
    QVERIFY(w[0] + w[1] + w[2] + w[3] + 3 * StatusPanelGap <= std::max(available, 3 * StatusPanelGap));
}

void KeyboardAndStatusTest::statusPanelsNeverOverlapAndKeepTheExtension_data()
{
    QTest::addColumn<int>("width");
    for (int width : {613, 450, 330, 240}) QTest::newRow(qPrintable(QString::number(width))) << width;
}

// Opens a file with a long name, produces a result so that the last panel has its long text, and
// narrows the window. The name has 45 characters, over the 40 that the logic's text may hold. The
// helper open is not used, because it would load the example under its own short name.
void KeyboardAndStatusTest::statusPanelsNeverOverlapAndKeepTheExtension()
{
    QFETCH(int, width);
    // A name longer than the panel, in a folder of its own.
    const QString folder = m_dir->filePath(QStringLiteral("measurements"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/cell-seven-after-cycling-at-forty-degrees.dat");
    QVERIFY(QFile::copy(norvane::testing::CopyExample(QStringLiteral("two-arc.dat"), *m_dir), path));
    m_files->openAnswers.push_back(path.toStdString());
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    runTest();
    m_window->resize(width, m_window->height());
    // The window may stop at its minimum size hint, so a requested 240 can end wider; the checks
    // below use the width it has. The events still pending are then handled so that the panels
    // settle.
    QTRY_VERIFY(m_window->width() <= std::max(width, m_window->minimumSizeHint().width()));
    QCoreApplication::processEvents();
    QRect previous;
    for (int i = 0; i < 4; ++i) {
        QLabel* label = m_window->statusPanels().panel(i);
        // A hidden or empty panel takes no part; the next visible one is compared with the last
        // visible before it. QRect::right is the last column inside, hence the strict comparison.
        const QRect r = label->isVisible() ? label->geometry() : QRect();
        if (r.isEmpty()) continue;
        QVERIFY2(previous.isNull() || r.left() > previous.right(), qPrintable(QString::number(i)));
        // The geometry is relative to the label's parent. Taking away the label's position leaves
        // its own origin, which mapTo turns into window coordinates.
        QVERIFY(label->mapTo(m_window.get(), r.topLeft() - label->pos()).x() + r.width() <= m_window->width());
        previous = r;
    }
    QLabel* name = m_window->statusPanels().panel(2);
    // 60 is where the name panel stops shrinking in the width table until the others have given
    // way; at or under it the extension is not asked for.
    if (name->isVisible() && name->width() > 60) {
        QVERIFY2(name->text().endsWith(QStringLiteral(".dat")), qPrintable(name->text()));
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width());
    }
    // Set NORVANE_PLOT_OUT to a folder to keep the window for a look.
    if (const QByteArray out = qgetenv("NORVANE_PLOT_OUT"); !out.isEmpty())
        m_window->grab().save(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("status-%1.png").arg(width)));
    // The logic's text keeps the extension too, within its 40 characters.
    QVERIFY(panel(2).endsWith(QStringLiteral(".dat")));
    QVERIFY(panel(2).size() <= 40);
}

// Exports twice over an existing residual picture, whose name comes from the chosen one:
// two-arc.png leads to two-arc-residuals.png. The old file holds plain text, so its content shows
// whether it was kept and a readable image shows that it was replaced.
void KeyboardAndStatusTest::exportStartsBesideTheDataFileAndAsksBeforeReplacingResiduals()
{
    open(QStringLiteral("two-arc.dat"));
    runTest();
    const FileDialogRequest request = ExportRequest(*m_state);
    QCOMPARE(QString::fromStdString(request.initialDir), QFileInfo(m_path).absolutePath() + QLatin1Char('/'));
    QCOMPARE(QString::fromStdString(request.initialName), QStringLiteral("two-arc.png"));

    const QString view = m_dir->filePath(QStringLiteral("two-arc.png"));
    const QString residuals = m_dir->filePath(QStringLiteral("two-arc-residuals.png"));
    QFile old(residuals);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old picture");
    old.close();
    // No: the plot is written, the residual picture kept, and the user told so.
    m_files->saveAnswers.push_back(view.toStdString());
    m_messages->answers.push_back(false);
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(m_files->saveRequests.back().initialName, std::string("two-arc.png"));
    QCOMPARE(m_messages->questions.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(m_messages->questions[0]).contains(QStringLiteral("two-arc-residuals.png")));
    // A QImage that fails to load is null and has width 0, so this checks for a readable picture
    // and not only for a file.
    QVERIFY(QImage(view).width() > 0);
    QCOMPARE(m_messages->warnings,
             std::vector<std::string>{std::string(msg::ResidualPictureKept) + residuals.toStdString()});
    m_messages->warnings.clear();
    QFile kept(residuals);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old picture"));
    // Closed before the second export, which has to replace this file; an open handle can block
    // that on some platforms.
    kept.close();
    // Yes: both are written.
    m_files->saveAnswers.push_back(view.toStdString());
    m_messages->answers.push_back(true);
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
    // The list still holds the first question, so one was added. By now two-arc.png exists as
    // well, yet it brings no question of its own here.
    QCOMPARE(m_messages->questions.size(), std::size_t{2});
    QVERIFY(QImage(view).width() > 0);
    QVERIFY(QImage(residuals).width() > 0);
    QVERIFY(m_messages->warnings.empty());
}

// Creates the application object and runs the slots. The moc include after it is needed because a
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(KeyboardAndStatusTest)
#include "KeyboardAndStatusTest.moc"
