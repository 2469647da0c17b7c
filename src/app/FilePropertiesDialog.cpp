// The "File properties" dialog.
#include "app/FilePropertiesDialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QValidator>

#include "app/DialogFont.h"
#include "app/Pictures.h"

namespace norvane {

namespace {

// The header-lines spin box takes any whole number as typed, and an empty text; leaving it makes
// that the nearest bound of its range, or 0 for an empty text. A plain QSpinBox would refuse to
// let "15" be typed and would put the previous value back into an emptied field.
class TypedSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Nine digits at most keep an accepted number within int, since 999999999 is below 2147483647.
    // Numbers outside the range still pass here and are clamped in valueFromText.
    QValidator::State validate(QString& text, int&) const override
    {
        static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]{0,9}$"));
        return wholeNumber.match(text).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
    }
    // An empty text or a lone sign passes validate but fails toInt, and so gives 0; every other
    // accepted text gives its number clamped to the range.
    int valueFromText(const QString& text) const override
    {
        bool ok = false;
        const int typed = text.toInt(&ok);
        return ok ? std::clamp(typed, minimum(), maximum()) : 0;
    }
};

// The length is passed along because a string_view need not end in a null character.
QString qText(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Puts the bold mark with this index at the given position beside a control; index counts from 0
// and must lie within fileprops::Marks.
void mark(QWidget* parent, int index, int x, int y)
{
    auto* label = new QLabel(qText(fileprops::Marks[static_cast<std::size_t>(index)]), parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setGeometry(x, y, 16, 20);
}

// Button ids are the items' positions in the array, so the id a click reports can go to the model
// as an index, and the model's index finds its button in refresh. Rows are 22 pixels apart: a box
// 156 high holds six, the last from 20 + 5 * 22 = 130 to 150, and one 90 high holds three. The box
// owns both the buttons and the group.
template <std::size_t N>
QButtonGroup* radioGroup(QWidget* parent, std::string_view caption, QRect geometry,
                         const std::array<std::string_view, N>& items, const QString& name)
{
    auto* box = new QGroupBox(qText(caption), parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        auto* button = new QRadioButton(qText(items[i]), box);
        button->setGeometry(6, 20 + static_cast<int>(i) * 22, geometry.width() - 8, 20);
        group->addButton(button, static_cast<int>(i));
    }
    return group;
}

}  // namespace

// The settings being edited live in m_form, not in the widgets: user actions are passed to the
// model, and refresh copies the model's answer back into the controls.
FilePropertiesDialog::FilePropertiesDialog(SharedState& state, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), m_form(state, messages)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(qText(fileprops::Caption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(fileprops::ClientWidth, fileprops::ClientHeight);
    setFont(DialogFont(*this));
    // The order matters: createButtons installs event filters on fields made by createControls,
    // and connectControls and refresh use the widgets of all three create steps.
    createControls();
    createGroups();
    createButtons();
    connectControls();
    refresh();
}

void FilePropertiesDialog::createControls()
{
    mark(this, 0, 4, 9);
    m_spin = new TypedSpinBox(this);
    m_spin->setObjectName(QStringLiteral("SpinEdit1"));
    m_spin->setRange(fileprops::HeaderLinesMin, fileprops::HeaderLinesMax);
    m_spin->setGeometry(20, 8, 46, 22);
    auto* lines = new QLabel(qText(fileprops::HeaderLinesLabel), this);
    lines->setGeometry(74, 2, 261, 17);
    auto* unit = new QLabel(qText(fileprops::HeaderLinesUnit), this);
    unit->setGeometry(74, 18, 261, 17);

    mark(this, 1, 4, 42);
    m_check1 = new QCheckBox(qText(fileprops::PointCountCaption), this);
    m_check1->setObjectName(QStringLiteral("CheckBox1"));
    m_check1->setGeometry(20, 42, 150, 20);
    mark(this, 2, 180, 42);
    m_check2 = new QCheckBox(qText(fileprops::ColumnHeadingCaption), this);
    m_check2->setObjectName(QStringLiteral("CheckBox2"));
    m_check2->setGeometry(196, 42, 143, 20);

    mark(this, 5, 180, 168);
    auto* geom = new QLabel(qText(fileprops::GeomCapLabel), this);
    geom->setGeometry(196, 168, 143, 20);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setGeometry(196, 190, 121, 22);

    m_check3 = new QCheckBox(qText(fileprops::DelimitedCaption), this);
    m_check3->setObjectName(QStringLiteral("CheckBox3"));
    m_check3->setGeometry(20, 232, 315, 20);
}

void FilePropertiesDialog::createGroups()
{
    mark(this, 3, 4, 76);
    m_group1 = radioGroup(this, fileprops::DataFormatCaption, QRect(20, 70, 158, 156), fileprops::DataFormatItems,
                          QStringLiteral("RadioGroup1"));
    mark(this, 4, 180, 76);
    m_group2 = radioGroup(this, fileprops::WeightFactorsCaption, QRect(196, 70, 143, 90), WeightModeNames,
                          QStringLiteral("RadioGroup2"));
}

void FilePropertiesDialog::createButtons()
{
    m_default = new QPushButton(QIcon(ButtonPixmap(ButtonPicture::Default)), qText(fileprops::DefaultCaption), this);
    m_default->setObjectName(QStringLiteral("BitBtn1"));
    m_default->setGeometry(20, 262, 75, 25);
    // A push button in a dialog is otherwise auto-default and would take over Enter when focused.
    // With this off here and on Cancel, Enter stays with OK.
    m_default->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setGeometry(178, 262, 75, 25);
    m_cancel->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn3"));
    m_ok->setGeometry(260, 262, 75, 25);
    m_ok->setDefault(true);
    // The filter lets eventFilter see when either field loses the focus, which is when the model's
    // exit handlers have to run.
    m_spin->installEventFilter(this);
    m_edit1->installEventFilter(this);
}

// Runs one model call for a user action and then refreshes all controls, since a call may alter
// more than the control that caused it. Signals raised while refresh is writing to the controls
// are dropped here; otherwise they would feed the model its own values and start another refresh.
template <typename F>
void FilePropertiesDialog::act(F&& call)
{
    if (m_refreshing) return;
    call();
    refresh();
}

void FilePropertiesDialog::connectControls()
{
    // The text is followed rather than the value, so that the model can tell an emptied field from
    // a typed 0. This signal also fires when refresh calls setValue, which is where the check in
    // act is needed.
    connect(m_spin, &QSpinBox::textChanged, this,
            [this](const QString& t) { act([&] { m_form.setSpinEdit1Text(t.toStdString()); }); });
    // clicked, like idClicked below, comes from the user's action and not from setChecked, so
    // refresh does not set it off.
    connect(m_check1, &QCheckBox::clicked, this, [this](bool on) { act([&] { m_form.setCheckBox1(on); }); });
    connect(m_check2, &QCheckBox::clicked, this, [this](bool on) { act([&] { m_form.setCheckBox2(on); }); });
    connect(m_check3, &QCheckBox::clicked, this, [this](bool on) { act([&] { m_form.setCheckBox3(on); }); });
    connect(m_group1, &QButtonGroup::idClicked, this, [this](int id) { act([&] { m_form.setRadioGroup1Index(id); }); });
    connect(m_group2, &QButtonGroup::idClicked, this, [this](int id) { act([&] { m_form.setRadioGroup2Index(id); }); });
    // Goes to the model without act, so no refresh follows a keystroke; the field is compared with
    // the model again at the next refresh, for example on leaving it. textEdited is not emitted by
    // setText.
    connect(m_edit1, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.setEdit1Text(t.toStdString()); });
    connect(m_default, &QPushButton::clicked, this, [this] { act([&] { m_form.BitBtn1Click(); }); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The model's handler runs, and the controls are refreshed, before the dialog closes; the
        // OK button keeps the same order.
        act([&] { m_form.BitBtn2Click(); });
        reject();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        act([&] { m_form.BitBtn3Click(); });
        accept();
    });
}

void FilePropertiesDialog::refresh()
{
    m_refreshing = true;
    // Compares texts, not values, because an empty field and 0 have the same value. Where the
    // texts agree nothing is written, so a number being typed is not reformatted under the cursor.
    if (m_spin->text() != qText(m_form.spinEdit1Text())) m_spin->setValue(m_form.spinEdit1Value());
    m_check1->setChecked(m_form.checkBox1());
    m_check2->setChecked(m_form.checkBox2());
    m_check3->setChecked(m_form.checkBox3());
    // button returns null for an index without a button; the group then keeps its present choice.
    if (QAbstractButton* b = m_group1->button(m_form.radioGroup1Index())) b->setChecked(true);
    if (QAbstractButton* b = m_group2->button(m_form.radioGroup2Index())) b->setChecked(true);
    // setText moves the cursor to the end, so it is called only where the text really differs.
    if (m_edit1->text() != qText(m_form.edit1Text())) m_edit1->setText(qText(m_form.edit1Text()));
    m_refreshing = false;
}

// Loads the model and the controls without opening the dialog, so it can be used apart from the
// modal run.
void FilePropertiesDialog::fillFromSettings()
{
    m_form.Datasettings1Click();
    refresh();
}

// The controls are filled before exec, which does not return until the dialog is closed.
void FilePropertiesDialog::Datasettings1Click()
{
    fillFromSettings();
    exec();
}

bool FilePropertiesDialog::eventFilter(QObject* watched, QEvent* e)
{
    // A focus loss while the dialog is not visible does not count as leaving a field.
    if (e->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Leaving the window (or opening a menu) is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The filter runs before the field handles the event itself, so the model's exit
            // handler and the refresh come first.
            if (watched == m_spin)
                act([&] { m_form.SpinEdit1Exit(); });
            else if (watched == m_edit1)
                act([&] { m_form.Edit1Exit(); });
        }
    }
    // The event is passed on in every case, so the fields still do their own focus handling.
    return QDialog::eventFilter(watched, e);
}

}  // namespace norvane
