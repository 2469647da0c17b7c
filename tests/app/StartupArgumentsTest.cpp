// The desktop program's command line, and a data file named there being opened at start.
#include <QTest>

#include "AppTestSupport.h"
#include "RecordingPlatform.h"
#include "app/MainWindow.h"
#include "app/StartupArguments.h"
#include "core/Messages.h"

using namespace norvane;
using Action = StartupArguments::Action;
Q_DECLARE_METATYPE(norvane::StartupArguments::Action)

class StartupArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void fileOnTheCommandLineOpensAtStart();
    void refusedFileOnTheCommandLineWarnsAsOpenWould();
};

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
    QCOMPARE(parsed.problem.isEmpty(), action != Action::usageError);
}

void StartupArgumentsTest::fileOnTheCommandLineOpensAtStart()
{
    QTemporaryDir dir;
    auto state = norvane::testing::FirstRunState(dir);
    norvane::testing::RecordingMessages messages;
    MainWindow window(*state, MainWindowSeams{&messages, nullptr, nullptr});
    window.show();
    const QString path = norvane::testing::CopyExample(QStringLiteral("two-arc.dat"), dir);
    QVERIFY(!path.isEmpty());
    OpenFileAtStart(window, path);
    QTRY_COMPARE(state->NumPoints, std::uint16_t{50});
    QVERIFY(messages.warnings.empty());
    QCOMPARE(QString::fromStdString(state->DataFileName), QFileInfo(path).absoluteFilePath());
    QVERIFY(window.action(UiItem::KKTransform1)->isEnabled());
    QCOMPARE(window.statusPanels().panelText(3), QStringLiteral("ChiSq="));
    // As Open does, the settings file now names the file's folder.
    QCOMPARE(QString::fromStdString(state->SystemSettings.DataDir), QDir(dir.path()).absolutePath() + '/');
}

void StartupArgumentsTest::refusedFileOnTheCommandLineWarnsAsOpenWould()
{
    QTemporaryDir dir;
    auto state = norvane::testing::FirstRunState(dir);
    norvane::testing::RecordingMessages messages;
    MainWindow window(*state, MainWindowSeams{&messages, nullptr, nullptr});
    window.show();
    OpenFileAtStart(window, norvane::testing::WriteFile(dir, QStringLiteral("two.dat"), "a\nb\n"));
    QTRY_VERIFY(!messages.warnings.empty());
    QVERIFY(!window.action(UiItem::KKTransform1)->isEnabled());
}

QTEST_MAIN(StartupArgumentsTest)
#include "StartupArgumentsTest.moc"
