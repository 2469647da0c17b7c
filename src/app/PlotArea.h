// The main window's drawing area: an image that the logic draws on, shown by the widget.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/Canvas.h"

class QMenu;

namespace norvane {

class PlotZoom;

/// The logic draws on the image through canvas() whenever it draws; painting only copies the
/// image to the screen, so a repaint never runs the logic. A resize makes a new image of the new
/// size and runs the redraw handler.
class PlotArea : public QWidget {
    Q_OBJECT
public:
    explicit PlotArea(QWidget* parent = nullptr);
    ~PlotArea() override;

    /// The surface the logic draws on; its size follows the widget's.
    [[nodiscard]] Canvas& canvas();
    [[nodiscard]] const QImage& image() const { return m_image; }

    /// Run after every resize and when the widget is first shown (the window's FormResize).
    void setRedrawHandler(std::function<void()> handler) { m_redraw = std::move(handler); }
    /// The mouse handlers of the zoom.
    void setZoom(PlotZoom* zoom) { m_zoom = zoom; }
    /// The context menu and whether a right click opens it now.
    void setContextMenu(QMenu* menu, std::function<bool()> autoPopup);

    /// Told the pixel of each right click that opens the context menu, before the menu opens.
    void setPopupPosition(std::function<void(int, int)> handler) { m_popupAt = std::move(handler); }
    /// Where the picked point is drawn: each place gets a ring over the image (not part of the
    /// plot, so no picture shows it), and the menu key opens the context menu there.
    void setPickedPoints(std::function<std::vector<QPoint>()> points) { m_picked = std::move(points); }
    /// The tip shown while the mouse rests at a pixel (the values of the point there); an empty
    /// text shows none.
    void setHoverText(std::function<QString(QPoint)> text) { m_hoverText = std::move(text); }
    /// Colour of the picked point's ring.
    static constexpr QRgb PickedRing = 0xFFFF8C00;

    /// Shows what the logic has drawn since the last call.
    void present() { update(); }

    QSize sizeHint() const override { return {605, 358}; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void remakeImage();
    void runRedraw();

    /// Hands every call to the painter canvas of the current image, so that the logic keeps one
    /// canvas for the whole run while the image is replaced at each resize.
    class ImageCanvas : public Canvas {
    public:
        Canvas* target = nullptr;
        int width() const override { return target->width(); }
        int height() const override { return target->height(); }
        int textWidth(std::string_view text) const override { return target->textWidth(text); }
        int textHeight(std::string_view text) const override { return target->textHeight(text); }
        void fillRect(Rect r, Color brush) override { target->fillRect(r, brush); }
        void line(Point from, Point to, Color pen) override { target->line(from, to, pen); }
        void ellipse(Rect bounds, Color pen, Color brush) override { target->ellipse(bounds, pen, brush); }
        void setPixel(Point p, Color c) override { target->setPixel(p, c); }
        void text(Point topLeft, std::string_view text) override { target->text(topLeft, text); }
        void verticalText(Point bottomLeft, std::string_view text) override { target->verticalText(bottomLeft, text); }
        void focusRect(TRect r) override { target->focusRect(r); }
    };

    QImage m_image;
    std::unique_ptr<Canvas> m_painterCanvas;
    ImageCanvas m_canvas;
    std::function<void()> m_redraw;
    PlotZoom* m_zoom = nullptr;
    /// The right press that cancelled a drag; its context-menu event shows no menu.
    bool m_menuSuppressed = false;
    QMenu* m_menu = nullptr;
    std::function<bool()> m_autoPopup;
    std::function<void(int, int)> m_popupAt;
    std::function<std::vector<QPoint>()> m_picked;
    std::function<QString(QPoint)> m_hoverText;
    bool m_remakePosted = false;
};

}  // namespace norvane
