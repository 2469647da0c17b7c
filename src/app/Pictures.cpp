// The pictures of the tool buttons and of the About box.
#include "app/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace norvane {

namespace {

// Draws the program's small pictures with QPainter, so no image files are loaded. ButtonPixmap
// prepares a transparent square of this size and passes its painter to one drawing function per
// picture; ProgramPixmap paints the larger About picture on its own. The drawing functions use
// fixed coordinates made for 19 pixels, so changing the size alone would not scale them. Pen and
// brush stay set on the shared painter, so each function sets its own before drawing.
constexpr int ButtonPictureSize = 19;

// The half-pixel coordinates put a pen of width 1 on the middle of a pixel, which keeps straight
// edges sharp under antialiasing. The front flap is drawn last to cover the back.
void drawFolder(QPainter& p)
{
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(QPolygonF({{1.5, 4.5}, {7.5, 4.5}, {9.5, 6.5}, {16.5, 6.5}, {16.5, 16.5}, {1.5, 16.5}}));
    p.setBrush(QColor(255, 225, 120));
    p.drawPolygon(QPolygonF({{3.5, 9.5}, {18.5, 9.5}, {16.5, 16.5}, {1.5, 16.5}}));
}

// Both save pictures use this shape and differ in the body colour. The body goes first, as the
// label and shutter lie on top of it.
void drawDisk(QPainter& p, QColor body)
{
    p.setPen(QPen(QColor(30, 30, 60), 1));
    p.setBrush(body);
    p.drawRect(QRectF(2.5, 2.5, 14, 14));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 2.5, 8, 5));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(5.5, 11.5, 8, 5));
}

void drawSaveDefault(QPainter& p)
{
    drawDisk(p, QColor(110, 150, 110));
    // A small arrow back into the disk: the data go back where they came from.
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(QPointF(15, 1), QPointF(15, 7));
    p.drawLine(QPointF(12, 4.5), QPointF(15, 7.5));
    p.drawLine(QPointF(18, 4.5), QPointF(15, 7.5));
}

void drawInfo(QPainter& p)
{
    p.setPen(QPen(QColor(20, 60, 140), 1));
    p.setBrush(QColor(70, 120, 210));
    p.drawEllipse(QRectF(1.5, 1.5, 16, 16));
    // Without an outline, the dot and stem at whole coordinates fill exactly three pixel columns,
    // 8 to 10.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(8, 4, 3, 3));
    p.drawRect(QRectF(8, 8, 3, 7));
}

void drawRedo(QPainter& p)
{
    // Axes with a half circle of dots: the plot, drawn again.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(2.5, 16.5), QPointF(17.5, 16.5));
    p.drawLine(QPointF(2.5, 16.5), QPointF(2.5, 2.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    for (int k = 0; k <= 6; ++k) {
        // The angle runs from 0 to pi in seven dots: k = 0 gives (4, 15), k = 3 the top at (10, 8)
        // and k = 6 gives (16, 15). The sine is subtracted because y grows downwards.
        const double a = std::numbers::pi * k / 6.0;
        p.drawEllipse(QPointF(10.0 - 6.0 * std::cos(a), 15.0 - 7.0 * std::sin(a)), 1.4, 1.4);
    }
}

void drawExit(QPainter& p)
{
    p.setPen(QPen(QColor(80, 50, 20), 1));
    p.setBrush(QColor(170, 120, 60));
    p.drawRect(QRectF(2.5, 1.5, 9, 16));
    p.setPen(QPen(QColor(0, 110, 0), 2));
    p.drawLine(QPointF(8, 9.5), QPointF(17, 9.5));
    p.drawLine(QPointF(14, 6.5), QPointF(17, 9.5));
    p.drawLine(QPointF(14, 12.5), QPointF(17, 9.5));
}

void drawDefault(QPainter& p)
{
    // A curved arrow turning back: the values return to their defaults.
    QPainterPath arc;
    // Starts the path at the top of the circle; without it arcTo would first draw a line from the
    // origin. The sweep of 270 degrees runs anticlockwise over the left and the bottom to the
    // right side.
    arc.arcMoveTo(QRectF(3, 3, 13, 13), 90);
    arc.arcTo(QRectF(3, 3, 13, 13), 90, 270);
    p.setPen(QPen(QColor(20, 100, 20), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 100, 20));
    p.drawPolygon(QPolygonF({{9.5, 0.0}, {9.5, 6.5}, {5.0, 3.0}}));
}

}  // namespace

QPixmap ButtonPixmap(ButtonPicture picture)
{
    QPixmap pixmap(ButtonPictureSize, ButtonPictureSize);
    // A new pixmap has undefined content, so it is cleared before painting; the button then shows
    // through around the picture.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case ButtonPicture::Open: drawFolder(p); break;
    case ButtonPicture::SaveDefault: drawSaveDefault(p); break;
    case ButtonPicture::Save: drawDisk(p, QColor(70, 90, 170)); break;
    case ButtonPicture::DataInfo: drawInfo(p); break;
    case ButtonPicture::RedoGraph: drawRedo(p); break;
    case ButtonPicture::Exit: drawExit(p); break;
    case ButtonPicture::Default: drawDefault(p); break;
    }
    return pixmap;
}

QPixmap ProgramPixmap()
{
    QPixmap pixmap(105, 57);
    pixmap.fill(QColor(250, 250, 245));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawLine(QPointF(6, 50.5), QPointF(100, 50.5));
    p.drawLine(QPointF(6.5, 50), QPointF(6.5, 4));
    // Two depressed arcs of measured points and the model through them.
    auto arcPoint = [](double centre, double radius, double a) {
        // Angle 0 is the left foot and pi the right one, both on the axis at y = 50. The factor
        // 0.8 flattens the circle: radius 18 rises 14.4, to y = 35.6.
        return QPointF(centre - radius * std::cos(a), 50.0 - 0.8 * radius * std::sin(a));
    };
    QPainterPath model;
    model.moveTo(arcPoint(30, 18, 0.0));
    for (int k = 1; k <= 40; ++k) model.lineTo(arcPoint(30, 18, std::numbers::pi * k / 40));
    // Starts at k = 1 because the first arc ends at 30 + 18 = 48, which is also the left foot of
    // the second, 72 - 24, so the line runs on unbroken.
    for (int k = 1; k <= 40; ++k) model.lineTo(arcPoint(72, 24, std::numbers::pi * k / 40));
    p.setPen(QPen(QColor(200, 30, 30), 1.2));
    p.drawPath(model);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // Leaves out both ends, so no ring sits on the axis: 11 rings here and 13 on the larger arc.
    // They are unfilled, so the model line stays visible through them.
    for (int k = 1; k < 12; ++k) p.drawEllipse(arcPoint(30, 18, std::numbers::pi * k / 12), 2.2, 2.2);
    for (int k = 1; k < 14; ++k) p.drawEllipse(arcPoint(72, 24, std::numbers::pi * k / 14), 2.2, 2.2);
    return pixmap;
}

}  // namespace norvane
