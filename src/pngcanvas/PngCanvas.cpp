// Drawing the plots into a pixman picture: rectangles and pixels directly, lines and circles as
// polygons, texts through FreeType's coverage masks; PNG through libpng.
#include "pngcanvas/PngCanvas.h"

#include <pixman.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace norvane {

namespace {

pixman_color_t toPixman(Color c)
{
    // pixman's colours have 16 bits a channel.
    return {static_cast<std::uint16_t>(c.r * 257), static_cast<std::uint16_t>(c.g * 257),
            static_cast<std::uint16_t>(c.b * 257), 0xFFFF};
}

std::uint32_t toPixel(Color c)
{
    return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

pixman_fixed_t fixed(double pixels)
{
    return pixman_double_to_fixed(pixels);
}

// Corners of the ellipse inscribed in (left, top, right, bottom), in device pixels: enough that
// no straight piece is longer than about a pixel.
std::vector<double> ellipseCorners(double left, double top, double right, double bottom)
{
    const double rx = 0.5 * (right - left);
    const double ry = 0.5 * (bottom - top);
    const int count = std::max(16, static_cast<int>(std::ceil(2.0 * std::numbers::pi * std::max(rx, ry))));
    std::vector<double> xy;
    xy.reserve(2 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count;
        xy.push_back(left + rx + rx * std::cos(angle));
        xy.push_back(top + ry + ry * std::sin(angle));
    }
    return xy;
}

}  // namespace

PngCanvas::PngCanvas(int width, int height, const PlotFont& font)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_font(font), m_scale(font.scale()),
      m_pixelWidth(toPixels(m_width)), m_pixelHeight(toPixels(m_height))
{
    m_image =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, std::max(m_pixelWidth, 1), std::max(m_pixelHeight, 1), nullptr, 0);
    fillRect({0, 0, m_width, m_height}, White);
}

PngCanvas::~PngCanvas()
{
    if (m_image) pixman_image_unref(m_image);
}

int PngCanvas::toPixels(double units) const
{
    return static_cast<int>(std::lround(units * m_scale));
}

Color PngCanvas::pixel(int x, int y) const
{
    const auto* row = reinterpret_cast<const std::uint8_t*>(pixman_image_get_data(m_image)) +
        static_cast<std::ptrdiff_t>(y) * pixman_image_get_stride(m_image);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

void PngCanvas::putPixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= m_pixelWidth || y >= m_pixelHeight) return;
    auto* row = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(m_image)) +
        static_cast<std::ptrdiff_t>(y) * pixman_image_get_stride(m_image);
    reinterpret_cast<std::uint32_t*>(row)[x] = toPixel(c);
}

void PngCanvas::fillRect(Rect r, Color brush)
{
    const int left = std::clamp(toPixels(r.left), 0, m_pixelWidth);
    const int top = std::clamp(toPixels(r.top), 0, m_pixelHeight);
    const int right = std::clamp(toPixels(r.right), 0, m_pixelWidth);
    const int bottom = std::clamp(toPixels(r.bottom), 0, m_pixelHeight);
    if (right <= left || bottom <= top) return;
    const pixman_color_t colour = toPixman(brush);
    const pixman_box32_t box{left, top, right, bottom};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, m_image, &colour, 1, &box);
}

void PngCanvas::setPixel(Point p, Color c)
{
    fillRect({p.x, p.y, p.x + 1, p.y + 1}, c);
}

void PngCanvas::line(Point from, Point to, Color pen)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) return;
    if (m_scale == 1.0) {
        // One pixel for each step along the longer direction, `to` itself left out.
        for (int i = 0; i < steps; ++i)
            putPixel(from.x + static_cast<int>(std::lround(static_cast<double>(i) * dx / steps)),
                     from.y + static_cast<int>(std::lround(static_cast<double>(i) * dy / steps)), pen);
        return;
    }
    // A band one unit wide through the centres of the unit pixels from `from` to the last one
    // drawn, reaching half a unit beyond both, as a square-capped pen draws it.
    const double lastX = from.x + static_cast<double>(steps - 1) * dx / steps;
    const double lastY = from.y + static_cast<double>(steps - 1) * dy / steps;
    double ux = lastX - from.x;
    double uy = lastY - from.y;
    const double length = std::hypot(ux, uy);
    if (length == 0.0) {
        setPixel(from, pen);
        return;
    }
    ux *= 0.5 / length;
    uy *= 0.5 / length;
    const double ax = from.x + 0.5 - ux, ay = from.y + 0.5 - uy;
    const double bx = lastX + 0.5 + ux, by = lastY + 0.5 + uy;
    const double corners[] = {ax - uy, ay + ux, bx - uy, by + ux, bx + uy, by - ux, ax + uy, ay - ux};
    double pixels[8];
    for (int i = 0; i < 8; ++i) pixels[i] = corners[i] * m_scale;
    fillPolygon(pixels, 4, pen, false);
}

void PngCanvas::ellipse(Rect b, Color pen, Color brush)
{
    if (b.right <= b.left || b.bottom <= b.top) return;
    if (m_scale == 1.0) {
        exactEllipse(b, pen, brush);
        return;
    }
    // The outline is one unit wide inside the bounds, smoothed: the whole ellipse in the pen's
    // colour, the ellipse one unit in from it in the brush's.
    const std::vector<double> outer =
        ellipseCorners(b.left * m_scale, b.top * m_scale, b.right * m_scale, b.bottom * m_scale);
    fillPolygon(outer.data(), static_cast<int>(outer.size() / 2), pen, true);
    if (b.right - b.left <= 2 || b.bottom - b.top <= 2) return;
    const std::vector<double> inner = ellipseCorners((b.left + 1) * m_scale, (b.top + 1) * m_scale,
                                                     (b.right - 1) * m_scale, (b.bottom - 1) * m_scale);
    fillPolygon(inner.data(), static_cast<int>(inner.size() / 2), brush, true);
}

// In exact pixels, as a one-pixel pen draws it: the curve through the centres of the outermost
// pixels, its inside filled with the brush, and every pixel that the curve passes through in the
// pen's colour (so that a dot of four by four pixels is a square ring).
void PngCanvas::exactEllipse(Rect b, Color pen, Color brush)
{
    const std::vector<double> curve = ellipseCorners(b.left + 0.5, b.top + 0.5, b.right - 0.5, b.bottom - 0.5);
    const int corners = static_cast<int>(curve.size() / 2);
    fillPolygon(curve.data(), corners, brush, false);
    for (int i = 0; i < corners; ++i) {
        const double x0 = curve[2 * i], y0 = curve[2 * i + 1];
        const double x1 = curve[(2 * i + 2) % curve.size()], y1 = curve[(2 * i + 3) % curve.size()];
        // Steps of at most a quarter pixel along each straight piece.
        const int steps =
            std::max(1, static_cast<int>(std::ceil(4.0 * std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
        for (int k = 0; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            putPixel(static_cast<int>(std::floor(x0 + t * (x1 - x0))), static_cast<int>(std::floor(y0 + t * (y1 - y0))),
                     pen);
        }
    }
}

// A convex polygon (corners as x, y pairs in device pixels) as a fan of triangles; unsmoothed,
// a pixel is covered when its centre lies inside.
void PngCanvas::fillPolygon(const double* xy, int corners, Color c, bool smooth)
{
    std::vector<pixman_triangle_t> triangles;
    for (int i = 1; i + 1 < corners; ++i)
        triangles.push_back({{fixed(xy[0]), fixed(xy[1])},
                             {fixed(xy[2 * i]), fixed(xy[2 * i + 1])},
                             {fixed(xy[2 * i + 2]), fixed(xy[2 * i + 3])}});
    if (triangles.empty()) return;
    const pixman_color_t colour = toPixman(c);
    pixman_image_t* source = pixman_image_create_solid_fill(&colour);
    pixman_composite_triangles(PIXMAN_OP_OVER, source, m_image, smooth ? PIXMAN_a8 : PIXMAN_a1, 0, 0, 0, 0,
                               static_cast<int>(triangles.size()), triangles.data());
    pixman_image_unref(source);
}

void PngCanvas::text(Point topLeft, std::string_view text)
{
    if (text.empty()) return;
    const CoverageMask mask = m_font.render(text);
    paintMask(mask, toPixels(topLeft.x) - mask.originX, toPixels(topLeft.y), false);
}

void PngCanvas::verticalText(Point bottomLeft, std::string_view text)
{
    if (text.empty()) return;
    // Turned a quarter anticlockwise about the text's start: the mask's column x becomes the row
    // width - 1 - x, so the start of the text sits at bottomLeft.
    const CoverageMask mask = m_font.render(text);
    paintMask(mask, toPixels(bottomLeft.x), toPixels(bottomLeft.y) - (mask.width - mask.originX), true);
}

// Black through the mask (turned a quarter anticlockwise when asked), its top left at (left, top).
void PngCanvas::paintMask(const CoverageMask& mask, int left, int top, bool quarterTurn)
{
    if (mask.width <= 0 || mask.height <= 0) return;
    const int w = quarterTurn ? mask.height : mask.width;
    const int h = quarterTurn ? mask.width : mask.height;
    pixman_image_t* alpha = pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0);
    auto* bits = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(alpha));
    const int stride = pixman_image_get_stride(alpha);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const std::uint8_t a = mask.alpha[static_cast<std::size_t>(y) * mask.width + x];
            if (quarterTurn)
                bits[static_cast<std::ptrdiff_t>(mask.width - 1 - x) * stride + y] = a;
            else
                bits[static_cast<std::ptrdiff_t>(y) * stride + x] = a;
        }
    const pixman_color_t black = toPixman(Black);
    pixman_image_t* source = pixman_image_create_solid_fill(&black);
    pixman_image_composite32(PIXMAN_OP_OVER, source, alpha, m_image, 0, 0, 0, 0, left, top, w, h);
    pixman_image_unref(source);
    pixman_image_unref(alpha);
}

std::string PngCanvas::png() const
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(m_pixelWidth) * m_pixelHeight * 3);
    for (int y = 0; y < m_pixelHeight; ++y)
        for (int x = 0; x < m_pixelWidth; ++x) {
            const Color c = pixel(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_pixelWidth);
    image.height = static_cast<png_uint_32>(m_pixelHeight);
    image.format = PNG_FORMAT_RGB;
    // Room for the largest file these pixels can give, so that they are compressed once.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

}  // namespace norvane
