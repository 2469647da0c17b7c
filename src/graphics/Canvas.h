// What the plots need from a drawing surface, in device pixels (x to the right, y downwards).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/PixelRect.h"

namespace norvane {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Color&) const = default;
};

inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Blue{0, 0, 255};
/// Points left out of the fit.
inline constexpr Color Grey{150, 150, 150};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

/// A rectangle from (left, top) inclusive to (right, bottom) exclusive, as the platform's
/// fill and ellipse calls take it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    /// Client width and height of the drawing area.
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Size of a text in the current font. Texts are UTF-8.
    virtual int textWidth(std::string_view text) const = 0;
    virtual int textHeight(std::string_view text) const = 0;
    /// Fills r with the brush colour.
    virtual void fillRect(Rect r, Color brush) = 0;
    /// A one-pixel line from `from` to `to`; the end pixel itself is not drawn.
    virtual void line(Point from, Point to, Color pen) = 0;
    /// An ellipse inscribed in `bounds`, outlined with the pen and filled with the brush.
    virtual void ellipse(Rect bounds, Color pen, Color brush) = 0;
    virtual void setPixel(Point p, Color c) = 0;
    /// Writes text in black with its top left corner at `topLeft`, on a transparent background.
    virtual void text(Point topLeft, std::string_view text) = 0;
    /// Writes text in black turned a quarter turn anticlockwise, so that it reads upwards (the
    /// title of a vertical axis): it covers the columns bottomLeft.x .. bottomLeft.x + textHeight
    /// and the rows bottomLeft.y - textWidth .. bottomLeft.y, the tops of its letters to the left.
    virtual void verticalText(Point bottomLeft, std::string_view text) = 0;
    /// Draws an inverting dotted focus rectangle; drawing the same rectangle again removes it.
    virtual void focusRect(TRect r) = 0;
};

}  // namespace norvane
