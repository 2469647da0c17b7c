// A drawing surface that writes SVG, so that the plots can be put into pages without a display.
#pragma once

#include <string>

#include "graphics/Canvas.h"

namespace norvane {

/// Records the drawing calls as SVG elements, in the order drawn, with text metrics fixed by the
/// font size: each character is `charWidth` pixels wide, each text `lineHeight` high. Texts are
/// written in a monospaced font of that character width, so the layout computed with these
/// metrics holds in the browser. Pixel coordinates are those of the platform canvas: a line
/// covers the pixel centres from `from` up to, not including, `to`.
class SvgCanvas : public Canvas {
public:
    SvgCanvas(int width, int height, int charWidth = 7, int lineHeight = 13);

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int textWidth(std::string_view text) const override;
    int textHeight(std::string_view) const override { return m_lineHeight; }
    void fillRect(Rect r, Color brush) override;
    void line(Point from, Point to, Color pen) override;
    void ellipse(Rect bounds, Color pen, Color brush) override;
    void setPixel(Point p, Color c) override;
    void text(Point topLeft, std::string_view text) override;
    void verticalText(Point bottomLeft, std::string_view text) override;
    /// A focus rectangle belongs to an interactive drag; a picture has none.
    void focusRect(TRect) override {}

    /// The complete <svg> element; `title`, when not empty, becomes its accessible name.
    [[nodiscard]] std::string svg(std::string_view title = {}) const;

private:
    [[nodiscard]] std::string pathElement() const;
    void endPath();

    int m_width;
    int m_height;
    int m_charWidth;
    int m_lineHeight;
    std::string m_body;
    // Consecutive lines of one colour are gathered into one path element.
    std::string m_path;
    Color m_pathColor;
};

/// "#rrggbb".
[[nodiscard]] std::string SvgColor(Color c);

}  // namespace norvane
