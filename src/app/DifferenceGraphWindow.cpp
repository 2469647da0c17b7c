// The "Difference graph" window.
#include "app/DifferenceGraphWindow.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "app/DialogFont.h"
#include "statistics/SummaryText.h"
#include "qtcanvas/PlotImages.h"
#include "qtcanvas/QtCanvas.h"

namespace norvane {

namespace {

/// Copies the window's image to the screen; the drawing itself happens on activation.
class ImageBox : public QWidget {
public:
    ImageBox(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    const QImage& m_image;
};

// The graph's part of the window, and the line under it.
constexpr int GraphHeight = 317;
constexpr int SummaryHeight = 22;

}  // namespace

DifferenceGraphWindow::DifferenceGraphWindow(const SharedState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_image(DifferenceGraphWidth, DifferenceGraphHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Difference graph"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(557, GraphHeight + SummaryHeight);
    m_image.fill(Qt::white);
    m_paintBox = new ImageBox(m_image, this);
    m_paintBox->setObjectName(QStringLiteral("PaintBox1"));
    m_paintBox->setGeometry(0, 0, DifferenceGraphWidth, DifferenceGraphHeight);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("SummaryLabel"));
    m_summary->setGeometry(0, GraphHeight, 557, SummaryHeight);
    m_summary->setFont(DialogFont(*this));
    m_summary->setIndent(6);
    m_summary->setAutoFillBackground(true);
}

QString DifferenceGraphWindow::summaryText() const
{
    return m_summary->text();
}

void DifferenceGraphWindow::drawGraph()
{
    // Drawn at the screen's pixel ratio, so that a high-density screen shows it sharp.
    const double ratio = devicePixelRatioF();
    if (m_image.devicePixelRatio() != ratio) {
        m_image = QImage(ScaledPixels(QSize(DifferenceGraphWidth, DifferenceGraphHeight), ratio), QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
    }
    m_image.fill(Qt::white);
    {
        QtCanvas canvas(m_image, DifferenceGraphFont());
        m_graph.DrawDifferenceGraph(m_state, canvas);
    }
    m_paintBox->update();
    m_summary->setText(QString::fromLocal8Bit(SummaryLine(m_state.KKSummary).c_str()));
}

bool DifferenceGraphWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) drawGraph();
    return QDialog::event(e);
}

void DifferenceGraphWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Drawn on every showing, also where the window system does not activate the window.
    drawGraph();
}

}  // namespace norvane
