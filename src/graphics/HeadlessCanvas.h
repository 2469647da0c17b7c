// A drawing surface with fixed text metrics that draws nothing, for reading files without a display.
#pragma once

#include "graphics/Canvas.h"
#include "util/Utf8Text.h"

namespace norvane {

/// Every character is 7 pixels wide and every text 13 pixels high, like a 13-pixel system font;
/// all drawing calls are ignored. The default size is the drawing area of a 613 x 461 main window.
class HeadlessCanvas : public Canvas {
public:
    explicit HeadlessCanvas(int width = 605, int height = 358) : m_width(width), m_height(height) {}

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int textWidth(std::string_view text) const override { return CharWidth * Utf8CharacterCount(text); }
    int textHeight(std::string_view) const override { return LineHeight; }
    void fillRect(Rect, Color) override {}
    void line(Point, Point, Color) override {}
    void ellipse(Rect, Color, Color) override {}
    void setPixel(Point, Color) override {}
    void text(Point, std::string_view) override {}
    void verticalText(Point, std::string_view) override {}
    void focusRect(TRect) override {}

    static constexpr int CharWidth = 7;
    static constexpr int LineHeight = 13;

private:
    int m_width;
    int m_height;
};

/// A drawing surface of a given size that measures texts as another canvas does and draws
/// nothing: for laying a picture out before it is drawn.
class MeasuringCanvas : public Canvas {
public:
    MeasuringCanvas(const Canvas& metrics, int width, int height) : m_metrics(metrics), m_width(width), m_height(height)
    {}

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int textWidth(std::string_view text) const override { return m_metrics.textWidth(text); }
    int textHeight(std::string_view text) const override { return m_metrics.textHeight(text); }
    void fillRect(Rect, Color) override {}
    void line(Point, Point, Color) override {}
    void ellipse(Rect, Color, Color) override {}
    void setPixel(Point, Color) override {}
    void text(Point, std::string_view) override {}
    void verticalText(Point, std::string_view) override {}
    void focusRect(TRect) override {}

private:
    const Canvas& m_metrics;
    int m_width;
    int m_height;
};

}  // namespace norvane
