// The main window's drawing area.
#include "app/PlotArea.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include "graphics/PlotZoom.h"
#include "qtcanvas/PlotImages.h"
#include "qtcanvas/QtCanvas.h"

namespace norvane {

namespace {

std::optional<MouseButton> logicButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return MouseButton::left;
    case Qt::RightButton: return MouseButton::right;
    case Qt::MiddleButton: return MouseButton::middle;
    default: return std::nullopt;
    }
}

}  // namespace

PlotArea::PlotArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setMinimumSize(1, 1);
    remakeImage();
}

PlotArea::~PlotArea()
{
    m_canvas.target = nullptr;
    m_painterCanvas.reset();
}

Canvas& PlotArea::canvas()
{
    return m_canvas;
}

void PlotArea::setContextMenu(QMenu* menu, std::function<bool()> autoPopup)
{
    m_menu = menu;
    m_autoPopup = std::move(autoPopup);
}

void PlotArea::remakeImage()
{
    const QSize size = this->size().expandedTo(QSize(1, 1));
    // Drawn at the screen's pixel ratio, so that a high-density screen shows it sharp, not enlarged.
    const double ratio = devicePixelRatioF();
    const QSize pixels = ScaledPixels(size, ratio);
    if (m_image.size() == pixels && m_image.devicePixelRatio() == ratio && m_painterCanvas) return;
    // The painter must let go of the old image before it is replaced.
    m_painterCanvas.reset();
    m_image = QImage(pixels, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    // Until a plot has been drawn the area shows the window's background.
    m_image.fill(palette().color(QPalette::Window));
    m_painterCanvas = std::make_unique<QtCanvas>(m_image, MainPlotFont());
    m_canvas.target = m_painterCanvas.get();
}

void PlotArea::runRedraw()
{
    if (m_redraw) m_redraw();
    update();
}

bool PlotArea::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip || !m_hoverText) return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    const QString tip = m_hoverText(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void PlotArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    if (m_picked) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgb(PickedRing), 2));
        painter.setBrush(Qt::NoBrush);
        for (const QPoint& p : m_picked()) painter.drawEllipse(p, 7, 7);
    }
    // Moved to a screen of another pixel ratio: a new image is drawn once this paint is over.
    if (m_image.devicePixelRatio() != devicePixelRatioF() && !m_remakePosted) {
        m_remakePosted = true;
        QTimer::singleShot(0, this, [this] {
            m_remakePosted = false;
            remakeImage();
            runRedraw();
        });
    }
}

void PlotArea::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    remakeImage();
    if (isVisible()) runRedraw();
}

void PlotArea::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    remakeImage();
    runRedraw();
}

void PlotArea::mousePressEvent(QMouseEvent* e)
{
    const auto button = logicButton(e->button());
    // A right click that cancels a drag does only that: no pop-up menu with it.
    m_menuSuppressed = button == MouseButton::right && m_zoom && m_zoom->dragging();
    if (m_zoom && button) {
        m_zoom->PaintBox1MouseDown(*button, e->position().toPoint().x(), e->position().toPoint().y());
        update();
    }
    QWidget::mousePressEvent(e);
}

void PlotArea::mouseMoveEvent(QMouseEvent* e)
{
    // Qt delivers moves while a button is held (the mouse is captured then), as the zoom needs.
    if (m_zoom) {
        m_zoom->PaintBox1MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
        update();
    }
}

void PlotArea::mouseReleaseEvent(QMouseEvent* e)
{
    const auto button = logicButton(e->button());
    if (m_zoom && button) {
        m_zoom->PaintBox1MouseUp(*button, e->position().toPoint().x(), e->position().toPoint().y());
        update();
    }
}

void PlotArea::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_menuSuppressed) {
        m_menuSuppressed = false;
    } else if (m_menu && m_autoPopup && m_autoPopup()) {
        if (e->reason() == QContextMenuEvent::Keyboard) {
            // The menu key keeps the pick the arrows made and opens the menu beside it.
            const std::vector<QPoint> picked = m_picked ? m_picked() : std::vector<QPoint>{};
            m_menu->popup(mapToGlobal(picked.empty() ? rect().center() : picked.front()));
        } else {
            if (m_popupAt) m_popupAt(e->pos().x(), e->pos().y());
            m_menu->popup(e->globalPos());
        }
    }
    // Without the pop-up a right click shows nothing, not even a menu of the window around it.
    e->accept();
}

}  // namespace norvane
