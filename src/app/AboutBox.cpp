// The About box.
#include "app/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/DialogFont.h"
#include "app/Pictures.h"

namespace norvane {

// Lays out a small fixed-size dialog entirely in its constructor: a sunken panel with picture,
// name, version and remark, and an OK button below it that closes the box with the accepted
// result. Every widget is given a parent, so Qt deletes them together with the box.
AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(211, 183);
    setFont(DialogFont(*this));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 195, 130);

    // A child of the panel, like the labels after it, so its position counts from the panel's
    // corner: x 8 here is x 16 in the dialog.
    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(ProgramPixmap());
    icon->setGeometry(8, 8, 105, 57);

    auto* name = new QLabel(QStringLiteral("Norvane"), panel);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setGeometry(120, 14, 70, 18);

    auto* version = new QLabel(QStringLiteral("V 1.01"), panel);
    version->setObjectName(QStringLiteral("Version"));
    version->setGeometry(120, 38, 70, 18);

    auto* comments = new QLabel(QStringLiteral(" Under construction, May 1999"), panel);
    comments->setObjectName(QStringLiteral("Comments"));
    comments->setWordWrap(true);
    comments->setGeometry(8, 76, 179, 44);
    comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Being the default button, it also answers to Enter.
    ok->setDefault(true);
    // Centred across the dialog: (211 - 75) / 2 = 68.
    ok->setGeometry(68, 148, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace norvane
