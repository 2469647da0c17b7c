// The "Difference graph" window.
#include "app/DifferenceGraphWindow.h"

#include <QEvent>
#include <QPainter>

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

}  // namespace

DifferenceGraphWindow::DifferenceGraphWindow(const SharedState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_image(DifferenceGraphWidth, DifferenceGraphHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Difference graph"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The paint box is 4 pixels wider and higher than the window shows.
    setFixedSize(DifferenceGraphWidth - 4, DifferenceGraphHeight - 4);
    m_image.fill(Qt::white);
    m_paintBox = new ImageBox(m_image, this);
    m_paintBox->setObjectName(QStringLiteral("PaintBox1"));
    m_paintBox->setGeometry(0, 0, DifferenceGraphWidth, DifferenceGraphHeight);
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
    m_summary = QString::fromStdString(m_state.KKSummary.line);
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
