// The "Data Info" window.
#include "app/DataInfoWindow.h"

#include <algorithm>

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>

#include "app/DialogFont.h"

namespace norvane {

// Shows what m_form derives from the shared state, which this window only reads. FormActivate
// copies the model's rows, format text and spectrum numbers into the widgets, and runs on showing,
// on activation and after a pick. A pick in the spin box goes through spectrumPicked to the
// m_chosen callback, which does the actual switching. m_filling keeps the window's own changes to
// the spin box from being taken for picks.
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
    m_list->setUniformItemSizes(true);
    // Below the list: the recognised format, and for a file of several spectra the one shown.
    m_format = new QLabel(this);
    m_format->setObjectName(QStringLiteral("FormatLabel"));
    m_spectrum = new QSpinBox(this);
    m_spectrum->setObjectName(QStringLiteral("SpectrumBox"));
    m_spectrum->setFixedWidth(90);
    // The list grows with the window, so that long lines and a long summary can be read.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(6);
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(m_format, 1);
    row->addWidget(m_spectrum);
    layout->addLayout(row);
    m_spectrum->setToolTip(QStringLiteral("The spectrum of the file to show"));
    // Without this, typing 12 would first report 1 and pick that spectrum on the way.
    m_spectrum->setKeyboardTracking(false);
    connect(m_spectrum, &QSpinBox::valueChanged, this, &DataInfoWindow::spectrumPicked);
}

void DataInfoWindow::spectrumPicked(int spectrum)
{
    if (m_filling || !m_chosen || spectrum == m_form.spectrum()) return;
    m_chosen(spectrum);
    // Filling again shows what the callback changed; if the model still reports the old spectrum,
    // the box goes back to it.
    FormActivate();
}

void DataInfoWindow::FormActivate()
{
    m_form.FormActivate();
    m_list->clear();
    for (const std::string& row : m_form.rows()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(row.c_str()), m_list);
        item->setSizeHint(QSize(m_list->fontMetrics().horizontalAdvance(item->text()) + 8, datainfo::RowHeight + 3));
    }
    // Nothing is chosen in the list: it only shows the lines.
    m_list->setCurrentItem(nullptr);
    m_format->setText(QString::fromUtf8(m_form.formatText().c_str()));
    // setRange and setValue can both emit valueChanged, which would arrive in spectrumPicked.
    m_filling = true;
    const int count = m_form.spectrumCount();
    // The range goes first because setValue clamps to it: with an old range of 1 to 2, spectrum 4
    // of 5 would become 2. A count of 0 gives the range 1 to 1.
    m_spectrum->setRange(1, std::max(1, count));
    m_spectrum->setValue(std::max(1, m_form.spectrum()));
    m_spectrum->setSuffix(QStringLiteral(" of %1").arg(std::max(1, count)));
    m_spectrum->setVisible(count > 1);
    m_filling = false;
}

bool DataInfoWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}

void DataInfoWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window shown without being activated gets no WindowActivate event. Running twice does no
    // harm, as the list is cleared first.
    FormActivate();
}

}  // namespace norvane
