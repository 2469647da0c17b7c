// A canvas that records every drawing call, with fixed text metrics, for pixel-exact tests.
#pragma once

#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "util/Utf8Text.h"

namespace norvane::testing {

class RecordingCanvas : public Canvas {
public:
    /// Every character is charWidth pixels wide and every text lineHeight pixels high.
    RecordingCanvas(int width, int height, int charWidth = 7, int lineHeight = 13)
        : m_width(width), m_height(height), m_charWidth(charWidth), m_lineHeight(lineHeight)
    {}

    enum class Kind { FillRect, Line, Ellipse, Pixel, Text, VerticalText, FocusRect };
    struct Op {
        Kind kind;
        Rect rect{};    // FillRect, Ellipse; FocusRect as (Left, Top, Right, Bottom)
        Point from{};   // Line start, Pixel, Text top left, VerticalText bottom left
        Point to{};     // Line end
        Color pen{};    // Line, Ellipse outline, Pixel
        Color brush{};  // FillRect, Ellipse inside
        std::string text;
    };

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    /// Counted in characters of the UTF-8 text, as the SVG canvas does.
    int textWidth(std::string_view text) const override { return m_charWidth * Utf8CharacterCount(text); }
    int textHeight(std::string_view) const override { return m_lineHeight; }
    void fillRect(Rect r, Color brush) override { ops.push_back({Kind::FillRect, r, {}, {}, {}, brush, {}}); }
    void line(Point from, Point to, Color pen) override { ops.push_back({Kind::Line, {}, from, to, pen, {}, {}}); }
    void ellipse(Rect bounds, Color pen, Color brush) override
    {
        ops.push_back({Kind::Ellipse, bounds, {}, {}, pen, brush, {}});
    }
    void setPixel(Point p, Color c) override { ops.push_back({Kind::Pixel, {}, p, {}, c, {}, {}}); }
    void text(Point topLeft, std::string_view text) override
    {
        ops.push_back({Kind::Text, {}, topLeft, {}, {}, {}, std::string(text)});
    }
    void verticalText(Point bottomLeft, std::string_view text) override
    {
        ops.push_back({Kind::VerticalText, {}, bottomLeft, {}, {}, {}, std::string(text)});
    }
    void focusRect(TRect r) override
    {
        ops.push_back({Kind::FocusRect, {r.Left, r.Top, r.Right, r.Bottom}, {}, {}, {}, {}, {}});
    }

    /// The recorded calls of one kind, in order.
    std::vector<Op> of(Kind kind) const
    {
        std::vector<Op> result;
        for (const Op& op : ops)
            if (op.kind == kind) result.push_back(op);
        return result;
    }
    void resize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

    std::vector<Op> ops;

private:
    int m_width;
    int m_height;
    int m_charWidth;
    int m_lineHeight;
};

}  // namespace norvane::testing
