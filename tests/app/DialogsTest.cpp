// The dialogs as a user works them: Transform Settings, File properties, Data Info and About.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>

#include "AppTestSupport.h"
#include "RecordingPlatform.h"
#include "app/AboutBox.h"
#include "app/DataInfoWindow.h"
#include "app/FilePropertiesDialog.h"
#include "app/TransformSettingsDialog.h"
#include "core/Messages.h"
#include "core/Version.h"
#include "dialogs/TransformSettingsForm.h"
#include "util/TextForms.h"

using namespace norvane;

namespace {

// 30 points from 0.1 Hz to 10 kHz, evenly spaced on a log scale, all selected.
void loadThirtyPoints(SharedState& s)
{
    // Points are counted from 1: i = 1 gives 0.1 Hz and i = 30 gives 0.1 * 10^5 = 10 kHz.
    // Neighbours lie 5/29 of a decade apart, a factor of about 1.49. The point numbers and
    // time-constant counts expected in the tests rest on these values, so a changed range or
    // spacing changes them too.
    s.NumPoints = 30;
    for (int i = 1; i <= 30; ++i) {
        s.FreqData[i] = 0.1 * std::pow(10.0, 5.0 * (i - 1) / 29.0);
        s.ZReData[i] = 100.0;
        s.ZImData[i] = -10.0;
    }
    s.FitFirst = 1;
    s.FitLast = 30;
    // The span of the data and the span of the selection are kept apart. A test that narrows the
    // selection moves FitFirst and FreqMin together and leaves DataFreqMin on point 1.
    s.DataFreqMin = s.FreqMin = s.FreqData[1];
    s.DataFreqMax = s.FreqMax = s.FreqData[30];
}

// Waits until w is the active window, because focus changes, and the entries taken when a field
// loses the focus, depend on that activation.
void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Replaces the whole text by key strokes and leaves the focus in the field. An entry that is taken
// on leaving is therefore still pending; the caller settles it with Tab, Return or a button.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace

// Drives the dialogs with simulated mouse and keys and compares the controls, the shared state and
// the recorded warnings. The Transform Settings tests load thirty synthetic points, build a form
// on the state and a dialog on the form, and fill the dialog before showing it. A _data slot
// supplies rows for the slot of the same name, which runs once per row with init and cleanup
// around each run.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void transformDefaultSelectsAllPoints();
    void transformCancelRestoresTheSelectionAndItsTimeConstants();
    void transformOkRefusesDielectricOnly();
    void transformAutomaticBoxSetsTheChoice();
    void transformTauOutOfBoundsIsLimited();
    void transformReturnInAFieldTakesItsEntry_data();
    void transformReturnInAFieldTakesItsEntry();
    void transformReturnAfterARejectedEntryKeepsTheDialogOpen_data();
    void transformReturnAfterARejectedEntryKeepsTheDialogOpen();
    void filePropertiesShowFirstRunSettings();
    void filePropertiesDefault_data();
    void filePropertiesDefault();
    void filePropertiesHeaderLinesAsTyped_data();
    void filePropertiesHeaderLinesAsTyped();
    void filePropertiesCapacitanceEntry_data();
    void filePropertiesCapacitanceEntry();
    void dataInfoShowsFiveLines();
    void aboutBoxShowsNameAndVersion();

private:
    // Declared before m_state, which is built on this folder, so that it is destroyed after it;
    // cleanup keeps the same order by hand.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SharedState> m_state;
    norvane::testing::RecordingMessages m_messages;
};

void DialogsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = norvane::testing::FirstRunState(*m_dir);
    m_messages = {};
}

void DialogsTest::cleanup()
{
    m_state.reset();
    m_dir.reset();
}

// Starts from points 10 to 30 and expects "Default" to bring back all thirty, with the dependent
// values following: at 7 time constants per decade the five decades need 5 * 7 + 1 = 36, and the
// spin box allows up to 2 * 30 - 3 = 57.
void DialogsTest::transformDefaultSelectsAllPoints()
{
    loadThirtyPoints(*m_state);
    m_state->FitFirst = 10;
    m_state->FreqMin = m_state->FreqData[10];
    TransformSettingsForm form(*m_state, m_messages);
    form.CheckDataSize();
    TransformSettingsDialog dialog(form);
    dialog.fillFromSettings();
    showActive(&dialog);

    QTest::mouseClick(dialog.defaultButton(), Qt::LeftButton);
    QCOMPARE(int(m_state->FitFirst), 1);
    QCOMPARE(int(m_state->FitLast), 30);
    QCOMPARE(int(m_state->NumTau), 36);
    QCOMPARE(dialog.edit4()->text(), QStringLiteral(" 30"));
    QCOMPARE(dialog.spinEdit1()->value(), 36);
    QCOMPARE(dialog.spinEdit1()->maximum(), 57);
    QCOMPARE(dialog.edit2()->text(), QString::fromStdString(ExpText(12, m_state->DataFreqMin)));
    QVERIFY(m_messages.warnings.empty());
}

void DialogsTest::transformCancelRestoresTheSelectionAndItsTimeConstants()
{
    loadThirtyPoints(*m_state);
    m_state->FitFirst = 20;
    m_state->FreqMin = m_state->FreqData[20];
    TransformSettingsForm form(*m_state, m_messages);
    form.CheckDataSize();
    // Read after CheckDataSize, so this is the count the dialog opens with and the one Cancel has
    // to bring back.
    const int narrowTau = m_state->NumTau;
    TransformSettingsDialog dialog(form);
    dialog.fillFromSettings();
    showActive(&dialog);

    // "Default" widens the selection and with it the time constants; Cancel takes both back.
    QTest::mouseClick(dialog.defaultButton(), Qt::LeftButton);
    QCOMPARE(int(m_state->NumTau), 36);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(int(m_state->FitFirst), 20);
    QCOMPARE(m_state->FreqMin, m_state->FreqData[20]);
    QCOMPARE(m_state->FreqMax, m_state->FreqData[30]);
    QCOMPARE(int(m_state->NumTau), narrowTau);
    // Points 20 to 30 are 11 points, so the limit is 2 * 11 - 3 = 19, by the same rule that gives
    // 57 for all thirty. The 36 set by "Default" would break it.
    QVERIFY(narrowTau <= 2 * 11 - 3);
}

// Chooses the button with id 2 in both groups, a combination that OK answers with one warning. The
// dialog still closes as accepted, unlike after a rejected field entry, and the state must hold
// tmImpedance and kkImagToReal afterwards.
void DialogsTest::transformOkRefusesDielectricOnly()
{
    loadThirtyPoints(*m_state);
    TransformSettingsForm form(*m_state, m_messages);
    TransformSettingsDialog dialog(form);
    dialog.fillFromSettings();
    showActive(&dialog);

    QList<QButtonGroup*> groups = dialog.findChildren<QButtonGroup*>();
    QCOMPARE(groups.size(), 2);
    QTest::mouseClick(groups[0]->button(2), Qt::LeftButton);
    QTest::mouseClick(groups[1]->button(2), Qt::LeftButton);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);

    QCOMPARE(m_messages.warnings, (std::vector<std::string>(1, std::string(msg::NotYetImplemented))));
    QCOMPARE(m_state->TransformMode, TTransformMode::tmImpedance);
    QCOMPARE(m_state->KKTransformKind, TKKTransformKind::kkImagToReal);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Follows the "Automatic" box through click, OK, refill, Cancel and "Default" on one dialog
// object. The click writes AutoNumTau at once, before OK; OK keeps it and Cancel puts the earlier
// value back. The two time-constant fields must be enabled when the box is off and disabled when
// it is on.
void DialogsTest::transformAutomaticBoxSetsTheChoice()
{
    loadThirtyPoints(*m_state);
    TransformSettingsForm form(*m_state, m_messages);
    TransformSettingsDialog dialog(form);
    dialog.fillFromSettings();
    showActive(&dialog);
    QCOMPARE(dialog.checkBox5()->text(), QStringLiteral("Automatic"));
    // Beside the time-constant fields, right of them.
    QVERIFY(dialog.checkBox5()->geometry().left() >= dialog.spinEdit1()->geometry().right());
    QVERIFY(!dialog.checkBox5()->isChecked());
    QVERIFY(dialog.edit1()->isEnabled() && dialog.spinEdit1()->isEnabled());
    QTest::mouseClick(dialog.checkBox5(), Qt::LeftButton);
    QVERIFY(m_state->AutoNumTau);
    // Each test chooses the count then: the two time-constant fields take no entry.
    QVERIFY(!dialog.edit1()->isEnabled());
    QVERIFY(!dialog.spinEdit1()->isEnabled());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QVERIFY(m_state->AutoNumTau);

    dialog.fillFromSettings();
    showActive(&dialog);
    QVERIFY(dialog.checkBox5()->isChecked());
    QVERIFY(!dialog.edit1()->isEnabled() && !dialog.spinEdit1()->isEnabled());
    QTest::mouseClick(dialog.checkBox5(), Qt::LeftButton);
    QVERIFY(dialog.edit1()->isEnabled() && dialog.spinEdit1()->isEnabled());
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QVERIFY(m_state->AutoNumTau);
    // Cancel put "Automatic" back, and with it the fields' state.
    dialog.fillFromSettings();
    QVERIFY(!dialog.edit1()->isEnabled() && !dialog.spinEdit1()->isEnabled());
    // "Default" turns "Automatic" off: the fields take entries again.
    showActive(&dialog);
    QTest::mouseClick(dialog.defaultButton(), Qt::LeftButton);
    QVERIFY(!dialog.checkBox5()->isChecked());
    QVERIFY(dialog.edit1()->isEnabled() && dialog.spinEdit1()->isEnabled());
    dialog.reject();
}

// A rate of 3 per decade lies under the lower bound. Apply warns once and uses 4 instead, so the
// five decades give 5 * 4 + 1 = 21, which must reach both the state and the spin box.
void DialogsTest::transformTauOutOfBoundsIsLimited()
{
    loadThirtyPoints(*m_state);
    TransformSettingsForm form(*m_state, m_messages);
    TransformSettingsDialog dialog(form);
    dialog.fillFromSettings();
    showActive(&dialog);

    typeInto(dialog.edit1(), QStringLiteral("3"));
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    QCOMPARE(m_messages.warnings, std::vector<std::string>{std::string(msg::ValueOutOfBounds)});
    // Five decades at 4 per decade.
    QCOMPARE(int(m_state->NumTau), 21);
    QCOMPARE(dialog.spinEdit1()->value(), 21);
}

void DialogsTest::transformReturnInAFieldTakesItsEntry_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("fitFirst");
    QTest::addColumn<int>("fitLast");
    QTest::addColumn<int>("numTau");
    // Five decades at 5 per decade; from 10 Hz (point 13) and up to 1 kHz (point 24) at 7.
    QTest::newRow("Tau /decade") << 1 << QStringLiteral("5") << 1 << 30 << 26;
    QTest::newRow("Freq.-min.") << 2 << QStringLiteral("10") << 13 << 30 << 22;
    QTest::newRow("Freq.-max.") << 3 << QStringLiteral("1000") << 1 << 24 << 29;
}

void DialogsTest::transformReturnInAFieldTakesItsEntry()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(int, fitFirst);
    QFETCH(int, fitLast);
    QFETCH(int, numTau);
    loadThirtyPoints(*m_state);
    TransformSettingsForm form(*m_state, m_messages);
    form.CheckDataSize();
    TransformSettingsDialog dialog(form);
    dialog.fillFromSettings();
    showActive(&dialog);

    // Return presses OK while the field still has the focus; the entry counts as if left.
    QLineEdit* edit = field == 1 ? dialog.edit1() : field == 2 ? dialog.edit2() : dialog.edit3();
    typeInto(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(int(m_state->FitFirst), fitFirst);
    QCOMPARE(int(m_state->FitLast), fitLast);
    QCOMPARE(int(m_state->NumTau), numTau);
    QVERIFY(m_messages.warnings.empty());
}

// Each row gives an entry the dialog must refuse and the one warning it must raise. The limits
// come from the loaded data: 1E4 equals the selected maximum of 10 kHz and would leave no range
// above the minimum, and 0.01 lies below the 0.1 Hz of point 1.
void DialogsTest::transformReturnAfterARejectedEntryKeepsTheDialogOpen_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("Tau /decade out of bounds")
        << 1 << QStringLiteral("3") << QString::fromLatin1(msg::ValueOutOfBounds.data());
    QTest::newRow("Freq.-min. not a number")
        << 2 << QStringLiteral("abc") << QString::fromLatin1(msg::InputError.data());
    QTest::newRow("Freq.-min. at the maximum")
        << 2 << QStringLiteral("1E4") << QString::fromLatin1(msg::FrequencyTooHigh.data());
    QTest::newRow("Freq.-max. below the minimum")
        << 3 << QStringLiteral("0.01") << QString::fromLatin1(msg::FrequencyTooLow.data());
}

void DialogsTest::transformReturnAfterARejectedEntryKeepsTheDialogOpen()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    loadThirtyPoints(*m_state);
    TransformSettingsForm form(*m_state, m_messages);
    form.CheckDataSize();
    TransformSettingsDialog dialog(form);
    dialog.fillFromSettings();
    showActive(&dialog);

    // As a click on OK would, the warning keeps the dialog open for the user to correct the entry.
    QLineEdit* edit = field == 1 ? dialog.edit1() : field == 2 ? dialog.edit2() : dialog.edit3();
    typeInto(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // Comparing the whole list also catches a second warning for the same entry, as would come
    // from Return and the loss of focus both reporting it.
    QCOMPARE(m_messages.warnings, std::vector<std::string>{warning.toStdString()});

    // The field now shows the value in force; Return again closes the dialog without a word.
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_messages.warnings.size(), std::size_t{1});
}

// Reads the controls without showing the dialog: fillFromSettings alone must set them from the
// first-run state. The capacitance text is expected with a leading blank.
void DialogsTest::filePropertiesShowFirstRunSettings()
{
    FilePropertiesDialog dialog(*m_state, m_messages);
    dialog.fillFromSettings();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("File properties"));
    QCOMPARE(dialog.spinEdit1()->value(), 6);
    QVERIFY(dialog.checkBox1()->isChecked());
    QVERIFY(!dialog.checkBox2()->isChecked());
    QVERIFY(!dialog.checkBox3()->isChecked());
    QCOMPARE(dialog.radioGroup1()->checkedId(), 0);
    QCOMPARE(dialog.radioGroup2()->checkedId(), 0);
    QCOMPARE(dialog.edit1()->text(), QStringLiteral(" 6.28319E-11"));
}

void DialogsTest::filePropertiesDefault_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("Default, then Cancel") << false;
    QTest::newRow("Default, then OK") << true;
}

// Sets the settings by hand, presses "Default" and then OK or Cancel. The button may change the
// controls but not the settings; OK stores them, Cancel drops them. The capacitance is not among
// the values that "Default" resets, so the expected settings keep 1e-12 in both rows.
void DialogsTest::filePropertiesDefault()
{
    QFETCH(bool, ok);
    TSystemSettings& set = m_state->SystemSettings;
    set.HeaderLines = 3;
    set.HasPointCount = false;
    set.HasColumnHeading = true;
    set.FileFormat = TRepresentation::repAdmittance;
    set.WeightMode = TWeightMode::wfSingle;
    set.SpaceDelimited = false;
    set.GeomCap = 1e-12;
    const TSystemSettings before = set;

    FilePropertiesDialog dialog(*m_state, m_messages);
    dialog.fillFromSettings();
    showActive(&dialog);
    QCOMPARE(dialog.spinEdit1()->value(), 3);
    QCOMPARE(dialog.radioGroup1()->checkedId(), 2);
    QTest::mouseClick(dialog.defaultButton(), Qt::LeftButton);
    QCOMPARE(dialog.spinEdit1()->value(), 6);
    QVERIFY(set == before);  // the button sets the controls only
    QTest::mouseClick(ok ? dialog.okButton() : dialog.cancelButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());

    TSystemSettings expected = before;
    if (ok) {
        expected.HeaderLines = DefHeaderLines;
        expected.HasPointCount = DefHasPointCount;
        expected.HasColumnHeading = DefHasColumnHeading;
        expected.FileFormat = DefFileFormat;
        expected.WeightMode = DefWeightMode;
        expected.SpaceDelimited = DefSpaceDelimited;
    }
    QVERIFY(set == expected);
    QVERIFY(m_messages.warnings.empty());
    // Nothing reaches the settings file before the next read or save.
    QVERIFY(!QFile::exists(QString::fromStdString(m_state->SettingsFile)));
}

void DialogsTest::filePropertiesHeaderLinesAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("inside the range") << QStringLiteral("7") << 7;
    QTest::newRow("above the range") << QStringLiteral("15") << 10;
    QTest::newRow("below the range") << QStringLiteral("-3") << 0;
    QTest::newRow("emptied") << QString() << 0;
}

void DialogsTest::filePropertiesHeaderLinesAsTyped()
{
    // Typed text is taken when the box loses the focus: outside 0..10 as the nearest bound, an
    // empty text as 0.
    QFETCH(QString, typed);
    QFETCH(int, stored);
    FilePropertiesDialog dialog(*m_state, m_messages);
    dialog.fillFromSettings();
    showActive(&dialog);
    // The spin box keeps its editable text in a child line edit; the keys go there so that typing
    // passes through the box's own handling.
    QLineEdit* field = dialog.spinEdit1()->findChild<QLineEdit*>();
    QVERIFY(field);
    dialog.spinEdit1()->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, typed);
    // The text must stand as typed before the focus leaves: 15 and -3 are accepted while typing
    // and limited only by the Tab that follows.
    QCOMPARE(field->text(), typed);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(dialog.spinEdit1()->text(), QString::number(stored));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(m_state->SystemSettings.HeaderLines, stored);
    QVERIFY(m_messages.warnings.empty());
}

// The range runs from 1e-30 to 1e10, and values outside it are moved to the nearer bound without a
// warning. Text that is no number warns and leaves the first-run value, which is expected to be
// DefGeomCap.
void DialogsTest::filePropertiesCapacitanceEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<bool>("warned");
    QTest::newRow("number") << QStringLiteral("2.5E-12") << 2.5e-12 << false;
    QTest::newRow("below the range") << QStringLiteral("1E-40") << 1e-30 << false;
    QTest::newRow("above the range") << QStringLiteral("2E+12") << 1e10 << false;
    QTest::newRow("not a number") << QStringLiteral("abc") << DefGeomCap << true;
}

// Tab alone must store the capacitance; no OK is pressed. QCOMPARE compares doubles by relative
// difference, so tiny values such as 1e-30 and 2.5e-12 are still told apart.
void DialogsTest::filePropertiesCapacitanceEntry()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(bool, warned);
    FilePropertiesDialog dialog(*m_state, m_messages);
    dialog.fillFromSettings();
    showActive(&dialog);
    typeInto(dialog.edit1(), typed);
    QTest::keyClick(dialog.edit1(), Qt::Key_Tab);
    QCOMPARE(m_state->SystemSettings.GeomCap, stored);
    QCOMPARE(m_messages.warnings.size(), std::size_t(warned ? 1 : 0));
    if (warned) QCOMPARE(m_messages.warnings[0], std::string(msg::InvalidEntry));
    // The field keeps the typed text even where another value is stored: after 1E-40 it still
    // reads 1E-40 while the state holds 1e-30.
    QCOMPARE(dialog.edit1()->text(), typed);

    // Cancel keeps a value stored when the field was left.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QCOMPARE(m_state->SystemSettings.GeomCap, stored);
}

void DialogsTest::dataInfoShowsFiveLines()
{
    DataInfoWindow window(*m_state);
    window.show();
    QTRY_COMPARE(window.list()->count(), 5);
    for (int i = 0; i < 5; ++i) QVERIFY(window.list()->item(i)->text().isEmpty());
    window.close();

    // Six entries feed five rows: row i shows entry i + 1, so the leading "KRA-KRO-ZZ" does not
    // appear and "Zplot file", entry 5, lands in row 4. The window was closed first, so this also
    // checks that showing it again reads the state anew.
    m_state->FileInfo = {"KRA-KRO-ZZ", "first line", "second line", "", "", "Zplot file"};
    m_state->DataSetIntact = true;
    window.show();
    QTRY_COMPARE(window.list()->item(0)->text(), QStringLiteral("first line"));
    QCOMPARE(window.list()->count(), 5);
    QCOMPARE(window.list()->item(1)->text(), QStringLiteral("second line"));
    QVERIFY(window.list()->item(2)->text().isEmpty());
    QCOMPARE(window.list()->item(4)->text(), QStringLiteral("Zplot file"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Data Info"));
}

// Finds the parts of the box by object name, so a label or button renamed there must be renamed
// here as well. The version is compared with VersionNumber, which spares this test a change when
// the number moves.
void DialogsTest::aboutBoxShowsNameAndVersion()
{
    AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("ProductName"))->text(), QStringLiteral("Norvane"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Version"))->text(),
             QStringLiteral("Version ") + QString::fromLatin1(VersionNumber()));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Licence"))->text(),
             QStringLiteral("Free software under the MIT License"));
    QVERIFY(box.findChild<QLabel*>(QStringLiteral("Homepage"))->text().contains(QStringLiteral("https://")));
    // No remark of another time stays in the box.
    QVERIFY(!box.findChild<QLabel*>(QStringLiteral("Comments")));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("ProgramIcon"))->pixmap().size(), QSize(105, 57));
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
    QVERIFY(ok->isDefault());
    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
