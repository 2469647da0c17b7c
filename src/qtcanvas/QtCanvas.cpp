// Drawing the plots with QPainter, pixel for pixel as the canvas interface describes them.
#include "qtcanvas/QtCanvas.h"

#include <QPaintEngine>
#include <QPen>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "util/Utf8Text.h"

namespace norvane {

namespace {

QColor toQColor(Color c)
{
    return QColor(c.r, c.g, c.b);
}

QString toQString(std::string_view text)
{
    // The plots' texts are UTF-8 (axis titles with primes and units); a text that is not valid
    // UTF-8 came from an 8-bit file and keeps one character per byte.
    const auto size = static_cast<qsizetype>(text.size());
    bool valid = true;
    for (std::size_t i = 0; i < text.size() && valid;) {
        const std::size_t length = Utf8SequenceLength(text, i);
        valid = length != 0;
        i += length;
    }
    return valid ? QString::fromUtf8(text.data(), size) : QString::fromLatin1(text.data(), size);
}

// One drawing unit wide: on a plain device a cosmetic pen of one pixel, on a device with several
// pixels per unit (a high-density screen, a scaled picture) a pen as wide as the unit, so that the
// lines keep their weight instead of turning into hairlines.
QPen onePixelPen(Color c, double ratio = 1.0)
{
    QPen pen(toQColor(c));
    if (ratio > 1.0) {
        pen.setWidthF(1.0);
        pen.setCapStyle(Qt::SquareCap);
    } else {
        pen.setWidth(0);
    }
    return pen;
}

// The last pixel before `to` on the line from `from`, so that the end pixel itself stays undrawn.
QPoint lastDrawnPixel(Point from, Point to)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (std::abs(dx) >= std::abs(dy)) {
        const int x = to.x - (dx > 0 ? 1 : -1);
        const double t = static_cast<double>(x - from.x) / dx;
        return {x, from.y + static_cast<int>(std::lround(t * dy))};
    }
    const int y = to.y - (dy > 0 ? 1 : -1);
    const double t = static_cast<double>(y - from.y) / dy;
    return {from.x + static_cast<int>(std::lround(t * dx)), y};
}

// Every other pixel of the border of r (right and bottom exclusive), each pixel once.
std::vector<QPoint> dottedBorder(const TRect& r)
{
    std::set<std::pair<int, int>> pixels;
    auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0) pixels.insert({x, y});
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        dot(x, r.Bottom - 1);
    }
    for (int y = r.Top; y < r.Bottom; ++y) {
        dot(r.Left, y);
        dot(r.Right - 1, y);
    }
    std::vector<QPoint> points;
    points.reserve(pixels.size());
    for (const auto& [x, y] : pixels) points.emplace_back(x, y);
    return points;
}

}  // namespace

QFont PlotFont(int pixelHeight)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QtCanvas::QtCanvas(QPaintDevice& device, const QFont& font)
    : m_device(device), m_painter(&device), m_font(font), m_metrics(m_font, &device),
      m_ratio(device.devicePixelRatioF())
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setFont(m_font);
}

QtCanvas::~QtCanvas()
{
    if (m_painter.isActive()) m_painter.end();
}

// In drawing units: a device with a pixel ratio of 2 has half as many units as pixels.
int QtCanvas::width() const
{
    return static_cast<int>(std::lround(m_device.width() / m_device.devicePixelRatioF()));
}

int QtCanvas::height() const
{
    return static_cast<int>(std::lround(m_device.height() / m_device.devicePixelRatioF()));
}

int QtCanvas::textWidth(std::string_view text) const
{
    return m_metrics.horizontalAdvance(toQString(text));
}

int QtCanvas::textHeight(std::string_view) const
{
    return m_metrics.height();
}

void QtCanvas::fillRect(Rect r, Color brush)
{
    m_painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), toQColor(brush));
}

void QtCanvas::line(Point from, Point to, Color pen)
{
    if (from == to) return;
    m_painter.setPen(onePixelPen(pen, m_ratio));
    const QPoint last = lastDrawnPixel(from, to);
    if (m_ratio > 1.0) {
        // Through the centres of the unit pixels, so that a line covers whole unit pixels.
        m_painter.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(last.x() + 0.5, last.y() + 0.5));
        return;
    }
    m_painter.drawLine(QPoint(from.x, from.y), last);
}

void QtCanvas::ellipse(Rect bounds, Color pen, Color brush)
{
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    if (w <= 0 || h <= 0) return;
    m_painter.setPen(onePixelPen(pen, m_ratio));
    m_painter.setBrush(toQColor(brush));
    // With several pixels per unit the circles are smoothed; a plain device keeps exact pixels.
    if (m_ratio > 1.0) m_painter.setRenderHint(QPainter::Antialiasing, true);
    // An outlined QRect covers one pixel more than its size; the canvas bounds exclude right and bottom.
    if (m_ratio > 1.0)
        m_painter.drawEllipse(QRectF(bounds.left + 0.5, bounds.top + 0.5, w - 1, h - 1));
    else
        m_painter.drawEllipse(QRect(bounds.left, bounds.top, w - 1, h - 1));
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBrush(Qt::NoBrush);
}

void QtCanvas::setPixel(Point p, Color c)
{
    m_painter.fillRect(QRect(p.x, p.y, 1, 1), toQColor(c));
}

void QtCanvas::text(Point topLeft, std::string_view text)
{
    m_painter.setPen(onePixelPen(Black));
    m_painter.drawText(QPoint(topLeft.x, topLeft.y + m_metrics.ascent()), toQString(text));
}

void QtCanvas::verticalText(Point bottomLeft, std::string_view text)
{
    m_painter.save();
    m_painter.setPen(onePixelPen(Black));
    // A quarter turn anticlockwise about the text's start: it reads upwards from bottomLeft.
    m_painter.translate(bottomLeft.x, bottomLeft.y);
    m_painter.rotate(-90.0);
    m_painter.drawText(QPoint(0, m_metrics.ascent()), toQString(text));
    m_painter.restore();
}

void QtCanvas::focusRect(TRect r)
{
    QPaintEngine* engine = m_painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || r.Right <= r.Left || r.Bottom <= r.Top) return;
    const std::vector<QPoint> points = dottedBorder(r);
    m_painter.save();
    // Inverting each pixel once makes a second drawing of the same rectangle restore the picture.
    m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter.setPen(onePixelPen(White));
    m_painter.drawPoints(points.data(), static_cast<int>(points.size()));
    m_painter.restore();
}

}  // namespace norvane
