// The drawing surface of the plots on a QPainter: any QPaintDevice, text metrics from QFontMetrics.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include "graphics/Canvas.h"

namespace norvane {

/// The sans-serif font of the given pixel height that the plots write with.
[[nodiscard]] QFont PlotFont(int pixelHeight);
/// The main plot's font (13 pixels high) and the difference graph's font (11 pixels high).
[[nodiscard]] inline QFont MainPlotFont()
{
    return PlotFont(MainPlotFontPixels);
}
[[nodiscard]] inline QFont DifferenceGraphFont()
{
    return PlotFont(DifferenceGraphFontPixels);
}

/// Paints on a device for as long as it lives (its QPainter is active from construction to
/// destruction) in drawing units: one device pixel per unit without antialiasing on a plain
/// device; on a device with a pixel ratio above 1 (a high-density screen, a scaled picture) the
/// same drawing with lines one unit wide and smoothed circles and texts. Fonts need a
/// QGuiApplication: create one before the first canvas. The focus rectangle inverts pixels and is
/// drawn only on raster devices (QImage, QPixmap on a raster platform); elsewhere it is skipped.
/// Destroy the canvas before its device is assigned a new image or destroyed.
class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPaintDevice& device, const QFont& font = MainPlotFont());
    QtCanvas(QPaintDevice& device, int fontPixelHeight) : QtCanvas(device, PlotFont(fontPixelHeight)) {}
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    int width() const override;
    int height() const override;
    int textWidth(std::string_view text) const override;
    int textHeight(std::string_view text) const override;
    void fillRect(Rect r, Color brush) override;
    void line(Point from, Point to, Color pen) override;
    void ellipse(Rect bounds, Color pen, Color brush) override;
    void setPixel(Point p, Color c) override;
    void text(Point topLeft, std::string_view text) override;
    void verticalText(Point bottomLeft, std::string_view text) override;
    void focusRect(TRect r) override;

    /// True while the painter is active (false when the device refused painting).
    [[nodiscard]] bool isActive() const { return m_painter.isActive(); }

private:
    QPaintDevice& m_device;
    QPainter m_painter;
    QFont m_font;
    QFontMetrics m_metrics;
    /// Device pixels per drawing unit.
    double m_ratio = 1.0;
};

}  // namespace norvane
