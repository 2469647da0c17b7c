// The "Data Info" window.
#include "app/DataInfoWindow.h"

#include <QEvent>
#include <QListWidget>

#include "app/DialogFont.h"

namespace norvane {

DataInfoWindow::DataInfoWindow(const SharedState& state, QWidget* parent) : QDialog(parent), m_form(state)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QString::fromLatin1(datainfo::Caption.data(), static_cast<qsizetype>(datainfo::Caption.size())));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(datainfo::WindowWidth, datainfo::WindowHeight);
    setFont(DialogFont(*this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setGeometry(0, 0, datainfo::ListWidth, datainfo::ListHeight);
    m_list->setUniformItemSizes(true);
}

void DataInfoWindow::FormActivate()
{
    m_form.FormActivate();
    m_list->clear();
    for (const std::string& row : m_form.rows()) {
        auto* item = new QListWidgetItem(QString::fromLocal8Bit(row.c_str()), m_list);
        item->setSizeHint(QSize(datainfo::ListWidth - 4, datainfo::RowHeight + 3));
    }
    // Nothing is chosen in the list: it only shows the lines.
    m_list->setCurrentItem(nullptr);
}

bool DataInfoWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}

void DataInfoWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

}  // namespace norvane
