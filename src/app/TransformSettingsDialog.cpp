// The "Transform Settings" dialog.
#include "app/TransformSettingsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "app/DialogFont.h"
#include "app/Pictures.h"
#include "app/WindowPlacement.h"
#include "core/SharedState.h"
#include "dialogs/TransformSettingsForm.h"

namespace norvane {

namespace {

// Builds the dialog's widgets by hand at fixed pixel positions and ties them to a
// TransformSettingsForm, which holds the state and makes the decisions. A user action goes to a
// handler of the form, mostly through act(), and refresh() then copies the form's state back into
// the widgets. The m_refreshing flag keeps that copying from being taken for user input. The edit
// fields differ: typing only passes the text on, and their Exit handlers run when the focus leaves
// or OK is pressed. Closing ends in done(), which tells the form before the modal loop returns.
QString qText(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

// The button ids are the positions in `items`, 0 to 2, and the same numbers are the indexes
// exchanged with the form. The order of the names is therefore part of the meaning. The group is a
// child of its box and goes with it.
QButtonGroup* radioGroup(QWidget* parent, const QString& caption, QRect geometry,
                         const std::array<std::string_view, 3>& items, const QString& name)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The length is passed along because a string_view need not end in a null character.
        auto* button =
            new QRadioButton(QString::fromLocal8Bit(items[i].data(), static_cast<qsizetype>(items[i].size())), box);
        // Rows are 26 pixels apart: the third button starts at 20 + 2 * 26 = 72 and ends at 94,
        // inside a box 105 high.
        button->setGeometry(6, 20 + static_cast<int>(i) * 26, geometry.width() - 8, 22);
        group->addButton(button, static_cast<int>(i));
    }
    group->setExclusive(true);
    return group;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int width = 72)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, width, 21);
    return l;
}

QLineEdit* edit(QWidget* parent, const QString& name, QRect geometry)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    return e;
}

// An index without a button leaves the present choice as it is.
void setButtonIndex(QButtonGroup* group, int index)
{
    if (QAbstractButton* button = group->button(index)) button->setChecked(true);
}

void setEditText(QLineEdit* edit, const std::string& text)
{
    const QString t = qText(text);
    // Setting the text again would move the cursor to the end and drop the selection and undo
    // history, so an equal text is left alone.
    if (edit->text() != t) edit->setText(t);
}

}  // namespace

// The form is kept by reference and must outlive the dialog. The widgets have to exist before
// connectControls() and refresh(), which use them without a null check.
TransformSettingsDialog::TransformSettingsDialog(TransformSettingsForm& form, QWidget* parent)
    : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Transform Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Wider than the original 278 pixels by the column of the "Automatic" box.
    // Below the buttons, a line for the note on a limited count.
    setFixedSize(362, 365);
    setFont(DialogFont(*this));
    createControls();
    createButtons();
    connectControls();
    refresh();
}

void TransformSettingsDialog::createControls()
{
    m_group1 = radioGroup(this, QStringLiteral("Transform Mode"), QRect(8, 8, 146, 105), TransformModeNames,
                          QStringLiteral("RadioGroup1"));
    m_group2 = radioGroup(this, QStringLiteral("K-K transform"), QRect(160, 8, 105, 105), KKTransformKindNames,
                          QStringLiteral("RadioGroup2"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(8, 120, 129, 65);
    m_check1 = new QCheckBox(QStringLiteral("add Capacitance"), panel);
    m_check1->setObjectName(QStringLiteral("CheckBox1"));
    m_check1->setGeometry(8, 8, 117, 21);
    m_check2 = new QCheckBox(QStringLiteral("add Inductance"), panel);
    m_check2->setObjectName(QStringLiteral("CheckBox2"));
    m_check2->setGeometry(8, 36, 117, 21);

    label(this, QStringLiteral("Tau /decade"), 144, 128);
    m_edit1 = edit(this, QStringLiteral("Edit1"), QRect(216, 128, 49, 21));
    label(this, QStringLiteral("#-Tau values"), 144, 160);
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("SpinEdit1"));
    m_spin->setGeometry(216, 160, 49, 22);
    // The upper limit is not fixed here; refresh() takes it from the form each time.
    m_spin->setMinimum(0);
    m_check5 = new QCheckBox(QStringLiteral("Automatic"), this);
    m_check5->setObjectName(QStringLiteral("CheckBox5"));
    m_check5->setToolTip(QStringLiteral("Each test chooses the number of time constants"));
    m_check5->setGeometry(272, 144, 86, 22);
    label(this, QStringLiteral("Selected data sets"), 100, 192, 112)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit4 = edit(this, QStringLiteral("Edit4"), QRect(216, 192, 49, 21));
    // For display only: it is filled by refresh() and has no connection back to the form.
    m_edit4->setEnabled(false);

    label(this, QStringLiteral("Frequency range:"), 8, 198, 98);
    label(this, QStringLiteral("Freq.-min."), 6, 224, 58);
    m_edit2 = edit(this, QStringLiteral("Edit2"), QRect(64, 224, 121, 21));
    m_check3 = new QCheckBox(QStringLiteral("Fixed"), this);
    m_check3->setObjectName(QStringLiteral("CheckBox3"));
    m_check3->setGeometry(192, 224, 60, 21);
    label(this, QStringLiteral("Freq.-max."), 6, 248, 58);
    m_edit3 = edit(this, QStringLiteral("Edit3"), QRect(64, 248, 121, 21));
    m_check4 = new QCheckBox(QStringLiteral("Fixed"), this);
    m_check4->setObjectName(QStringLiteral("CheckBox4"));
    m_check4->setGeometry(192, 248, 60, 21);
    // Sends the focus events of the three editable fields through eventFilter(), which calls their
    // Exit handlers.
    for (QLineEdit* e : {m_edit1, m_edit2, m_edit3}) e->installEventFilter(this);
    m_countNote = new QLabel(this);
    m_countNote->setObjectName(QStringLiteral("CountNote"));
    m_countNote->setWordWrap(true);
    m_countNote->setGeometry(8, 334, 346, 28);
}

void TransformSettingsDialog::createButtons()
{
    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_apply->setObjectName(QStringLiteral("Button1"));
    m_apply->setGeometry(216, 272, 49, 25);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setGeometry(8, 304, 75, 25);
    m_default = new QPushButton(QIcon(ButtonPixmap(ButtonPicture::Default)), QStringLiteral("Default"), this);
    m_default->setObjectName(QStringLiteral("BitBtn1"));
    m_default->setGeometry(96, 304, 75, 25);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn3"));
    m_ok->setGeometry(192, 304, 75, 25);
    // Return in a field presses this button without moving the focus, the case leaveFocusedField()
    // handles.
    m_ok->setDefault(true);
    // Return in an edit field must not close the dialog behind the user's back.
    for (QPushButton* b : {m_apply, m_cancel, m_default}) b->setAutoDefault(false);
}

template <typename F>
void TransformSettingsDialog::act(F&& call)
{
    // Without this check a widget signal raised by refresh() would go back to the form as a new
    // entry and start another refresh inside the first.
    if (m_refreshing) return;
    call();
    refresh();
}

// The clicked, idClicked and textEdited signals come only from the user, not from setChecked() or
// setText(). The spin box's textChanged also follows changes made by the program, which is why its
// handler depends on the guard in act().
void TransformSettingsDialog::connectControls()
{
    connect(m_group1, &QButtonGroup::idClicked, this, [this](int id) { act([&] { m_form.setRadioGroup1Index(id); }); });
    connect(m_group2, &QButtonGroup::idClicked, this, [this](int id) { act([&] { m_form.setRadioGroup2Index(id); }); });
    connect(m_check1, &QCheckBox::clicked, this, [this](bool on) { act([&] { m_form.setCheckBox1(on); }); });
    connect(m_check2, &QCheckBox::clicked, this, [this](bool on) { act([&] { m_form.setCheckBox2(on); }); });
    connect(m_check3, &QCheckBox::clicked, this, [this](bool on) { act([&] { m_form.setCheckBox3(on); }); });
    connect(m_check4, &QCheckBox::clicked, this, [this](bool on) { act([&] { m_form.setCheckBox4(on); }); });
    connect(m_check5, &QCheckBox::clicked, this, [this](bool on) { act([&] { m_form.setCheckBox5(on); }); });
    // These three bypass act(): a refresh at each keystroke could rewrite the field while a
    // half-typed number stands in it. The form gets the text at once, and the controls follow when
    // the field is left.
    connect(m_edit1, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.setEdit1Text(t.toStdString()); });
    connect(m_edit2, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.setEdit2Text(t.toStdString()); });
    connect(m_edit3, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.setEdit3Text(t.toStdString()); });
    connect(m_spin, &QSpinBox::textChanged, this,
            [this](const QString& t) { act([&] { m_form.setSpinEdit1Text(t.toStdString()); }); });
    connect(m_apply, &QPushButton::clicked, this, [this] { act([&] { m_form.Button1Click(); }); });
    connect(m_default, &QPushButton::clicked, this, [this] { act([&] { m_form.BitBtn1Click(); }); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The form's Cancel handler comes first, since reject() leads to done() and so to
        // FormClose().
        act([&] { m_form.BitBtn2Click(); });
        reject();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // An entry that leaving its field refuses keeps the dialog open, as with a click on OK,
        // whose press takes the focus first and so shows the warning before any click is made.
        const std::size_t shown = m_form.warningsShown();
        leaveFocusedField();
        // A changed count means that leaving the field raised a warning. If it went from 2 to 3,
        // say, BitBtn3Click() is not called and the dialog stays open for a correction.
        if (m_form.warningsShown() != shown) return;
        act([&] { m_form.BitBtn3Click(); });
        accept();
    });
}

void TransformSettingsDialog::leaveFocusedField()
{
    // A click on OK takes the focus from the field first, which runs its Exit handler; Return in
    // the field presses OK while the field keeps the focus, so its entry would be dropped.
    QWidget* field = focusWidget();
    if (field == m_edit1)
        act([&] { m_form.Edit1Exit(); });
    else if (field == m_edit2)
        act([&] { m_form.Edit2Exit(); });
    else if (field == m_edit3)
        act([&] { m_form.Edit3Exit(); });
}

// Changes widgets only and calls no handler of the form, so it can be repeated at will. A new
// control with state in the form needs its line here, or it will show an old value after another
// control's handler has changed it.
void TransformSettingsDialog::refresh()
{
    m_refreshing = true;
    setButtonIndex(m_group1, m_form.radioGroup1Index());
    setButtonIndex(m_group2, m_form.radioGroup2Index());
    m_check1->setChecked(m_form.checkBox1());
    m_check2->setChecked(m_form.checkBox2());
    m_check3->setChecked(m_form.checkBox3());
    m_check4->setChecked(m_form.checkBox4());
    m_check5->setChecked(m_form.checkBox5());
    setEditText(m_edit1, m_form.edit1Text());
    setEditText(m_edit2, m_form.edit2Text());
    setEditText(m_edit3, m_form.edit3Text());
    setEditText(m_edit4, m_form.edit4Text());
    m_countNote->setText(qText(m_form.countNote()));
    // The limit has to be set before the value, because setValue() cuts to the present maximum:
    // with an old limit of 20, a new value of 30 would end up as 20. Lowering the limit can itself
    // change the value and emit textChanged, which act() ignores while the flag is set.
    m_spin->setMaximum(m_form.spinEdit1Max());
    // While the user types, the field keeps what was typed; the model holds the same text.
    if (m_spin->text() != qText(m_form.spinEdit1Text())) m_spin->setValue(m_form.spinEdit1Value());
    // With "Automatic" each test chooses the number of time constants: neither field applies.
    m_edit1->setEnabled(!m_form.checkBox5());
    m_spin->setEnabled(!m_form.checkBox5());
    m_refreshing = false;
}

void TransformSettingsDialog::fillFromSettings()
{
    m_form.TransformSettings1Click();
    refresh();
}

void TransformSettingsDialog::TransformSettings1Click()
{
    fillFromSettings();
    CentreOnScreen(*this);
    // Blocks until done() has run, so the form has been through FormClose() when this returns.
    exec();
}

void TransformSettingsDialog::done(int result)
{
    // Every way of closing (OK, Cancel, Escape, the close box) passes here.
    m_form.FormClose();
    refresh();
    QDialog::done(result);
}

bool TransformSettingsDialog::event(QEvent* e)
{
    // Happens again whenever the user comes back from another window, so FormActivate() must bear
    // repeated calls. The event still goes on to QDialog.
    if (e->type() == QEvent::WindowActivate) act([&] { m_form.FormActivate(); });
    return QDialog::event(e);
}

void TransformSettingsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Where the window system does not activate the dialog as it opens, the activation step
    // still runs once; running it twice changes nothing.
    if (!isActiveWindow()) act([&] { m_form.FormActivate(); });
}

bool TransformSettingsDialog::eventFilter(QObject* watched, QEvent* e)
{
    // A field's Exit handler runs whenever it loses the focus, also to a button of this dialog.
    if (e->type() == QEvent::FocusOut && isVisible()) {
        // The cast is valid because the type was checked just above.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Leaving the window (or opening a menu) is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_edit1)
                act([&] { m_form.Edit1Exit(); });
            else if (watched == m_edit2)
                act([&] { m_form.Edit2Exit(); });
            else if (watched == m_edit3)
                act([&] { m_form.Edit3Exit(); });
        }
    }
    // The event is only observed, not consumed: the field still gets its FocusOut and finishes its
    // own handling.
    return QDialog::eventFilter(watched, e);
}

}  // namespace norvane
