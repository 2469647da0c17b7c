// The workbench around the plot, as a user goes through it: the spectra panel of a file of
// cycles, the residuals pane and the result panel after a test, Test All Spectra, several files
// and drag and drop, the picked point's readout, Undo and Redo of the point commands, Copy Plot,
// and the layout and settings that the next start brings back.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include "AppTestSupport.h"
#include "RecordingPlatform.h"
#include "app/DifferenceGraphWindow.h"
#include "app/MainWindow.h"
#include "app/PlotArea.h"
#include "app/WorkbenchDocks.h"
#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "graphics/DifferenceGraph.h"

using namespace norvane;
using norvane::testing::ModalCloser;

// Each test gets a fresh window from init and mostly works it with real key presses. After a modal
// window has closed, the keys reach the main window only when it is active again, which is why
// runTest ends with activateAgain. The rows of the spectra panel and the named values of the
// result panel are what most checks read, next to the state itself.
class WorkbenchTest : public QObject, private norvane::testing::ShownMainWindow {
    Q_OBJECT
private slots:
    void init() { QVERIFY(showMainWindow()); }
    void cleanup() { closeMainWindow(); }

    void aFileOfTwelveCyclesShowsTwelveLabelledRows();
    void choosingARowShowsItsSpectrum();
    void afterTheTestDataModelAndResidualsAreInViewAtOnce();
    void theDifferenceGraphCanBeTurnedOff();
    void testAllSpectraMarksEveryRowAndDrawsTheSeries();
    void severalFilesAndDroppedFilesFillThePanel();
    void thePickedPointIsReadOutInTheStatusBarAndOnHover();
    void undoAndRedoTakeThePointCommandsBackAndForth();
    void theNewKeysClashWithNoneOfTheProgram();
    void copyPlotPutsTheViewAndItsResidualsOnTheClipboard();
    void layoutRecentFilesAndTestSettingsAreRemembered();
    void helpOpensTheManualOrSaysWhereItLooked();
    void theModelIsALineUnlessCirclesAreChosen();
    void exportAtAChosenSizeAndResolution();

private:
    // Hands the path straight to the window, so no answer for a file dialog has to be queued
    // first.
    void open(const QString& example)
    {
        const QString path = norvane::testing::CopyExample(example, *m_dir);
        QVERIFY(!path.isEmpty());
        m_window->openFile(path.toStdString());
    }
    // Of the columns the tests read, 0 is the row's number, 1 its label, 2 the verdict and 5 the
    // file name.
    QTreeWidget* rows() { return m_window->spectraPanel()->list(); }
    // Looks the name up in the first column and returns the text beside it. Without such a row the
    // result is a null string, which compares equal to an empty one; the tests use that to check
    // that no verdict is shown.
    QString resultValue(const QString& name)
    {
        QTreeWidget* t = m_window->resultPanel()->table();
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == name) return t->topLevelItem(i)->text(1);
        return {};
    }
    /// After a modal window the keys go to the main window again once it is active; a slow build
    /// may still see the closed window active for a moment.
    bool activateAgain()
    {
        // Asks for activation again on each pass, for up to 5 seconds, while events are processed
        // in between. A focus widget is required too, since an active window without one is not
        // yet ready for the keys.
        return QTest::qWaitFor(
            [&] {
                m_window->activateWindow();
                return QApplication::activeWindow() == m_window.get() && QApplication::focusWidget() != nullptr;
            },
            5000);
    }
    /// Ctrl+K, closing the Difference graph if it opens; the titles of the windows closed.
    QStringList runTest()
    {
        ModalCloser closer;
        QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
        const bool active = activateAgain();
        // A marker in place of the titles makes a test that compares them fail with a readable
        // reason.
        if (!active) return {QStringLiteral("main window not active")};
        return closer.titles;
    }
};

void WorkbenchTest::aFileOfTwelveCyclesShowsTwelveLabelledRows()
{
    open(QStringLiteral("twelve-cycles.mpt"));
    QCOMPARE(rows()->topLevelItemCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // Rows count from 0 and the spectra from 1, so row 0 reads "1" and "cycle number 1".
        QCOMPARE(rows()->topLevelItem(i)->text(0), QString::number(i + 1));
        QCOMPARE(rows()->topLevelItem(i)->text(1), QStringLiteral("cycle number %1").arg(i + 1));
        QCOMPARE(rows()->topLevelItem(i)->text(3), QStringLiteral("36"));
        QCOMPARE(rows()->topLevelItem(i)->text(4), QStringLiteral("10 mHz to 100 kHz"));
    }
    QCOMPARE(rows()->indexOfTopLevelItem(rows()->currentItem()), 0);
    // One file: its name is not repeated on every row.
    QVERIFY(rows()->isColumnHidden(5));
}

void WorkbenchTest::choosingARowShowsItsSpectrum()
{
    open(QStringLiteral("twelve-cycles.mpt"));
    rows()->setCurrentItem(rows()->topLevelItem(9));
    // The two numbers differ by design: SpectrumIndex counts from 1 and currentEntry from 0, so
    // row 9 is spectrum 10.
    QCOMPARE(int(m_state->SpectrumIndex), 10);
    QCOMPARE(m_window->currentEntry(), std::size_t(9));
    QVERIFY(m_state->DataSetIntact);
    // The list stays the file's list, with the chosen row selected.
    QCOMPARE(rows()->topLevelItemCount(), 12);
    QCOMPARE(rows()->indexOfTopLevelItem(rows()->currentItem()), 9);
}

void WorkbenchTest::afterTheTestDataModelAndResidualsAreInViewAtOnce()
{
    open(QStringLiteral("two-arc.dat"));
    QVERIFY(!m_window->residualsPane()->showsResiduals());
    QCOMPARE(resultValue(QStringLiteral("verdict")), QString());
    // While the Difference graph is open, the window behind it shows the model and the residuals.
    int modelPixels = 0;
    bool paneShown = false;
    {
        // The callback only records what it sees. A failed QVERIFY in here would leave just the
        // lambda, so the values are checked after the window has closed.
        ModalCloser closer([&](QWidget*) {
            modelPixels = norvane::testing::CountPixels(m_window->plotArea()->image(), qRgb(255, 0, 0));
            paneShown = m_window->residualsPane()->showsResiduals();
        });
        QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(closer.titles, QStringList{QStringLiteral("Difference graph")});
    }
    QVERIFY(modelPixels > 50);
    QVERIFY(paneShown);
    QVERIFY(activateAgain());
    // The plot with the model, the residuals pane and the result panel, all in one window.
    QVERIFY(norvane::testing::CountPixels(m_window->plotArea()->image(), qRgb(255, 0, 0)) > 50);
    QVERIFY(m_window->residualsPane()->showsResiduals());
    const QImage& residuals = m_window->residualsPane()->view()->image();
    // Both colours must be there, as the residuals are drawn in red and in blue.
    QVERIFY(norvane::testing::CountPixels(residuals, qRgb(255, 0, 0)) > 20);
    QVERIFY(norvane::testing::CountPixels(residuals, qRgb(0, 0, 255)) > 20);
    QCOMPARE(resultValue(QStringLiteral("verdict")), QStringLiteral("pass"));
    QVERIFY(resultValue(QStringLiteral("running means")).toDouble() > 0.0);
    QCOMPARE(rows()->topLevelItem(0)->text(2), QStringLiteral("\u25CF pass"));

    // A deselected point makes the result one of other data: pane and panel say so at once.
    QTest::keyClick(m_window.get(), Qt::Key_Right);

    // Right has picked the first point and Space now deselects it. The result then no longer
    // belongs to the data, so the pane and the verdict must go without a new test.
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QVERIFY(!m_window->residualsPane()->showsResiduals());
    QCOMPARE(resultValue(QStringLiteral("verdict")), QString());
    QCOMPARE(m_window->resultPanel()->table()->topLevelItem(0)->text(0), QStringLiteral("no test on these data"));
}

void WorkbenchTest::theDifferenceGraphCanBeTurnedOff()
{
    open(QStringLiteral("two-arc.dat"));
    QVERIFY(m_window->differenceGraphAfterTestAction()->isChecked());
    // Triggering the checked action turns it off, and the setting must follow at once.
    m_window->differenceGraphAfterTestAction()->trigger();
    QVERIFY(!m_window->desktopSettings().showDifferenceGraph);
    // An empty list says two things: no window was opened, and the main window was active
    // afterwards, since runTest would otherwise return its marker.
    QCOMPARE(runTest(), QStringList());
    QVERIFY(m_state->KKDone);
    QVERIFY(m_window->residualsPane()->showsResiduals());
}

void WorkbenchTest::testAllSpectraMarksEveryRowAndDrawsTheSeries()
{
    open(QStringLiteral("twelve-cycles.mpt"));
    // Row 2 is spectrum 3; the run over all the rows has to come back to it, which is checked
    // further down.
    rows()->setCurrentItem(rows()->topLevelItem(2));
    m_state->AutoNumTau = true;
    // The run opens no Difference graph; on a slow machine its progress window shows, and is
    // left to finish.
    QStringList shown;
    QTimer watch;
    // The key press below returns only when the whole run is over, so a timer watches for windows
    // meanwhile. It fires whenever the run lets events through.
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        // The timer sees the same window many times; each title is noted once.
        if (!shown.contains(dialog->windowTitle())) shown << dialog->windowTitle();
        // Only a Difference graph is closed, so that one opened by mistake fails the check below
        // and does not hold the test up. Closing the progress window as well could cut the run
        // short.
        if (qobject_cast<DifferenceGraphWindow*>(dialog)) dialog->reject();
    });
    watch.start(20);
    QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    watch.stop();
    QVERIFY2(!shown.contains(QStringLiteral("Difference graph")), qPrintable(shown.join(QStringLiteral(", "))));
    QCOMPARE(m_window->lastSeriesRun().testedCount(), std::size_t(12));
    // In the example only row 9, the tenth cycle, fails its test.
    for (int i = 0; i < 12; ++i)
        QCOMPARE(rows()->topLevelItem(i)->text(2),
                 i == 9 ? QStringLiteral("\u25CF fail") : QStringLiteral("\u25CF pass"));
    QCOMPARE(rows()->topLevelItem(9)->foreground(2).color(), VerdictColour(TVerdict::vdFail));
    // The spectrum shown before stays in view, with its own test.
    QCOMPARE(int(m_state->SpectrumIndex), 3);
    // A result alone is not enough: it must also belong to the data now shown, and not to the last
    // spectrum of the run.
    QVERIFY(m_state->KKDone && ResultIsCurrent(*m_state));
    QVERIFY(m_window->residualsPane()->showsResiduals());
    // The series chart marks the flagged spectra with red discs.
    QVERIFY(m_window->seriesPane()->isVisible());
    QTRY_VERIFY(norvane::testing::CountPixels(m_window->seriesPane()->view()->image(), qRgb(255, 60, 60)) > 50);
    // The flags count from 0, so this is the eighth spectrum. It passes its own test and is still
    // flagged as a step within the series.
    QCOMPARE(m_window->lastSeriesRun().flags.flags[7], SeriesFlag::step);
}

void WorkbenchTest::severalFilesAndDroppedFilesFillThePanel()
{
    const QString a = norvane::testing::CopyExample(QStringLiteral("two-arc.dat"), *m_dir);
    const QString b = norvane::testing::CopyExample(QStringLiteral("two-arc-drift.dat"), *m_dir);
    m_window->openPaths({a.toStdString(), b.toStdString()});
    // One spectrum from each file gives two rows, and with more than one file the name column has
    // to be shown.
    QCOMPARE(rows()->topLevelItemCount(), 2);
    QVERIFY(!rows()->isColumnHidden(5));
    QCOMPARE(rows()->topLevelItem(1)->text(5), QStringLiteral("two-arc-drift.dat"));
    // The first file in the list is the one put on the plot.
    QCOMPARE(QString::fromStdString(m_state->DataFileName), a);

    // Files dropped on the window: the drift file and the twelve cycles.
    const QString cycles = norvane::testing::CopyExample(QStringLiteral("twelve-cycles.mpt"), *m_dir);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(cycles)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    // In a real drag the drop only follows an accepted enter event. Here both are sent by hand, so
    // the acceptance is checked on its own.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &drop);
    // The dropped files replace the list and are not added to it: 1 spectrum of the drift file and
    // 12 cycles make 13.
    QCOMPARE(rows()->topLevelItemCount(), 13);
    QCOMPARE(QString::fromStdString(m_state->DataFileName), b);
    // A folder: its data files, a file no reader takes left out.
    norvane::testing::WriteFile(*m_dir, QStringLiteral("notes.png"), "\x89PNG\r\n");
    m_window->openPaths({m_dir->path().toStdString()});
    // The folder now holds all three copies, so 1 + 1 + 12 = 14 rows. The PNG must be passed over
    // without a warning.
    QCOMPARE(rows()->topLevelItemCount(), 14);
    QVERIFY(m_messages->warnings.empty());
}

void WorkbenchTest::thePickedPointIsReadOutInTheStatusBarAndOnHover()
{
    open(QStringLiteral("two-arc.dat"));
    auto* readout = m_window->findChild<QLabel*>(QStringLiteral("PointReadout"));
    QVERIFY(readout);
    QCOMPARE(readout->text(), QString());
    // With no point picked yet, Right starts at point 1.
    QTest::keyClick(m_window.get(), Qt::Key_Right);
    QVERIFY(readout->text().startsWith(QStringLiteral("point 1: f = 10 mHz")));
    QVERIFY(readout->text().contains(QStringLiteral("|Z| = ")));
    // The residuals join the readout only after a test, and for the point already picked, without
    // picking it again.
    QVERIFY(!readout->text().contains(QStringLiteral("residuals")));
    runTest();
    QVERIFY(readout->text().contains(QStringLiteral("residuals")));

    // Resting the mouse on a drawn point shows its values as a tip; a right click there reads
    // it out in the status bar at once.
    const TDrawnPoint p = m_state->DrawnPoints.at(10);
    PlotArea* area = m_window->plotArea();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(p.X, p.Y), area->mapToGlobal(QPoint(p.X, p.Y)));
    QApplication::sendEvent(area, &menu);
    QVERIFY(readout->text().startsWith(QStringLiteral("point %1: ").arg(p.Index)));
    m_window->popupMenu()->close();
    // The tip event is sent directly, so the test does not have to rest a mouse on the point and
    // wait.
    QHelpEvent help(QEvent::ToolTip, QPoint(p.X, p.Y), area->mapToGlobal(QPoint(p.X, p.Y)));
    QApplication::sendEvent(area, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().startsWith(QStringLiteral("point %1: ").arg(p.Index)));
}

void WorkbenchTest::undoAndRedoTakeThePointCommandsBackAndForth()
{
    open(QStringLiteral("two-arc.dat"));
    QVERIFY(!m_window->undoAction()->isEnabled());
    // Point 2 is noted because deleting point 1 moves it down to place 1, where the later checks
    // read it.
    const double first = m_state->ZReData[2];
    QTest::keyClick(m_window.get(), Qt::Key_Right);
    QTest::keyClick(m_window.get(), Qt::Key_Delete);
    QCOMPARE(int(m_state->NumPoints), 49);
    m_window->action(UiItem::SpeedButton3)->trigger();
    // The second command turns the sign of the real part, so the history now holds two steps: the
    // deletion and the sign change.
    QCOMPARE(m_state->ZReData[1], -first);
    QVERIFY(m_window->undoAction()->isEnabled());

    QTest::keyClick(m_window.get(), Qt::Key_Backspace, Qt::AltModifier);
    // Undo takes back the latest step alone: the sign returns while the deleted point stays away.
    QCOMPARE(m_state->ZReData[1], first);
    QCOMPARE(int(m_state->NumPoints), 49);
    m_window->undoAction()->trigger();
    QCOMPARE(int(m_state->NumPoints), 50);
    QVERIFY(!m_window->undoAction()->isEnabled());
    QTest::keyClick(m_window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(int(m_state->NumPoints), 49);
    // One redo repeats the deletion only; the sign change is still waiting, so Redo must stay
    // enabled.
    QVERIFY(m_window->redoAction()->isEnabled());
    // The plot shows the data as they are after each step.
    QCOMPARE(int(m_state->DrawnPoints.size()), 49);
    // A new file starts a new history.
    open(QStringLiteral("two-arc-drift.dat"));
    QVERIFY(!m_window->undoAction()->isEnabled());
    QVERIFY(!m_window->redoAction()->isEnabled());
}

void WorkbenchTest::theNewKeysClashWithNoneOfTheProgram()
{
    // Maps each key's text to the action that has it. Qt treats a key shared by two active actions
    // as ambiguous and triggers neither, so a new shortcut that is already taken would break both
    // commands.
    QMap<QString, QString> owners;
    for (QAction* a : m_window->findChildren<QAction*>()) {
        // Goes through every shortcut of an action, not just its first, since a second one can
        // clash as well.
        for (const QKeySequence& key : a->shortcuts()) {
            const QString k = key.toString();
            QVERIFY2(!owners.contains(k), qPrintable(k + " is taken by " + owners[k] + " and " + a->text()));
            owners[k] = a->text();
        }
    }
    // Ctrl+Z and Ctrl+C already choose representations, which leaves Undo on Alt+Backspace and
    // Copy Plot on Ctrl+Shift+C.
    QCOMPARE(owners.value(QStringLiteral("Ctrl+Z")), m_window->action(UiItem::ImpedanceZZ1)->text());
    QCOMPARE(owners.value(QStringLiteral("Ctrl+C")), m_window->action(UiItem::CapacitanceCC1)->text());
    QCOMPARE(owners.value(QStringLiteral("Alt+Backspace")), QStringLiteral("&Undo"));
    QCOMPARE(owners.value(QStringLiteral("Ctrl+Y")), QStringLiteral("&Redo"));
    QCOMPARE(owners.value(QStringLiteral("Ctrl+Shift+C")), QStringLiteral("&Copy Plot"));
}

void WorkbenchTest::copyPlotPutsTheViewAndItsResidualsOnTheClipboard()
{
    open(QStringLiteral("two-arc.dat"));
    m_window->copyPlot();
    // Taken before any test, so this is the plot without residuals and its height is the measure
    // for the second copy.
    const QImage plotOnly = QApplication::clipboard()->image();
    QVERIFY(!plotOnly.isNull());
    runTest();
    QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QImage both = QApplication::clipboard()->image();
    QCOMPARE(both.width(), plotOnly.width());
    QVERIFY(both.height() > plotOnly.height() + 150);
    // The residuals' dots (blue: Z'') are in the lower part.
    QVERIFY(
        norvane::testing::CountPixels(both.copy(0, plotOnly.height(), both.width(), both.height() - plotOnly.height()),
                                      qRgb(0, 0, 255)) > 20);
}

void WorkbenchTest::layoutRecentFilesAndTestSettingsAreRemembered()
{
    const std::string file = m_dir->filePath(QStringLiteral("config/norvane-desktop.conf")).toStdString();
    const QString data = norvane::testing::CopyExample(QStringLiteral("two-arc.dat"), *m_dir);
    {
        // Both windows are given the same settings file, and the first must be closed before the
        // second is built, so that its layout and settings are there to be read.
        MainWindow first(*m_state, MainWindowSeams{m_messages.get(), m_files.get(), nullptr, file});
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.openFile(data.toStdString());
        first.resultPanel()->hide();
        first.differenceGraphAfterTestAction()->trigger();
        m_state->TauPerDecade = 5.0;
        m_state->AutoNumTau = true;
        first.resize(900, 650);
        first.close();
    }
    // A state of its own for the second window: the values 5.0 and true can then come only from
    // the settings file, not from what was set above.
    auto state = norvane::testing::FirstRunState(*m_dir);
    MainWindow second(*state, MainWindowSeams{m_messages.get(), m_files.get(), nullptr, file});
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.size(), QSize(900, 650));
    QVERIFY(!second.resultPanel()->isVisible());
    // Only the panel that was hidden may stay hidden.
    QVERIFY(second.spectraPanel()->isVisible());
    QVERIFY(!second.differenceGraphAfterTestAction()->isChecked());
    QCOMPARE(state->TauPerDecade, 5.0);
    QVERIFY(state->AutoNumTau);
    QCOMPARE(second.recentMenu()->actions().size(), 1);
    QCOMPARE(second.recentMenu()->actions().at(0)->text(), data);
}

void WorkbenchTest::helpOpensTheManualOrSaysWhereItLooked()
{
    std::vector<std::string> opened;
    // Records the page instead of opening it, so the test can see which file was asked for.
    m_window->setPageOpener([&](const std::string& page) { opened.push_back(page); });
    const std::string missing = m_dir->filePath(QStringLiteral("no-help")).toStdString();
    m_window->setManualFolders({missing});
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    QVERIFY(opened.empty());
    // The warning ends with the folder that was searched.
    QCOMPARE(m_messages->warnings, std::vector<std::string>{std::string(msg::ManualMissing) + missing});

    const QString help = m_dir->filePath(QStringLiteral("help"));
    QVERIFY(QDir().mkpath(help));
    norvane::testing::WriteFile(*m_dir, QStringLiteral("help/index.html"), "<html></html>");
    // The missing folder comes first on purpose: the search must go on to the next one without
    // stopping there.
    m_window->setManualFolders({missing, help.toStdString()});
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    QCOMPARE(opened, std::vector<std::string>{help.toStdString() + "/index.html"});
}

void WorkbenchTest::theModelIsALineUnlessCirclesAreChosen()
{
    open(QStringLiteral("two-arc.dat"));
    runTest();
    QVERIFY(m_state->ModelLine);
    QVERIFY(m_window->modelLineAction()->isChecked());
    const QImage line = m_window->plotArea()->image();
    m_window->modelLineAction()->trigger();
    // The choice has to arrive in two places: the state that the drawing reads and the settings
    // that are kept for the next start.
    QVERIFY(!m_state->ModelLine);
    QVERIFY(!m_window->desktopSettings().modelAsLine);
    const QImage circles = m_window->plotArea()->image();
    QVERIFY(line != circles);
    // The circles must still be drawn in the model's red; a picture that merely lost the line
    // would also differ from the first one.
    QVERIFY(norvane::testing::CountPixels(circles, qRgb(255, 0, 0)) > 50);
    // The Bode modulus choice goes into the state the drawing reads.
    QVERIFY(!m_state->BodeModulus);
    m_window->bodeModulusAction()->trigger();
    QVERIFY(m_state->BodeModulus);
    QVERIFY(m_window->desktopSettings().bodeModulus);
}

void WorkbenchTest::exportAtAChosenSizeAndResolution()
{
    open(QStringLiteral("two-arc.dat"));
    runTest();
    std::vector<ExportSize> asked;
    // Takes the place of the size dialog. It notes the size it is offered and answers with 1000 x
    // 700 units at 2 pixels each.
    m_window->setExportSizeChooser([&](const ExportSize& current) {
        asked.push_back(current);
        return std::optional<ExportSize>(ExportSize{1000, 700, 2.0});
    });
    const QString view = m_dir->filePath(QStringLiteral("paper.png"));
    m_files->saveAnswers.push_back(view.toStdString());
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(asked.size(), std::size_t(1));
    // Nothing has been chosen before, so the first offer is the default size.
    QCOMPARE(asked[0], ExportSize{});
    // 1000 x 700 units at 2 pixels each (the complex plane leaves out the white rows above a flat
    // plot), and the residual picture beside it at the same resolution.
    const QImage picture(view);
    QCOMPARE(picture.width(), 2000);
    // The height has only limits: 700 x 2 = 1400 is the full picture, and the rows left out above
    // a flat plot make it lower.
    QVERIFY(picture.height() <= 1400 && picture.height() > 600);
    // The residual picture keeps its own width and takes over only the resolution, so the 1000
    // units do not apply to it.
    QCOMPARE(QImage(m_dir->filePath(QStringLiteral("paper-residuals.png"))).width(), 2 * DifferenceGraphWidth);
    // The chosen size is kept as the next offer. The outer parentheses are needed, because the
    // macro would otherwise split its arguments at the commas inside the braces.
    QCOMPARE(m_window->desktopSettings().exportSize, (ExportSize{1000, 700, 2.0}));
    QVERIFY(m_messages->warnings.empty());
}

// Supplies main(), which creates the application and runs the private slots in the order of their
// declaration.
QTEST_MAIN(WorkbenchTest)
#include "WorkbenchTest.moc"
