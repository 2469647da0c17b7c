// The Qt side of the platform seams: filters, message texts, the held-back warnings, the panels.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "AppTestSupport.h"
#include "RecordingPlatform.h"
#include "app/QtPlatform.h"
#include "core/Messages.h"

using namespace norvane;

// The tests share no state: each one builds the objects it needs. For the warnings, a
// RecordingMessages stands at the far end and a DeferredMessages in front of it, so what has
// arrived can be told from what still waits.
class QtPlatformTest : public QObject {
    Q_OBJECT
private slots:
    void nameFilters_data();
    void nameFilters();
    void messageTextBreaksAtCarriageReturn();
    void warningsDuringADrawingWaitForTheEventLoop();
    void eachDrawingAttemptGivesOneBox();
    void aQuickRunOfDrawingsShowsTheBoxesOfItsLastOne_data();
    void aQuickRunOfDrawingsShowsTheBoxesOfItsLastOne();
    void abortIsNeverHeldBack();
    void aQuestionIsAnsweredNoUnlessYesIsChosen();
    void aWarningQueuedByAWindowThatIsGoneIsDropped();
    void statusPanelsHaveTheirWidths();
};

void QtPlatformTest::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
#ifdef Q_OS_WIN
    // The pattern for all files depends on the platform, while the text shown to the user stays
    // "*.*". Elsewhere than on Windows, "*.*" would leave out names without a dot.
    const QString all = QStringLiteral("*.*");
#else
    const QString all = QStringLiteral("*");
#endif
    // The size is passed along because a string view need not end in a null character. Where a
    // filter has several patterns, Qt wants them separated by blanks within the last pair of
    // brackets.
    QTest::newRow("open") << QString::fromLatin1(msg::OpenFilter.data(), msg::OpenFilter.size())
                          << QStringList{QStringLiteral("All files (*.*) (") + all + QLatin1Char(')'),
                                         QStringLiteral("Standard files (*.dat) (*.DAT)"),
                                         QStringLiteral("Zplot files (*.Z; *.ZPL) (*.Z *.ZPL)"),
                                         QStringLiteral("Autolab files (*.P**) (*.P**)"),
                                         QStringLiteral("Autolab DFR (*,DFR) (*.DFR)"),
                                         QStringLiteral("Voltalab files (*.CRV) (*.CRV)")};
    QTest::newRow("save") << QString::fromLatin1(msg::SaveFilter.data(), msg::SaveFilter.size())
                          << QStringList{QStringLiteral("All files (*.*) (") + all + QLatin1Char(')'),
                                         QStringLiteral("Kramers-Kronig files (*.nrv) (*.NRV)")};
    // No filter gives an empty list, not a list with one empty entry.
    QTest::newRow("empty") << QString() << QStringList{};
}

void QtPlatformTest::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(QtNameFilters(filter.toStdString()), expected);
}

void QtPlatformTest::messageTextBreaksAtCarriageReturn()
{
    // The carriage return within the constant becomes a line feed; a text without one, as below,
    // comes through unchanged.
    QCOMPARE(MessageText(msg::SystemNotFound), QStringLiteral("System not found,\nnew file created"));
    QCOMPARE(MessageText(msg::FileNotRecognized), QStringLiteral("File not recognized"));
}

void QtPlatformTest::warningsDuringADrawingWaitForTheEventLoop()
{
    testing::RecordingMessages target;
    DeferredMessages messages(target);

    // Outside a drawing nothing is held back: the warning arrives during the call.
    messages.warn(msg::FileNotRecognized);
    QCOMPARE(target.warnings.size(), std::size_t{1});

    messages.beginDrawing();
    messages.warn(msg::PlotAreaTooSmall);
    messages.endDrawing();
    // Not inside the drawing, and not before the event loop runs again.
    QCOMPARE(target.warnings.size(), std::size_t{1});
    QCOMPARE(messages.pending(), std::size_t{1});
    // QTRY_COMPARE runs the event loop while it waits, which is what lets the warning through.
    QTRY_COMPARE(target.warnings.size(), std::size_t{2});
    QCOMPARE(target.warnings.back(), std::string(msg::PlotAreaTooSmall));
    QCOMPARE(messages.pending(), std::size_t{0});
}

void QtPlatformTest::eachDrawingAttemptGivesOneBox()
{
    testing::RecordingMessages target;
    DeferredMessages messages(target);

    // One attempt that draws twice (and so warns twice) shows one box.
    messages.beginDrawing();
    messages.warn(msg::PlotAreaTooSmall);
    // The same text twice within one drawing is kept only once.
    messages.warn(msg::PlotAreaTooSmall);
    messages.endDrawing();
    QTRY_COMPARE(target.warnings.size(), std::size_t{1});

    // A second attempt afterwards shows its own box.
    messages.beginDrawing();
    messages.warn(msg::PlotAreaTooSmall);
    messages.endDrawing();
    QTRY_COMPARE(target.warnings.size(), std::size_t{2});
    // Gives a surplus box time to arrive, so that the second check means more than the first.
    QTest::qWait(20);
    QCOMPARE(target.warnings.size(), std::size_t{2});
}

void QtPlatformTest::aQuickRunOfDrawingsShowsTheBoxesOfItsLastOne_data()
{
    QTest::addColumn<bool>("lastTooSmall");
    QTest::addColumn<int>("boxes");
    QTest::newRow("ends too small") << true << 1;
    QTest::newRow("ends at a usable size") << false << 0;
}

void QtPlatformTest::aQuickRunOfDrawingsShowsTheBoxesOfItsLastOne()
{
    // The drawings of one resize gesture follow each other faster than the pause the boxes wait for.
    QFETCH(bool, lastTooSmall);
    QFETCH(int, boxes);
    testing::RecordingMessages target;
    DeferredMessages messages(target);
    for (int drawing = 0; drawing < 5; ++drawing) {
        messages.beginDrawing();
        // Drawings 0 to 3 always warn, and drawing 4 only in the first row. In the second row the
        // last drawing is without a warning, so the waiting one is dropped and 0 boxes are left.
        if (drawing < 4 || lastTooSmall) messages.warn(msg::PlotAreaTooSmall);
        messages.endDrawing();
        // The event loop runs between the drawings, yet the warning must go on waiting, as the
        // quiet period starts anew.
        QCoreApplication::processEvents();
    }
    QTest::qWait(3 * DeferredMessages::QuietMs);
    QCOMPARE(target.warnings.size(), std::size_t(boxes));
}

void QtPlatformTest::aQuestionIsAnsweredNoUnlessYesIsChosen()
{
    QtMessageBoxes boxes;
    // Closed without a choice (Escape, the close box): No, which was also the default button.
    bool defaultIsNo = false;
    {
        // The closer looks at the box before closing it without a choice. The flag starts as
        // false, so it also fails the test if no message box was seen.
        testing::ModalCloser closer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            defaultIsNo = box && box->defaultButton() == box->button(QMessageBox::No) && box->button(QMessageBox::Yes);
        });
        QVERIFY(!boxes.ask("Replace the measured data file\r/m/cell.dat?"));
    }
    QVERIFY(defaultIsNo);

    // Yes chosen.
    QTimer::singleShot(50, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    QVERIFY(boxes.ask("Replace the measured data file\r/m/cell.dat?"));
}

void QtPlatformTest::abortIsNeverHeldBack()
{
    testing::RecordingMessages target;
    DeferredMessages messages(target);
    messages.beginDrawing();
    messages.abortWarn(msg::SingularPause1);
    // Checked before endDrawing(), so the message must have passed through in the middle of the
    // drawing.
    QCOMPARE(target.aborts.size(), std::size_t{1});
    messages.endDrawing();
}

void QtPlatformTest::aWarningQueuedByAWindowThatIsGoneIsDropped()
{
    testing::RecordingMessages target;
    {
        // The block destroys the object while its warning is still waiting. The target outlives it
        // and would record a late delivery.
        DeferredMessages messages(target);
        messages.beginDrawing();
        messages.warn(msg::PlotAreaTooSmall);
        messages.endDrawing();
    }
    QTest::qWait(20);
    QVERIFY(target.warnings.empty());
}

void QtPlatformTest::statusPanelsHaveTheirWidths()
{
    QStatusBar bar;
    QtStatusBar panels(&bar);
    bar.resize(613, 20);
    bar.show();
    // The widths are read only after the bar is on the screen, when its layout has been applied.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(panels.panel(i)->width(), QtStatusBar::PanelWidths[static_cast<std::size_t>(i)]);
    // The last panel takes what the others leave.
    QVERIFY(panels.panel(3)->width() > QtStatusBar::PanelWidths[3]);
    for (int i = 0; i < 4; ++i) QVERIFY(panels.panelText(i).isEmpty());
    panels.setPanelText(3, "ChiSq= 1.2E-05");
    QCOMPARE(panels.panelText(3), QStringLiteral("ChiSq= 1.2E-05"));
    // Panels count from 0 to 3. An index beyond that is ignored and must not end up in the last
    // panel.
    panels.setPanelText(7, "out of range");
    QCOMPARE(panels.panelText(3), QStringLiteral("ChiSq= 1.2E-05"));
}

QTEST_MAIN(QtPlatformTest)
#include "QtPlatformTest.moc"
