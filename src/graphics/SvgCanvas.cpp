// SVG output of the drawing calls.
#include "graphics/SvgCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/Utf8Text.h"

namespace norvane {

namespace {

// Monospaced fonts have an advance of about 0.6 em.
constexpr double kAdvancePerEm = 0.6;
// The baseline of a text lies at about 0.8 of its line height below its top.
constexpr double kAscentPerLine = 0.8;

std::string number(double x)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", x);
    return buffer;
}

}  // namespace

std::string SvgColor(Color c)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

SvgCanvas::SvgCanvas(int width, int height, int charWidth, int lineHeight)
    : m_width(width), m_height(height), m_charWidth(charWidth), m_lineHeight(lineHeight)
{}

int SvgCanvas::textWidth(std::string_view text) const
{
    return m_charWidth * Utf8CharacterCount(text);
}

std::string SvgCanvas::pathElement() const
{
    if (m_path.empty()) return {};
    return "<path fill=\"none\" stroke=\"" + SvgColor(m_pathColor) + "\" d=\"" + m_path + "\"/>\n";
}

void SvgCanvas::endPath()
{
    m_body += pathElement();
    m_path.clear();
}

void SvgCanvas::fillRect(Rect r, Color brush)
{
    endPath();
    if (r.right <= r.left || r.bottom <= r.top) return;
    m_body += "<rect x=\"" + std::to_string(r.left) + "\" y=\"" + std::to_string(r.top) + "\" width=\"" +
        std::to_string(r.right - r.left) + "\" height=\"" + std::to_string(r.bottom - r.top) + "\" fill=\"" +
        SvgColor(brush) + "\"/>\n";
}

void SvgCanvas::line(Point from, Point to, Color pen)
{
    if (from == to) return;
    if (!m_path.empty() && !(pen == m_pathColor)) endPath();
    m_pathColor = pen;
    // Through the pixel centres; the end pixel is left out, as on the platform canvas, by
    // stopping half a pixel short along the longer direction.
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double longer = std::max(std::abs(dx), std::abs(dy));
    const double endX = to.x - 0.5 * dx / longer;
    const double endY = to.y - 0.5 * dy / longer;
    if (!m_path.empty()) m_path += ' ';
    for (const std::string& part : {std::string("M"), number(from.x + 0.5), std::string(" "), number(from.y + 0.5),
                                    std::string("L"), number(endX + 0.5), std::string(" "), number(endY + 0.5)})
        m_path += part;
}

void SvgCanvas::ellipse(Rect b, Color pen, Color brush)
{
    endPath();
    const double cx = 0.5 * (b.left + b.right);
    const double cy = 0.5 * (b.top + b.bottom);
    // The outline lies inside the bounds, its one-pixel pen centred half a pixel in.
    const double rx = 0.5 * (b.right - b.left) - 0.5;
    const double ry = 0.5 * (b.bottom - b.top) - 0.5;
    if (rx <= 0 || ry <= 0) return;
    // Plots draw many small dots: a circle is the shorter element.
    const std::string shape = rx == ry
        ? "<circle cx=\"" + number(cx) + "\" cy=\"" + number(cy) + "\" r=\"" + number(rx)
        : "<ellipse cx=\"" + number(cx) + "\" cy=\"" + number(cy) + "\" rx=\"" + number(rx) + "\" ry=\"" + number(ry);
    m_body += shape + "\" fill=\"" + SvgColor(brush) + "\" stroke=\"" + SvgColor(pen) + "\"/>\n";
}

void SvgCanvas::setPixel(Point p, Color c)
{
    fillRect({p.x, p.y, p.x + 1, p.y + 1}, c);
}

void SvgCanvas::text(Point topLeft, std::string_view text)
{
    endPath();
    if (text.empty()) return;
    m_body += "<text x=\"" + std::to_string(topLeft.x) + "\" y=\"" + number(topLeft.y + kAscentPerLine * m_lineHeight) +
        "\">" + EscapeMarkup(text) + "</text>\n";
}

void SvgCanvas::verticalText(Point bottomLeft, std::string_view text)
{
    endPath();
    if (text.empty()) return;
    // Turned about its start: the baseline runs upwards, kAscentPerLine of a line right of x.
    m_body += "<text transform=\"translate(" + number(bottomLeft.x + kAscentPerLine * m_lineHeight) + " " +
        std::to_string(bottomLeft.y) + ") rotate(-90)\">" + EscapeMarkup(text) + "</text>\n";
}

std::string SvgCanvas::svg(std::string_view title) const
{
    const std::string w = std::to_string(m_width);
    const std::string h = std::to_string(m_height);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
        "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"" +
        number(m_charWidth / kAdvancePerEm) + "px\" role=\"img\"";
    if (!title.empty()) out += " aria-label=\"" + EscapeMarkup(title) + "\"";
    out += ">\n";
    if (!title.empty()) out += "<title>" + EscapeMarkup(title) + "</title>\n";
    return out + m_body + pathElement() + "</svg>\n";
}

}  // namespace norvane
