// The desktop program's command line, and a data file named there being opened at start.
#include <QTest>

#include "AppTestSupport.h"
#include "RecordingPlatform.h"
#include "app/MainWindow.h"
#include "app/StartupArguments.h"
#include "core/Messages.h"

using namespace norvane;
using Action = StartupArguments::Action;
// Lets Action be used as a column of test data. The macro has to stand outside any namespace,
// hence the full name.
Q_DECLARE_METATYPE(norvane::StartupArguments::Action)

namespace {

/// A shown main window on first-run settings in a temporary folder, its warnings recorded.
struct StartedWindow {
    // The members are set up before this body runs, so the window already exists here.
    StartedWindow() { window.show(); }
    // The order of the members matters: the window refers to the state and the messages, so it is
    // declared last, built last and destroyed first. The folder outlives them all.
    QTemporaryDir dir;
    std::unique_ptr<SharedState> state = norvane::testing::FirstRunState(dir);
    norvane::testing::RecordingMessages messages;
    // Only the messages are replaced; the other seams are left empty.
    MainWindow window{*state, MainWindowSeams{&messages, nullptr, nullptr, {}}};
};

}  // namespace

class StartupArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void fileOnTheCommandLineOpensAtStart();
    void refusedFileOnTheCommandLineWarnsAsOpenWould();
};

// Covers the order of arguments too: help is chosen even after a file name, and then no file is
// passed on. After "--" a name may begin with a dash.
void StartupArgumentsTest::parses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("file");
    QTest::newRow("nothing") << QStringList{} << Action::run << QString();
    QTest::newRow("one file") << QStringList{"cell.dat"} << Action::run << QString("cell.dat");
    QTest::newRow("help") << QStringList{"--help"} << Action::help << QString();
    QTest::newRow("short help after a file") << QStringList{"cell.dat", "-h"} << Action::help << QString();
    QTest::newRow("version") << QStringList{"--version"} << Action::version << QString();
    QTest::newRow("dash file after --") << QStringList{"--", "-cell.dat"} << Action::run << QString("-cell.dat");
    QTest::newRow("lone dash is a file") << QStringList{"-"} << Action::run << QString("-");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << Action::usageError << QString();
    QTest::newRow("two files") << QStringList{"a.dat", "b.dat"} << Action::usageError << QString();
}

void StartupArgumentsTest::parses()
{
    QFETCH(QStringList, args);
    QFETCH(Action, action);
    QFETCH(QString, file);
    const StartupArguments parsed = ParseStartupArguments(args);
    QCOMPARE(parsed.action, action);
    QCOMPARE(parsed.file, file);
    // The problem text is filled for a usage error and empty for every other action.
    QCOMPARE(parsed.problem.isEmpty(), action != Action::usageError);
}

void StartupArgumentsTest::fileOnTheCommandLineOpensAtStart()
{
    StartedWindow w;
    const QString path = norvane::testing::CopyExample(QStringLiteral("two-arc.dat"), w.dir);
    QVERIFY(!path.isEmpty());
    OpenFileAtStart(w.window, path);
    // The file may be read only after OpenFileAtStart has returned, so the test waits for the
    // points before it checks the rest.
    QTRY_COMPARE(w.state->NumPoints, std::uint16_t{50});
    QVERIFY(w.messages.warnings.empty());
    // The state holds the absolute path, however the file was named.
    QCOMPARE(QString::fromStdString(w.state->DataFileName), QFileInfo(path).absoluteFilePath());
    QVERIFY(w.window.action(UiItem::KKTransform1)->isEnabled());
    QCOMPARE(w.window.statusPanels().panelText(3), QStringLiteral("ChiSq="));
    // As Open does, the settings now name the file's folder.
    QCOMPARE(QString::fromStdString(w.state->SystemSettings.DataDir), QDir(w.dir.path()).absolutePath() + '/');
}

void StartupArgumentsTest::refusedFileOnTheCommandLineWarnsAsOpenWould()
{
    StartedWindow w;
    // Two lines without numbers, which no data layout fits.
    OpenFileAtStart(w.window, norvane::testing::WriteFile(w.dir, QStringLiteral("two.dat"), "a\nb\n"));
    QTRY_VERIFY(!w.messages.warnings.empty());
    // Only the beginning is compared, because a reason may follow the message.
    QVERIFY(w.messages.warnings.front().starts_with(msg::FileNotRecognized));
    QVERIFY(!w.window.action(UiItem::KKTransform1)->isEnabled());
}

QTEST_MAIN(StartupArgumentsTest)
#include "StartupArgumentsTest.moc"
