// The main window as a user goes through it: the start state, opening files, switching the
// representation, running the test, saving, zooming, and a failed read.
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "RecordingPlatform.h"
#include "app/DataInfoWindow.h"
#include "app/DifferenceGraphWindow.h"
#include "app/MainWindow.h"
#include "app/PlotArea.h"
#include "core/Messages.h"
#include "dialogs/TransformSettingsForm.h"
#include "statistics/StatusVerdict.h"
#include "statistics/SummaryText.h"
#include "util/TextForms.h"
#include "util/TextHelpers.h"

using namespace norvane;
using norvane::testing::ModalCloser;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so the caller's
// check on the content is what fails.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts exact matches of the whole text: a warning that has a reason appended after the message
// is not counted.
int countOf(const std::vector<std::string>& texts, std::string_view text)
{
    return static_cast<int>(std::count(texts.begin(), texts.end(), std::string(text)));
}

}  // namespace

// Qt Test runs each private slot between init() and cleanup(), once per row where a _data slot
// exists, so every test and row starts with a new window. The class has no fields of its own:
// window, state, temporary folder and the recorders for messages and file dialogs come from
// ShownMainWindow. The tests act through actions, buttons, keys or mouse events and then compare
// the shared state with what the window shows. QObject must stay the first base class, as moc
// requires.
class MainWindowTest : public QObject, private norvane::testing::ShownMainWindow {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startStateOffersNoDataCommands();
    void openingAGenericFileEnablesTheDataCommands();
    void ctrlAShowsTheAdmittance();
    void runningTheTestShowsChiSquareAndTheDifferenceGraph();
    void theTestShowsItsSummary_data();
    void theTestShowsItsSummary();
    void saveAndSaveDefaultWriteTheirFiles();
    void signButtonsMirrorTheDataAndTwoClicksRestoreIt();
    void aFailedReadDisablesTheMenusAgain();
    void dataInfoPicksAnotherSpectrumOfAFile();
    void rightClickOpensThePopupOnlyWithData();
    void dragZoomsAndATooSmallDragDoesNot();
    void tooSmallAreaWarnsOncePerDrawingAttempt();
    void oneResizeGestureShowsAtMostOneTooSmallBox();
    void aRightClickDuringADragCancelsIt();
    void everyExampleFormatOpens_data();
    void everyExampleFormatOpens();
    void altXCloses();

private:
    void openExample(const QString& relative);
    // Panels count from 0. The tests read the representation from panel 1, the file name from
    // panel 2 and the chi-square from panel 3.
    QString panel(int i) { return m_window->statusPanels().panelText(i); }
    bool checked(UiItem item) { return m_window->action(item)->isChecked(); }
    bool enabled(UiItem item) { return m_window->action(item)->isEnabled(); }
};

// A failed check here makes Qt Test skip the test function, so no test works on a window that did
// not come up.
void MainWindowTest::init()
{
    QVERIFY(showMainWindow());
}

// Runs after a failed test too, so a window left over from one test does not reach the next.
void MainWindowTest::cleanup()
{
    closeMainWindow();
}

void MainWindowTest::openExample(const QString& relative)
{
    const QString path = norvane::testing::CopyExample(relative, *m_dir);
    QVERIFY(!path.isEmpty());
    m_files->openAnswers.push_back(path.toStdString());
    m_window->action(UiItem::OpenItem)->trigger();
}

void MainWindowTest::startStateOffersNoDataCommands()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Norvane"));
    // Room for the plot and the panels around it.
    QCOMPARE(m_window->size(), QSize(1040, 720));
    QVERIFY(!enabled(UiItem::Graphics1));
    QVERIFY(!enabled(UiItem::KKTransform1));
    QVERIFY(!enabled(UiItem::SpeedButton2));
    QVERIFY(!m_window->toolButton(UiItem::SpeedButton2)->isEnabled());
    // The time transform waits only for its menu.
    QVERIFY(enabled(UiItem::Timetransform1));
    QVERIFY(enabled(UiItem::OpenItem));
    QVERIFY(enabled(UiItem::SpeedButton1));
    for (int i = 0; i < 4; ++i) QVERIFY(panel(i).isEmpty());

    // Shortcuts of the disabled Graphics menu do nothing.
    QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
    // The checks after these keys look at the menu ticks as well as the panels, so a shortcut that
    // changed only one of them would be noticed.
    QTest::keyClick(m_window.get(), Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(!checked(UiItem::ImpedanceZZ1));
    QVERIFY(!checked(UiItem::Complex1));
    QVERIFY(panel(0).isEmpty() && panel(1).isEmpty());

    // "redo graph" and the sign buttons have nothing to work on yet.
    m_state->NumPoints = 3;
    // Points count from 1, so this is the first of three points set by hand, without any file
    // being read. A sign button that worked on it would leave -5.0.
    m_state->ZReData[1] = 5.0;
    m_window->toolButton(UiItem::SpeedButton3)->click();
    m_window->toolButton(UiItem::SpeedButton1)->click();
    QCOMPARE(m_state->ZReData[1], 5.0);
    QVERIFY(!m_state->PlotShown);
    QVERIFY(m_messages->warnings.empty());
}

// Follows one good read through everything it changes: commands, panels, menu ticks, the plot and
// the settings file.
void MainWindowTest::openingAGenericFileEnablesTheDataCommands()
{
    openExample(QStringLiteral("two-arc.dat"));
    QVERIFY(m_messages->warnings.empty());
    QCOMPARE(m_state->NumPoints, std::uint16_t{50});
    QVERIFY(enabled(UiItem::Graphics1));
    QVERIFY(enabled(UiItem::KKTransform1));
    QVERIFY(m_window->toolButton(UiItem::SpeedButton2)->isEnabled());
    QVERIFY(m_window->availability().autoPopup());
    QCOMPARE(panel(1), QStringLiteral("Impedance"));
    QCOMPARE(panel(3), QStringLiteral("ChiSq="));
    const std::string& name = m_state->DataFileName;
    // A name of exactly 40 characters is still shown whole; from 41 on it goes through
    // ShortenPath, which has to keep the file name at the end for the next check to hold.
    QCOMPARE(panel(2).toStdString(), name.size() <= 40 ? name : ShortenPath(name, 40));
    QVERIFY(panel(2).endsWith(QStringLiteral("two-arc.dat")));
    QVERIFY(checked(UiItem::ImpedanceZZ1));
    QVERIFY(checked(UiItem::Complex1));
    QVERIFY(!checked(UiItem::AdmittanceYY1));
    // The plot is on the drawing area: data circles in black on white.
    const QImage& image = m_window->plotArea()->image();
    // The limit follows the size of the image: at 600 by 400 pixels more than 120000 must be pure
    // white.
    QVERIFY(norvane::testing::CountPixels(image, qRgb(255, 255, 255)) > image.width() * image.height() / 2);
    // A lower bound and not an exact count, so small changes in how the plot is drawn do not break
    // the test.
    QVERIFY(norvane::testing::CountPixels(image, qRgb(0, 0, 0)) > 200);
    // The settings file now names the folder of the file read.
    QVERIFY(readAll(QString::fromStdString(m_state->SettingsFile))
                .startsWith(QByteArray::fromStdString(m_state->SystemSettings.DataDir) + "\r\n"));
}

void MainWindowTest::ctrlAShowsTheAdmittance()
{
    openExample(QStringLiteral("two-arc.dat"));
    QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
    // The state, the panel and the ticks are each checked, because a switch has to keep all three
    // in step; the tick moves from one item to the other and is not added.
    QCOMPARE(m_state->Representation, TRepresentation::repAdmittance);
    QCOMPARE(panel(1), QStringLiteral("Admittance"));
    QVERIFY(checked(UiItem::AdmittanceYY1));
    QVERIFY(!checked(UiItem::ImpedanceZZ1));
    QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(panel(1), QStringLiteral("Impedance"));
    QVERIFY(checked(UiItem::ImpedanceZZ1));
}

void MainWindowTest::runningTheTestShowsChiSquareAndTheDifferenceGraph()
{
    openExample(QStringLiteral("two-arc.dat"));
    int red = 0;
    int blue = 0;
    bool kkDoneWhileShown = false;
    // Set up before the command is triggered, as the callback has to look at the Difference graph
    // while it is open. What it sees is copied into the locals above, and the checks follow once
    // the window is gone.
    ModalCloser closer([&](QWidget* w) {
        auto* graph = qobject_cast<DifferenceGraphWindow*>(w);
        if (!graph) return;
        kkDoneWhileShown = m_state->KKDone;
        red = norvane::testing::CountPixels(graph->image(), qRgb(255, 0, 0));
        blue = norvane::testing::CountPixels(graph->image(), qRgb(0, 0, 255));
    });
    m_window->action(UiItem::DoKKtransform1)->trigger();

    // The whole list is compared, so a second window, or one with another title, fails as well.
    QCOMPARE(closer.titles, QStringList{QStringLiteral("Difference graph")});
    // The window behind the Difference graph shows the test already.
    QVERIFY(kkDoneWhileShown);
    QVERIFY(red > 0 && blue > 0);
    QVERIFY(m_state->KKDone);
    QVERIFY(m_state->ChiSq > 0.0);
    QCOMPARE(panel(3), QString::fromUtf8(ChiSqPanelText(m_state->ChiSq, m_state->KKSummary).c_str()));
    QVERIFY(panel(3).startsWith(QStringLiteral("ChiSq=") + QString::fromStdString(ExpText(8, m_state->ChiSq))));
    // The blank after the equals sign tells a result from the bare "ChiSq=" that stands there
    // before a test.
    QVERIFY(panel(3).startsWith(QStringLiteral("ChiSq= ")));
    // The model joins the data in the plot, as red circles.
    QVERIFY(norvane::testing::CountPixels(m_window->plotArea()->image(), qRgb(255, 0, 0)) > 50);

    // The same test again gives the same chi-square.
    const QString first = panel(3);
    // Another menu item that starts the same test. The closer is still in place, so its list grows
    // to two titles. The panel texts are compared, so the results have to agree to the digits
    // shown.
    m_window->action(UiItem::KKTransformTest1)->trigger();
    QCOMPARE(closer.titles.size(), 2);
    QCOMPARE(panel(3), first);
}

// The kind travels as an int, which needs no metatype, and is cast back in the test. The rows
// cover the three kinds and both ways of choosing the count, but not every pairing: only the
// complex kind runs both ways.
void MainWindowTest::theTestShowsItsSummary_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("Complex") << int(TKKTransformKind::kkComplex) << false;
    QTest::newRow("ComplexAutomatic") << int(TKKTransformKind::kkComplex) << true;
    QTest::newRow("RealToImagAutomatic") << int(TKKTransformKind::kkRealToImag) << true;
    QTest::newRow("ImagToReal") << int(TKKTransformKind::kkImagToReal) << false;
}

void MainWindowTest::theTestShowsItsSummary()
{
    QFETCH(int, kind);
    QFETCH(bool, automatic);
    openExample(QStringLiteral("two-arc.dat"));
    m_state->KKTransformKind = static_cast<TKKTransformKind>(kind);
    m_state->AutoNumTau = automatic;
    // Comes after the file is open and the kind is set, since MaxTauCount works from the whole
    // state. A count of 60 where 50 is the most would become 50, and a smaller one stays as it is.
    m_state->NumTau = static_cast<std::uint16_t>(std::min<int>(m_state->NumTau, MaxTauCount(*m_state)));
    QString line;
    QStringList rows;
    // One closer serves both windows this test opens. qobject_cast gives null for the other type,
    // so the graph fills only the line and Data Info only the rows.
    ModalCloser closer([&](QWidget* w) {
        if (auto* graph = qobject_cast<DifferenceGraphWindow*>(w)) line = graph->summaryText();
        if (auto* info = qobject_cast<DataInfoWindow*>(w))
            for (int i = 0; i < info->list()->count(); ++i) rows << info->list()->item(i)->text();
    });
    m_window->action(UiItem::DoKKtransform1)->trigger();
    QVERIFY(m_messages->warnings.empty());

    // Under the graph: kind, count, mu, noise estimate and verdict; panel 3 keeps the chi-square.
    const KKTestSummary& summary = m_state->KKSummary;
    QCOMPARE(int(summary.kind), kind);
    QCOMPARE(summary.automatic, automatic);
    // Holds for the automatic rows too: after the test the state has the same count as the
    // summary.
    QCOMPARE(summary.numTau, m_state->NumTau);
    QCOMPARE(line, QString::fromStdString(SummaryLine(summary)));
    // The enum value is the index into the table of names, so the two must keep the same order.
    QVERIFY(line.startsWith(QString::fromLatin1(KKTransformKindNames[std::size_t(kind)].data())));
    QVERIFY(line.contains(QStringLiteral(" Tau")));
    QCOMPARE(line.contains(QStringLiteral("(auto)")), automatic);
    QVERIFY(line.endsWith(QStringLiteral(", ") + QString::fromStdString(VerdictLine(summary))));
    // Expected in the rows without automatic choice as well: the verdict has its own count,
    // verdictTau, which is kept apart from the numTau of the test.
    QVERIFY(line.contains(QStringLiteral("; verdict at ") + QString::number(summary.verdictTau) +
                          QStringLiteral(" Tau, chosen automatically")));
    QVERIFY(panel(3).startsWith(QStringLiteral("ChiSq= ")));

    // Data Info lists the same after the file's five lines.
    m_window->toolButton(UiItem::SpeedButton5)->click();
    QVERIFY(rows.size() > 5);
    QVERIFY(rows.contains(QStringLiteral("Verdict: ") +
                          QString::fromLatin1(VerdictNames[std::size_t(summary.verdict)].data()) +
                          QStringLiteral(" (verdict at ") + QString::number(summary.verdictTau) +
                          QStringLiteral(" Tau, chosen automatically)")));

    // A new file forgets the test: the file's lines and those of its spectrum and test range.
    rows.clear();
    // The callback only appends. Without the clear above, the rows read next would follow those of
    // the first visit and the count of nine would be wrong.
    openExample(QStringLiteral("two-arc.dat"));
    m_window->toolButton(UiItem::SpeedButton5)->click();
    // The example's second line is longer than the 40 characters kept, and its sixth header line
    // is not shown: both are said.
    QCOMPARE(rows.size(), 9);
    // Rows 0 to 4 are the file's own lines, 5 and 6 the two notes, 7 and 8 the spectrum and the
    // test range: 5 + 2 + 2 = 9. Nothing of the earlier test may be among them.
    QCOMPARE(rows[5], QStringLiteral("(description lines shown up to 40 characters)"));
    QCOMPARE(rows[6], QStringLiteral("(5 of the file's 6 header lines shown)"));
    QCOMPARE(rows[7], QStringLiteral("Spectrum: 50 points, 10 mHz to 100 kHz"));
    QCOMPARE(rows[8], QStringLiteral("Test range: points 1 to 50, 10 mHz to 100 kHz"));
}

// Goes through three ways of saving in one window: to a new name, over the source file, and with
// the dialog cancelled. The order matters, since the recorders keep their entries for the whole
// test.
void MainWindowTest::saveAndSaveDefaultWriteTheirFiles()
{
    openExample(QStringLiteral("two-arc.dat"));
    // Without a callback the closer has only to close the Difference graph, so that the test can
    // go on to the saving.
    ModalCloser closer;
    m_window->action(UiItem::DoKKtransform1)->trigger();

    const QString result = m_dir->filePath(QStringLiteral("result"));
    m_files->saveAnswers.push_back(result.toStdString());
    m_window->toolButton(UiItem::SaveBtn)->click();
    QVERIFY(m_messages->warnings.empty());
    QCOMPARE(m_files->saveRequests.size(), std::size_t{1});
    QVERIFY(m_files->saveRequests[0].confirmOverwrite);
    // Splitting at the line feed leaves the carriage return at the end of each line, which is why
    // the expected texts end in \r.
    const QList<QByteArray> lines = readAll(result).split('\n');
    QVERIFY(lines.size() > 8);
    QCOMPARE(lines[0], QByteArray("KRA-KRO-ZZ\r"));
    QCOMPARE(lines[6], QByteArray("50\r"));
    // 5 × 12 digits and signs, 4 × 2 blanks and the carriage return: 60 + 8 + 1 = 69.
    QCOMPARE(lines[7].size(), 69);  // five 12-character numbers, two blanks between, then CR

    // "save default" writes the data set over the file it came from, in the re-saved form, once
    // the user has said Yes to replacing the measured file.
    const QString source = QString::fromStdString(m_state->DataFileName);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    m_messages->answers.push_back(true);
    m_window->toolButton(UiItem::SpeedButton2)->click();
    // Questions add up over the test, so a total of one also shows that saving under the new name
    // asked none.
    QCOMPARE(m_messages->questions.size(), std::size_t{1});
    QVERIFY(m_messages->warnings.empty());
    QVERIFY(readAll(source).startsWith("RESAVED-ZZ\r\n"));
    QVERIFY(!m_window->toolButton(UiItem::SpeedButton2)->isEnabled());

    // Cancelling the save dialog saves nothing.
    m_window->action(UiItem::SaveItem)->trigger();
    // The only save answer was used up by the first save, and an empty queue acts as a cancelled
    // dialog. Comparing the whole list shows that this is the first warning of the test.
    QCOMPARE(m_messages->warnings, std::vector<std::string>{std::string(msg::DataNotSaved)});
}

void MainWindowTest::signButtonsMirrorTheDataAndTwoClicksRestoreIt()
{
    openExample(QStringLiteral("two-arc.dat"));
    // Copies taken before the first click, to compare with afterwards. Negating a floating-point
    // number twice gives back exactly the same value, so the arrays can be compared without a
    // tolerance.
    const PointArray re = m_state->ZReData;
    const PointArray im = m_state->ZImData;
    m_window->toolButton(UiItem::SpeedButton3)->click();
    QCOMPARE(m_state->ZReData[1], -re[1]);
    QCOMPARE(m_state->ZImData[1], im[1]);
    m_window->toolButton(UiItem::SpeedButton3)->click();
    m_window->toolButton(UiItem::SpeedButton4)->click();
    m_window->toolButton(UiItem::SpeedButton4)->click();
    QVERIFY(m_state->ZReData == re);
    QVERIFY(m_state->ZImData == im);
}

// Opens a good file first: at the start the menus are disabled anyway, so only a window with data
// can show that a failed read disables them.
void MainWindowTest::aFailedReadDisablesTheMenusAgain()
{
    openExample(QStringLiteral("two-arc.dat"));
    const QString bad = norvane::testing::WriteFile(*m_dir, QStringLiteral("bad.dat"), "not\na data\nfile\n");
    m_files->openAnswers.push_back(bad.toStdString());
    m_window->toolButton(UiItem::OpenBtn)->click();
    // Compares the full text, the message together with the reason added to it, and allows no
    // further warning.
    QCOMPARE(m_messages->warnings,
             std::vector<std::string>{std::string(msg::FileNotRecognized) +
                                      ": no data line fits the layout of File properties"});
    QVERIFY(!enabled(UiItem::Graphics1));
    QVERIFY(!enabled(UiItem::KKTransform1));
    QVERIFY(!m_window->availability().autoPopup());
    // Neither the status bar nor "redo graph" shows the previous file as if it were current.
    QCOMPARE(panel(2), QString());
    QCOMPARE(panel(3), QStringLiteral("ChiSq="));
    m_window->toolButton(UiItem::SpeedButton1)->click();
    QVERIFY(!m_state->PlotShown);
}

void MainWindowTest::dataInfoPicksAnotherSpectrumOfAFile()
{
    // Two cycles of an EC-Lab export; the second has Z' larger by 1 ohm.
    std::string text = "EC-Lab ASCII FILE\nNb header lines : 3\nfreq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\tcycle number\n";
    // Each cycle has six rows, from 1000 Hz halving down to 31.25 Hz. The real part is 100 + 10k +
    // cycle, so the first cycle runs from 101 to 151 and the second from 102 to 152.
    for (int cycle = 1; cycle <= 2; ++cycle)
        for (int k = 0; k < 6; ++k)
            text += std::to_string(1000.0 / (1 << k)) + "\t" + std::to_string(100 + 10 * k + cycle) + "\t" +
                std::to_string(5 + k) + "\t" + std::to_string(cycle) + "\n";
    const QString path =
        norvane::testing::WriteFile(*m_dir, QStringLiteral("cycles.mpt"), QByteArray::fromStdString(text));
    m_files->openAnswers.push_back(path.toStdString());
    m_window->toolButton(UiItem::OpenBtn)->click();
    QCOMPARE(m_state->NumPoints, std::uint16_t(6));
    // The file's first row, at 1000 Hz with 100 + 0 + 1 = 101, ends up as the last point: the
    // points are held in order of rising frequency.
    QCOMPARE(m_state->ZReData[6], 101.0);
    QVERIFY(panel(2).endsWith(QStringLiteral("(1 of 2)")));

    DataInfoWindow* info = m_window->dataInfoWindow();
    // Called directly, so the controls are filled without the window being opened. That is why the
    // next check uses isVisibleTo, which asks whether the box would show if the window did.
    info->FormActivate();
    QVERIFY(info->spectrumBox()->isVisibleTo(info));
    QCOMPARE(info->formatLabel()->text(), QStringLiteral("Format: biologic, spectrum 1 of 2"));
    {
        ModalCloser closer;
        m_window->action(UiItem::DoKKtransform1)->trigger();
    }
    QVERIFY(m_state->KKDone);
    // Makes sure there is a result to lose; otherwise the checks for an empty panel after the
    // switch would prove nothing.
    QVERIFY(panel(3) != QStringLiteral("ChiSq="));
    // Changing the value is what switches the spectrum, just as the user's click on the box would.
    // Spectra count from 1.
    info->spectrumBox()->setValue(2);
    QCOMPARE(m_state->SpectrumIndex, std::uint16_t(2));
    // The other spectrum has no test yet: nothing of the first one's stays.
    QVERIFY(!m_state->KKDone);
    QCOMPARE(m_state->KKSummary.verdict, TVerdict::vdNone);
    QCOMPARE(panel(3), QStringLiteral("ChiSq="));
    // The same point in the second cycle: 100 + 0 + 2 = 102.
    QCOMPARE(m_state->ZReData[6], 102.0);
    QVERIFY(panel(2).endsWith(QStringLiteral("(2 of 2)")));
    QCOMPARE(info->formatLabel()->text(), QStringLiteral("Format: biologic, spectrum 2 of 2"));
    QVERIFY(m_messages->warnings.empty());
}

void MainWindowTest::rightClickOpensThePopupOnlyWithData()
{
    PlotArea* area = m_window->plotArea();
    const QPoint at(100, 100);
    QContextMenuEvent before(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &before);
    QVERIFY(!m_window->popupMenu()->isVisible());

    openExample(QStringLiteral("two-arc.dat"));
    QContextMenuEvent after(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &after);
    // Waits, because the menu may take a moment to appear. The handler must not block while the
    // menu is open, or sendEvent would not return and this line would not be reached.
    QTRY_VERIFY(m_window->popupMenu()->isVisible());
    // These four stay disabled although there is data and the menu is open.
    for (UiItem item : {UiItem::Select1, UiItem::SelectLast1, UiItem::DeselectPoint1, UiItem::DeletePoint1})
        QVERIFY(!enabled(item));
    QVERIFY(enabled(UiItem::KKTransformTest1));
    // An open popup takes the mouse and keyboard input, so it is closed before the window is taken
    // down.
    m_window->popupMenu()->close();
}

void MainWindowTest::dragZoomsAndATooSmallDragDoesNot()
{
    using norvane::testing::SendMouse;
    openExample(QStringLiteral("two-arc.dat"));
    PlotArea* area = m_window->plotArea();
    const double width = m_state->PlotXMax - m_state->PlotXMin;

    // 10 pixels wide is not enough.
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {100, 100});
    // The arguments are the button that changed and then the buttons held down: a move changes
    // none while the left one stays down. The rectangle is 10 wide and 60 high, so one short side
    // is enough to refuse the zoom.
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {110, 160});
    QVERIFY(m_state->FocusRectShown);
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {110, 160});
    QVERIFY(!m_state->Dragging);
    QCOMPARE(m_state->PlotXMax - m_state->PlotXMin, width);

    // A right release in between does not end the drag; a large rectangle zooms.
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {60, 60});
    // From (60, 60) to (160, 140) the rectangle is 100 wide and 80 high.
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {160, 140});
    SendMouse(area, QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, {160, 140});
    QVERIFY(m_state->Dragging);
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {160, 140});
    QVERIFY(!m_state->Dragging);
    // Zooming in narrows the range on the x axis, so a smaller span shows that the rectangle was
    // used.
    QVERIFY(m_state->PlotXMax - m_state->PlotXMin < width);
}

void MainWindowTest::tooSmallAreaWarnsOncePerDrawingAttempt()
{
    openExample(QStringLiteral("two-arc.dat"));
    norvane::testing::HidePanels(*m_window);
    m_window->resize(200, 140);
    // Still none straight after the resize: the warning is put off and not shown from within the
    // resize itself.
    QCOMPARE(countOf(m_messages->warnings, msg::PlotAreaTooSmall), 0);
    QTRY_COMPARE(countOf(m_messages->warnings, msg::PlotAreaTooSmall), 1);
    // The first warning has already been shown, so this resize counts as a new attempt and gets a
    // warning of its own.
    m_window->resize(190, 130);
    QTRY_COMPARE(countOf(m_messages->warnings, msg::PlotAreaTooSmall), 2);
    QTest::qWait(50);
    QCOMPARE(countOf(m_messages->warnings, msg::PlotAreaTooSmall), 2);
    // Back at a usable size the plot is drawn again without a word.
    m_window->resize(613, 461);
    QTest::qWait(50);
    QCOMPARE(countOf(m_messages->warnings, msg::PlotAreaTooSmall), 2);
    QVERIFY(norvane::testing::CountPixels(m_window->plotArea()->image(), qRgb(0, 0, 0)) > 200);
}

void MainWindowTest::oneResizeGestureShowsAtMostOneTooSmallBox()
{
    openExample(QStringLiteral("two-arc.dat"));
    // The edge dragged through sizes too small for the plot, each one drawn at once.
    for (int step = 0; step < 8; ++step) {
        // Runs from 220 × 150 down to 185 × 129. The events are handled after every step, so that
        // the resizes are not merged into one.
        m_window->resize(220 - 5 * step, 150 - 3 * step);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(countOf(m_messages->warnings, msg::PlotAreaTooSmall), 1);
    // Three quiet periods leave time for a second box to appear, if one were still waiting.
    QTest::qWait(3 * DeferredMessages::QuietMs);
    QCOMPARE(countOf(m_messages->warnings, msg::PlotAreaTooSmall), 1);

    // A gesture through small sizes that ends at a usable one says nothing.
    for (int step = 0; step < 4; ++step) {
        // There is no wait between these steps or before the final size, so they stay one gesture.
        // The count below remains at the 1 from the first part.
        m_window->resize(200 + step, 140);
        QCoreApplication::processEvents();
    }
    m_window->resize(613, 461);
    QTest::qWait(3 * DeferredMessages::QuietMs);
    QCOMPARE(countOf(m_messages->warnings, msg::PlotAreaTooSmall), 1);
}

void MainWindowTest::aRightClickDuringADragCancelsIt()
{
    using norvane::testing::SendMouse;
    openExample(QStringLiteral("two-arc.dat"));
    PlotArea* area = m_window->plotArea();
    // QImage shares its pixels until one side is painted on, so this copy keeps the plot as it was
    // before the drag.
    const QImage before = area->image();
    const double xMin = m_state->PlotXMin, xMax = m_state->PlotXMax;

    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {60, 60});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {160, 140});
    QVERIFY(m_state->FocusRectShown);
    // The left button is still held when the right one goes down, so both are in the held buttons.
    SendMouse(area, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, {160, 140});
    QVERIFY(!m_state->Dragging);
    QVERIFY(!m_state->FocusRectShown);
    QCOMPARE(area->image(), before);  // the rectangle is gone
    // The releases that follow a cancelled drag. Neither may zoom to the old rectangle, which the
    // unchanged x range shows.
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton, {160, 140});
    SendMouse(area, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {160, 140});
    QCOMPARE(m_state->PlotXMin, xMin);
    QCOMPARE(m_state->PlotXMax, xMax);

    // The next drag starts where it is pressed, not where the cancelled one did.
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {200, 100});
    QVERIFY(m_state->Dragging);
    QCOMPARE(m_state->DragStartX, 200);
    QCOMPARE(m_state->DragStartY, 100);
    // Released where it was pressed, which ends the drag with an empty rectangle.
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {200, 100});
}

void MainWindowTest::everyExampleFormatOpens_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("points");
    QTest::newRow("stationary") << QStringLiteral("two-arc.dat") << 50;
    QTest::newRow("drifting") << QStringLiteral("two-arc-drift.dat") << 50;
    // The row is named after the file, so a failure names the format that did not open. These
    // examples have 15 points each, against 50 in the two above.
    for (const char* name : {"zplotw.z", "zview-calculated.z", "zplot2.z", "autolab.P00", "nine-column.dat",
                             "version6.dfr", "version8.dfr", "resaved.dat", "numbered.crv", "acm.txt"})
        QTest::newRow(name) << QStringLiteral("formats/") + QLatin1String(name) << 15;
}

void MainWindowTest::everyExampleFormatOpens()
{
    QFETCH(QString, file);
    QFETCH(int, points);
    openExample(file);
    QVERIFY(m_messages->warnings.empty());
    QCOMPARE(int(m_state->NumPoints), points);
    QVERIFY(enabled(UiItem::KKTransform1));
    // Every example holds the same cell: the real part runs from about 20 to about 370 ohms.
    QVERIFY(m_state->ZReData[1] > 300.0 && m_state->ZReData[1] < 450.0);
    // Together with the check of the first point this fixes the order as well: the large real part
    // comes first and the small one last, whatever order the file uses.
    QVERIFY(m_state->ZReData[m_state->NumPoints] > 15.0 && m_state->ZReData[m_state->NumPoints] < 25.0);
    // A point from the middle, 25 of 50 or 7 of 15 by integer division. Its imaginary part must be
    // negative in every format.
    QVERIFY(m_state->ZImData[points / 2] < 0.0);
}

void MainWindowTest::altXCloses()
{
    QVERIFY(m_window->isVisible());
    QTest::keyClick(m_window.get(), Qt::Key_X, Qt::AltModifier);
    // Closing only hides the window. The object is still there for this check and for cleanup().
    QVERIFY(!m_window->isVisible());
}

// Supplies main() with a QApplication. The moc file has to be included below because the class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
