// The plots' drawing surface as a picture in memory, drawn with pixman and FreeType, without Qt.
#pragma once

#include <string>

#include "graphics/Canvas.h"
#include "pngcanvas/PlotFont.h"

union pixman_image;

namespace norvane {

/// A white picture of width x height drawing units with font.scale() device pixels per unit, drawn
/// as the desktop's canvas draws: at one pixel per unit exact pixels (lines, dots and rectangles
/// unsmoothed, texts smoothed); with more pixels per unit the same drawing, lines one unit wide,
/// circles and texts smoothed. Texts are in `font`, which must outlive the canvas. A picture has
/// no focus rectangle.
class PngCanvas : public Canvas {
public:
    PngCanvas(int width, int height, const PlotFont& font);
    ~PngCanvas() override;
    PngCanvas(const PngCanvas&) = delete;
    PngCanvas& operator=(const PngCanvas&) = delete;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int textWidth(std::string_view text) const override { return m_font.advance(text); }
    int textHeight(std::string_view) const override { return m_font.lineHeight(); }
    void fillRect(Rect r, Color brush) override;
    void line(Point from, Point to, Color pen) override;
    void ellipse(Rect bounds, Color pen, Color brush) override;
    void setPixel(Point p, Color c) override;
    void text(Point topLeft, std::string_view text) override;
    void verticalText(Point bottomLeft, std::string_view text) override;
    void focusRect(TRect) override {}

    /// The picture's size in device pixels.
    [[nodiscard]] int pixelWidth() const { return m_pixelWidth; }
    [[nodiscard]] int pixelHeight() const { return m_pixelHeight; }
    /// The colour of device pixel (x, y), which must lie in the picture.
    [[nodiscard]] Color pixel(int x, int y) const;
    /// The picture as a PNG file (8-bit RGB); empty when libpng could not encode it.
    [[nodiscard]] std::string png() const;

private:
    [[nodiscard]] int toPixels(double units) const;
    void putPixel(int x, int y, Color c);
    void exactEllipse(Rect b, Color pen, Color brush);
    void fillPolygon(const double* xy, int corners, Color c, bool smooth);
    void paintMask(const CoverageMask& mask, int left, int top, bool quarterTurn);

    int m_width;
    int m_height;
    const PlotFont& m_font;
    double m_scale;
    int m_pixelWidth;
    int m_pixelHeight;
    ::pixman_image* m_image = nullptr;
};

}  // namespace norvane
