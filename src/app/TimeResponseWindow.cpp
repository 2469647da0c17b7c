// The "Time response" window.
#include "app/TimeResponseWindow.h"

#include <QPainter>

#include "graphics/TimeResponsePlot.h"
#include "qtcanvas/PlotImages.h"
#include "qtcanvas/QtCanvas.h"

namespace norvane {

// Keeps a copy of the response and an image drawn from it, which painting merely copies to the
// screen. The image is redrawn when the response or the window size changes, not at each repaint.
TimeResponseWindow::TimeResponseWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TimeResponse"));
    setWindowTitle(QStringLiteral("Time response"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Qt then skips clearing the background, since the image covers the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(561, 321);
    setMinimumSize(240, 160);
}

void TimeResponseWindow::showResponse(const TimeResponse& response)
{
    m_response = response;
    drawResponse();
    exec();
}

void TimeResponseWindow::drawResponse()
{
    const double ratio = devicePixelRatioF();
    // At a ratio of 2, a window of 561 by 321 needs 1122 by 642 pixels.
    m_image = QImage(ScaledPixels(size(), ratio), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::white);
    {
        // The block ends the canvas's life before the repaint is requested.
        QtCanvas canvas(m_image, MainPlotFont());
        DrawTimeResponsePlot(m_response, canvas);
    }
    update();
}

void TimeResponseWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void TimeResponseWindow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    drawResponse();
}

}  // namespace norvane
