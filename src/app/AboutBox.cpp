// The About box.
#include "app/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/DialogFont.h"
#include "app/Pictures.h"
#include "core/Version.h"

namespace norvane {

// Builds a small fixed-size dialog entirely in its constructor: a sunken panel carries the
// picture, name, version, licence and homepage link, and an OK button below it closes the box. The
// children stand at fixed pixel positions, so the font is set on the dialog before they are made
// and they inherit it. Each child has the dialog or the panel as its parent, which deletes it.
AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(261, 203);
    setFont(DialogFont(*this));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The widths add up: 8 + 245 + 8 gives the dialog's 261, and the button below is centred by 93
    // + 75 + 93.
    panel->setGeometry(8, 8, 245, 150);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(ProgramPixmap());
    icon->setGeometry(8, 8, 105, 57);

    auto* name = new QLabel(QStringLiteral("Norvane"), panel);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setGeometry(120, 14, 118, 18);

    auto* version = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(VersionNumber()), panel);
    version->setObjectName(QStringLiteral("Version"));
    version->setGeometry(120, 38, 118, 18);

    // The licence and the homepage; the link opens in the browser.
    auto* licence = new QLabel(QStringLiteral("Free software under the MIT License"), panel);
    licence->setObjectName(QStringLiteral("Licence"));
    licence->setWordWrap(true);
    licence->setGeometry(8, 76, 229, 20);
    const QString home = QStringLiteral(NORVANE_HOMEPAGE);
    // arg replaces both %1 marks, so the address is link target and visible text alike; it is
    // escaped first because a raw & or quote would break the markup.
    auto* homepage = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(home.toHtmlEscaped()), panel);
    homepage->setObjectName(QStringLiteral("Homepage"));
    homepage->setTextFormat(Qt::RichText);
    homepage->setOpenExternalLinks(true);
    homepage->setTextInteractionFlags(Qt::TextBrowserInteraction);
    homepage->setGeometry(8, 100, 229, 40);
    homepage->setWordWrap(true);
    homepage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(93, 168, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace norvane
