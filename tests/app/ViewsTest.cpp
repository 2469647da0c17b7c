// The main window's other views and point commands as a user reaches them: the Bode and difference
// modes, the pop-up's point items, the time response window, the picture export and the keys of
// the tool buttons.
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "RecordingPlatform.h"
#include "app/DataInfoWindow.h"
#include "app/DifferenceGraphWindow.h"
#include "app/MainWindow.h"
#include "app/PlotArea.h"
#include "app/TimeResponseWindow.h"
#include "core/Messages.h"
#include "kk/TimeTransform.h"

using namespace norvane;
using norvane::testing::ModalCloser;

namespace {

// A file that cannot be opened reads as empty, so a missing export or re-save fails the caller's
// own check on the contents.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The private slots are what Qt Test runs: init and cleanup go around each test and each data row,
// and a slot ending in _data supplies the rows for its namesake. The helpers further down are
// plain private functions, so they are not run as tests. The window, its state, the recorded
// messages and the queued file answers come from ShownMainWindow. QObject has to stay the first
// base, as moc requires.
class ViewsTest : public QObject, private norvane::testing::ShownMainWindow {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void graphModeKeysShowTheirViews_data();
    void graphModeKeysShowTheirViews();
    void representationSwitchesWorkInABodeMode();
    void excludingTheHighestPointChangesTheChiSquare();
    void selectFirstAndLastSetTheTestRange();
    void deletePointRemovesItUntilTheFileIsReadAgain();
    void rightClickAwayFromPointsLeavesThePointItemsOff();
    void timeTransformShowsItsOwnWindow();
    void timeTransformSaysWhyItFailed();
    void exportWritesTheViewAndTheResiduals_data();
    void exportWritesTheViewAndTheResiduals();
    void toolButtonKeys();
    void plotIsDrawnAtTheScreensPixelRatio();
    void theDifferenceGraphWritesTheSummaryAtItsFoot();
    void anExportedComplexPlaneHasNoWhiteBandAbove();

private:
    void openExample();
    void runTest();
    // As the tests below use it, panel 1 names the representation and panel 3 holds a text that
    // changes with a new test result.
    QString panel(int i) { return m_window->statusPanels().panelText(i); }
    /// A right click on the drawn point `index`, which opens the pop-up.
    void rightClickOn(std::uint16_t index);
    // Goes through the QAction, so an item that is disabled does nothing, just as for a user.
    void trigger(UiItem item) { m_window->action(item)->trigger(); }

    // Set by openExample to the copy in the test's folder, so that a test can open the same file
    // again or read what was saved over it.
    QString m_path;
};

void ViewsTest::init()
{
    // When this check fails, Qt Test leaves out the test function, so no test runs on a window
    // that was not shown.
    QVERIFY(showMainWindow());
}

void ViewsTest::cleanup()
{
    closeMainWindow();
}

// Loads a copy rather than the example itself, because toolButtonKeys saves over the file it came
// from.
void ViewsTest::openExample()
{
    m_path = norvane::testing::CopyExample(QStringLiteral("two-arc.dat"), *m_dir);
    QVERIFY(!m_path.isEmpty());
    // The answer has to be queued before the item is triggered, because the command asks for its
    // file name while it runs.
    m_files->openAnswers.push_back(m_path.toStdString());
    trigger(UiItem::OpenItem);
    // Points are numbered from 1 in the state's arrays, so with 50 points FreqData[50] and
    // Excluded[50] belong to the last one.
    QCOMPARE(int(m_state->NumPoints), 50);
}

// Leaves a finished test in the state and the main window in focus, which the tests need before
// they send shortcuts. The closer must exist before the trigger, since the Difference graph is
// modal and would otherwise hold the call up.
void ViewsTest::runTest()
{
    ModalCloser closer;
    trigger(UiItem::DoKKtransform1);
    QCOMPARE(closer.titles, QStringList{QStringLiteral("Difference graph")});
    QVERIFY(m_state->KKDone);
    // The keys go to the main window again once the modal window is gone.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Activation is only a request to the window system, hence the two waits: first for the window
    // to become active, then for it to be the focus window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_COMPARE(QGuiApplication::focusWindow(), m_window->windowHandle());
}

void ViewsTest::rightClickOn(std::uint16_t index)
{
    // The negative start value means "not found", so a point drawn at x = 0 still counts. The loop
    // does not stop at a match: if an index is drawn more than once, the last position is used.
    QPoint at(-1, -1);
    for (const TDrawnPoint& p : m_state->DrawnPoints)
        if (p.Index == index) at = QPoint(p.X, p.Y);
    QVERIFY2(at.x() >= 0, "the point is not drawn");
    PlotArea* area = m_window->plotArea();
    // The position comes from the latest drawing, so this works in whichever view is shown. The
    // event goes straight to the plot area and needs no real mouse.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &event);
    QTRY_VERIFY(m_window->popupMenu()->isVisible());
    // The pop-up is closed before the caller triggers a point item, so the picked point has to
    // outlast the pop-up.
    m_window->popupMenu()->close();
}

// Each row gives the key pressed with Ctrl, the mode it must set and the menu item it must check.
// The enums travel as int and are cast back in the test.
void ViewsTest::graphModeKeysShowTheirViews_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("item");
    QTest::newRow("Bode Real/Imag") << int(Qt::Key_F2) << int(TGraphMode::gmBodeRealImag) << int(UiItem::BodeRealImag1);
    QTest::newRow("Bode Mod/Alpha") << int(Qt::Key_F3) << int(TGraphMode::gmBodeModAlpha) << int(UiItem::BodeModAlpha1);
    QTest::newRow("Differences") << int(Qt::Key_F4) << int(TGraphMode::gmDifferences) << int(UiItem::Differences1);
}

void ViewsTest::graphModeKeysShowTheirViews()
{
    QFETCH(int, key);
    QFETCH(int, mode);
    QFETCH(int, item);
    openExample();
    runTest();
    // Held by value, so it still shows the complex plane after the key has redrawn the plot.
    const QImage complex = m_window->plotArea()->image();
    QTest::keyClick(m_window.get(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(int(m_state->GraphMode), mode);
    QVERIFY(m_window->action(UiItem(item))->isChecked());
    QVERIFY(!m_window->action(UiItem::Complex1)->isChecked());
    const QImage& view = m_window->plotArea()->image();
    QVERIFY(view != complex);
    // The model over the data: red and black (or, for the differences, red and blue) markers.
    QVERIFY(norvane::testing::CountPixels(view, qRgb(255, 0, 0)) > 100);
    // Black and blue are added up so that one check serves the Bode rows and the differences row
    // alike.
    QVERIFY(norvane::testing::CountPixels(view, qRgb(0, 0, 0)) + norvane::testing::CountPixels(view, qRgb(0, 0, 255)) >
            200);
    QVERIFY(!m_state->DrawnPoints.empty());
    // A resize draws the same view again, and Ctrl+F1 goes back to the complex plane.
    norvane::testing::HidePanels(*m_window);
    // With the panels hidden the plot can take nearly the whole width. The wait below counts image
    // pixels: 690 units at a pixel ratio of 2 need 1380.
    m_window->resize(700, 500);
    QTRY_VERIFY(m_window->plotArea()->image().width() >= 690 * m_window->plotArea()->devicePixelRatioF());
    QCOMPARE(int(m_state->GraphMode), mode);
    QTest::keyClick(m_window.get(), Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(m_state->GraphMode, TGraphMode::gmComplex);
    QVERIFY(m_messages->warnings.empty());
}

void ViewsTest::representationSwitchesWorkInABodeMode()
{
    openExample();
    QTest::keyClick(m_window.get(), Qt::Key_F3, Qt::ControlModifier);
    const QImage impedance = m_window->plotArea()->image();
    QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_state->Representation, TRepresentation::repAdmittance);
    // Ctrl+A may change only the quantity shown. The mode must stay the one that Ctrl+F3 chose,
    // although the picture differs.
    QCOMPARE(m_state->GraphMode, TGraphMode::gmBodeModAlpha);
    QCOMPARE(panel(1), QStringLiteral("Admittance"));
    QVERIFY(m_window->plotArea()->image() != impedance);
}

void ViewsTest::excludingTheHighestPointChangesTheChiSquare()
{
    openExample();
    runTest();
    const QString before = panel(3);
    // Kept from the test on all the points, to compare with the run without point 50 and again
    // with the run after it is put back.
    const double chiSq = m_state->ChiSq;
    rightClickOn(50);
    for (UiItem item : {UiItem::Select1, UiItem::SelectLast1, UiItem::DeselectPoint1, UiItem::DeletePoint1})
        QVERIFY(m_window->action(item)->isEnabled());
    trigger(UiItem::DeselectPoint1);
    QCOMPARE(int(m_state->Excluded[50]), 1);
    QCOMPARE(int(m_state->NumPoints), 50);  // still in the data, drawn grey
    QVERIFY(norvane::testing::CountPixels(m_window->plotArea()->image(), qRgb(150, 150, 150)) > 0);

    {
        ModalCloser closer;
        trigger(UiItem::KKTransformTest1);
        QCOMPARE(closer.titles.size(), 1);
    }
    QVERIFY(m_state->ChiSq != chiSq);
    QVERIFY(panel(3) != before);

    // Data Info lists it.
    {
        // Runs while Data Info is open, because the click below returns only once that modal
        // window has been closed.
        ModalCloser info([&](QWidget* w) {
            auto* window = qobject_cast<DataInfoWindow*>(w);
            QVERIFY2(window,
                     qPrintable(w->windowTitle() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className())));
            // After the file's five lines, the two notes on its header, and the two of the spectrum
            // and the test range.
            QVERIFY(window->list()->item(7)->text().startsWith(QStringLiteral("Spectrum: ")));
            // The rows count from 0: five file lines and two notes fill 0 to 6, the spectrum is 7,
            // the test range 8, this heading 9, and the first excluded frequency 10.
            QCOMPARE(
                window->list()->item(9)->text(),
                QString::fromLatin1(msg::ExcludedPointsHeading.data(), qsizetype(msg::ExcludedPointsHeading.size())));
            QVERIFY(window->list()->item(10)->text().endsWith(QStringLiteral(" Hz")));
        });
        m_window->toolButton(UiItem::SpeedButton5)->click();
        // Without a window the checks in the callback would never run, so the count proves that
        // they did.
        QCOMPARE(info.titles.size(), 1);
    }

    // A second time takes it back.
    rightClickOn(50);
    // The same item works as a toggle: the first call set Excluded[50] to 1, this one sets it back
    // to 0.
    trigger(UiItem::DeselectPoint1);
    QCOMPARE(int(m_state->Excluded[50]), 0);
    ModalCloser closer;
    trigger(UiItem::KKTransformTest1);
    // QCOMPARE on doubles allows a tiny relative difference, so this asks for the same result, not
    // the same bits.
    QCOMPARE(m_state->ChiSq, chiSq);
}

void ViewsTest::selectFirstAndLastSetTheTestRange()
{
    openExample();
    rightClickOn(5);
    trigger(UiItem::Select1);
    QCOMPARE(int(m_state->FitFirst), 5);
    rightClickOn(40);
    trigger(UiItem::SelectLast1);
    QCOMPARE(int(m_state->FitLast), 40);
    QVERIFY(m_messages->warnings.empty());
    // The Bode views pick points too.
    QTest::keyClick(m_window.get(), Qt::Key_F2, Qt::ControlModifier);
    // The range may grow again: its end goes from 40 to 45, picked this time at a position in the
    // Bode drawing.
    rightClickOn(45);
    trigger(UiItem::SelectLast1);
    QCOMPARE(int(m_state->FitLast), 45);
}

void ViewsTest::deletePointRemovesItUntilTheFileIsReadAgain()
{
    openExample();
    const double highest = m_state->FreqData[50];
    rightClickOn(50);
    trigger(UiItem::DeletePoint1);
    QCOMPARE(int(m_state->NumPoints), 49);
    // The end of the test range has to come down with the count, or it would name point 50, which
    // is gone.
    QCOMPARE(int(m_state->FitLast), 49);
    // The example's highest frequency is its last point, so after the deletion the new last one
    // lies below it.
    QVERIFY(m_state->FreqData[49] < highest);
    m_files->openAnswers.push_back(m_path.toStdString());
    trigger(UiItem::OpenItem);
    QCOMPARE(int(m_state->NumPoints), 50);
    QCOMPARE(m_state->FreqData[50], highest);
}

void ViewsTest::rightClickAwayFromPointsLeavesThePointItemsOff()
{
    openExample();
    PlotArea* area = m_window->plotArea();
    // Three units in from the top right corner, where the example draws no point near enough to be
    // picked.
    const QPoint corner(area->width() - 3, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, corner, area->mapToGlobal(corner));
    QApplication::sendEvent(area, &event);
    QTRY_VERIFY(m_window->popupMenu()->isVisible());
    for (UiItem item : {UiItem::Select1, UiItem::SelectLast1, UiItem::DeselectPoint1, UiItem::DeletePoint1})
        QVERIFY(!m_window->action(item)->isEnabled());
    // Shows that only the point items go off and not the whole pop-up.
    QVERIFY(m_window->action(UiItem::KKTransformTest1)->isEnabled());
    m_window->popupMenu()->close();
}

void ViewsTest::timeTransformShowsItsOwnWindow()
{
    openExample();
    // Clears away any file of an earlier run, so the size check below can only be met by this one.
    QFile::remove(QString::fromStdString(TimeResponseFilePath()));
    const QImage mainBefore = m_window->plotArea()->image();
    int blue = 0;
    ModalCloser closer([&](QWidget* w) {
        // The pixels must be counted while the window is open. If a window of another class came
        // up, the count would stay 0 and the check below would fail.
        if (auto* window = qobject_cast<TimeResponseWindow*>(w))
            blue = norvane::testing::CountPixels(window->image(), qRgb(0, 0, 255));
    });
    trigger(UiItem::Timetransform1);
    QCOMPARE(closer.titles, QStringList{QStringLiteral("Time response")});
    QVERIFY(blue > 100);
    QVERIFY(m_messages->warnings.empty());
    QVERIFY(readAll(QString::fromStdString(TimeResponseFilePath())).size() >= 200 * 28);
    QVERIFY(m_window->plotArea()->image() == mainBefore);  // the main plot keeps its view
}

void ViewsTest::timeTransformSaysWhyItFailed()
{
    openExample();
    // A first point after the last, 10 to 5, leaves the range empty.
    m_state->FitFirst = 10;
    m_state->FitLast = 5;
    ModalCloser closer;  // a window that should not come would not hold the test up
    trigger(UiItem::Timetransform1);
    QVERIFY(closer.titles.isEmpty());
    QCOMPARE(m_messages->warnings, std::vector<std::string>{"No data selected,\rtime transform not done"});
}

void ViewsTest::exportWritesTheViewAndTheResiduals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("residuals");
    QTest::addColumn<QByteArray>("signature");
    // The hex escape ends at the P, which is no hex digit, so the array holds the byte 0x89 and
    // then "PNG". The residuals' name is the view's with "-residuals" put before the extension.
    QTest::newRow("png") << QStringLiteral("bode.png") << QStringLiteral("bode-residuals.png") << QByteArray("\x89PNG");
    QTest::newRow("no extension") << QStringLiteral("bode") << QStringLiteral("bode-residuals.png")
                                  << QByteArray("\x89PNG");
    QTest::newRow("svg") << QStringLiteral("bode.svg") << QStringLiteral("bode-residuals.svg") << QByteArray("<svg");
}

void ViewsTest::exportWritesTheViewAndTheResiduals()
{
    QFETCH(QString, name);
    QFETCH(QString, residuals);
    QFETCH(QByteArray, signature);
    // Before a file is read there is nothing to export.
    m_window->exportPlotAction()->trigger();
    QCOMPARE(m_messages->warnings, std::vector<std::string>{std::string(msg::NoPlotToExport)});
    // Emptied so that the later check sees only warnings from the real export.
    m_messages->warnings.clear();

    openExample();
    runTest();
    QTest::keyClick(m_window.get(), Qt::Key_F3, Qt::ControlModifier);
    m_files->saveAnswers.push_back(m_dir->filePath(name).toStdString());
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(m_messages->warnings.empty());
    QVERIFY(m_files->saveRequests.back().confirmOverwrite);
    // Repeats the rule the "no extension" row tests: "bode" is written as "bode.png".
    const QString view = name.contains(QLatin1Char('.')) ? name : name + QStringLiteral(".png");
    // Looks for the signature anywhere, because an SVG file may have an XML declaration before its
    // svg element.
    QVERIFY(readAll(m_dir->filePath(view)).contains(signature));
    QVERIFY(readAll(m_dir->filePath(residuals)).contains(signature));
    if (signature.startsWith("\x89PNG")) {
        const QImage picture(m_dir->filePath(view));
        // The picture is measured in device pixels: a plot of 600 x 400 units at a ratio of 1.5
        // gives 900 x 600.
        QCOMPARE(picture.size(), m_window->plotArea()->size() * m_window->plotArea()->devicePixelRatioF());
        // The same drawing as on the screen.
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
                 m_window->plotArea()->image().convertToFormat(QImage::Format_RGB32));
    }
}

void ViewsTest::toolButtonKeys()
{
    openExample();
    // F5 redraws from the data, which ends a zoom.
    const double xMax = m_state->PlotXMax;
    // Halving the limit in the state stands for a zoom; F5 has to work out the full range again.
    m_state->PlotXMax *= 0.5;
    QTest::keyClick(m_window.get(), Qt::Key_F5);
    QCOMPARE(m_state->PlotXMax, xMax);
    const double re = m_state->ZReData[1];
    const double im = m_state->ZImData[1];
    QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_state->ZReData[1], -re);
    QTest::keyClick(m_window.get(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_state->ZImData[1], -im);
    QCOMPARE(m_state->Representation, TRepresentation::repImpedance);  // Ctrl+I alone is another key
    // Ctrl+Shift+S re-saves the data over the file it came from, once the user agrees to replace
    // the measured file.
    m_messages->answers.push_back(true);
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_messages->questions.size(), std::size_t{1});
    // The copy on disk must now begin with the re-save's own header line, which proves that the
    // file itself was replaced.
    QVERIFY(readAll(m_path).startsWith("RESAVED-ZZ\r\n"));
    QVERIFY(!m_window->toolButton(UiItem::SpeedButton2)->isEnabled());
    QCOMPARE(m_window->toolButton(UiItem::SpeedButton1)->toolTip(), QStringLiteral("redo graph"));
}

void ViewsTest::plotIsDrawnAtTheScreensPixelRatio()
{
    openExample();
    PlotArea* area = m_window->plotArea();
    const double ratio = area->devicePixelRatioF();
    // The expected ratio is known only when the variable sets it; otherwise the ratio is taken as
    // the screen reports it.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    QCOMPARE(area->image().size(), area->size() * ratio);
    QCOMPARE(area->image().devicePixelRatio(), ratio);
    // The ink grows with the area, so the limit goes with the square of the ratio: 200 pixels at
    // 1, 800 at 2.
    QVERIFY(norvane::testing::CountPixels(area->image(), qRgb(0, 0, 0)) > 200 * ratio * ratio);
}

QTEST_MAIN(ViewsTest)
void ViewsTest::theDifferenceGraphWritesTheSummaryAtItsFoot()
{
    openExample();
    QImage image;
    QString line;
    ModalCloser closer([&](QWidget* w) {
        if (auto* graph = qobject_cast<DifferenceGraphWindow*>(w)) {
            // Picture and text are taken out while the window is open, to be examined after it has
            // closed.
            image = graph->image().copy();
            line = graph->summaryText();
        }
    });
    trigger(UiItem::DoKKtransform1);
    QVERIFY(!line.isEmpty());
    QCOMPARE(line.toStdString(), m_state->KKSummary.line);
    // The line stands in the last 16 of the 347 rows the window shows, under the axis title.
    int ink = 0;
    // Rows 331 to 346 are scanned over a width of 557. Each comparison adds 1 for a pixel darker
    // than mid grey and 0 otherwise.
    for (int y = 347 - 16; y < 347; ++y)
        for (int x = 0; x < 557; ++x) ink += qGray(image.pixel(x, y)) < 128;
    QVERIFY(ink > 100);
}

void ViewsTest::anExportedComplexPlaneHasNoWhiteBandAbove()
{
    openExample();
    runTest();
    m_files->saveAnswers.push_back(m_dir->filePath(QStringLiteral("arcs.png")).toStdString());
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(m_messages->warnings.empty());
    const QImage picture = QImage(m_dir->filePath(QStringLiteral("arcs.png"))).convertToFormat(QImage::Format_RGB32);
    const QImage screen = m_window->plotArea()->image().convertToFormat(QImage::Format_RGB32);
    // The export and its warnings are checked at every ratio; only the comparison of rows below is
    // left out when a unit is not one pixel.
    if (!qFuzzyCompare(m_window->plotArea()->devicePixelRatioF(), 1.0))
        QSKIP("the comparison needs one pixel per unit");
    // The two arcs are flat: the picture is the screen's plot without the white rows above it.
    QCOMPARE(picture.width(), screen.width());
    QVERIFY(picture.height() < screen.height() - 50);
    // The picture must equal the bottom part of the screen's plot. With a screen 500 rows high and
    // a picture of 400, the copy starts at row 100.
    QCOMPARE(picture, screen.copy(0, screen.height() - picture.height(), screen.width(), picture.height()));
}

#include "ViewsTest.moc"
