// Rendering the complex-plane plot and the difference graph into images and image files.
#include "qtcanvas/PlotImages.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintDevice>

#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#ifdef NORVANE_HAVE_SVG
#include <QSvgGenerator>
#endif

#include "core/Platform.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/DifferenceGraph.h"
#include "graphics/HeadlessCanvas.h"
#include "graphics/PlotTarget.h"
#include "qtcanvas/QtCanvas.h"
#include "util/AtomicFile.h"

namespace norvane {

namespace {

// Turns a state's plots into a QImage or into the bytes of an image file. Each public function
// pairs a size with a painting callback and hands both to render(), which paints into an image, or
// to writeImage(), which has encode() produce the whole file in memory before the target is
// replaced. The callbacks paint on whatever paint device they are given, so PNG and SVG share the
// same drawing code. Sizes stay in drawing units until render() applies the scale. A
// QGuiApplication must exist before anything is painted; without one the result is
// RenderError::noGuiApplication.
bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void setError(RenderError* out, RenderError e)
{
    if (out) *out = e;
}

using Painting = std::function<RenderError(QPaintDevice&)>;

RenderError paintComplexPlane(const SharedState& s, QPaintDevice& device)
{
    // Redrawing rescales the ranges in place, so it gets a copy and the caller's state stays as it
    // was.
    auto copy = std::make_unique<SharedState>(s);
    SilentMessages messages;
    SilentStatus status;
    QtCanvas canvas(device, MainPlotFontPixels);
    canvas.fillRect({0, 0, canvas.width(), canvas.height()}, White);
    RedrawPlot(*copy, PlotTarget{canvas, messages, status});
    // The plot reports a too small area only as a message, so the warning caught by the silent
    // sink is turned into the return value here.
    return messages.warned ? RenderError::plotAreaTooSmall : RenderError::none;
}

// The size of a picture of the main view: the rows that the plot would leave empty above it are
// left out, so that a flat plot gets no white band over it.
QSize withoutEmptyRows(const SharedState& s, QSize size)
{
    // Measuring needs fonts. Without an application the size passes through unchanged, and
    // render() or encode() reports the error.
    if (!haveGuiApplication()) return size;
    // The single pixel only gives the canvas a device for its font metrics; the size being
    // measured comes from MeasuringCanvas.
    QImage probe(1, 1, QImage::Format_RGB32);
    int rows = 0;
    {
        QtCanvas metrics(probe, MainPlotFontPixels);
        MeasuringCanvas measure(metrics, size.width(), size.height());
        rows = EmptyRowsAbovePlot(s, measure);
    }
    // With 40 empty rows, 605 x 358 becomes 605 x 318; the width never changes.
    return QSize(size.width(), size.height() - rows);
}

RenderError paintDifferenceGraph(const SharedState& s, QPaintDevice& device)
{
    auto graph = std::make_unique<DifferenceGraph>();
    QtCanvas canvas(device, DifferenceGraphFontPixels);
    graph->DrawDifferenceGraph(s, canvas);
    return RenderError::none;
}

// The picture has size x scale device pixels and is drawn in units of `size`, so that a scale of
// 2 gives the same picture with twice the detail.
QImage render(QSize size, const Painting& paint, RenderError* error, double scale = 1.0)
{
    if (!haveGuiApplication()) {
        setError(error, RenderError::noGuiApplication);
        return {};
    }
    QImage image(ScaledPixels(size, scale), QImage::Format_RGB32);
    // At scale 2 a 605 x 358 picture has 1210 x 716 pixels, and this ratio lets the painter go on
    // using 605 x 358 coordinates.
    image.setDevicePixelRatio(scale);
    // A new QImage has uninitialised pixels, so it is cleared before anything is painted.
    image.fill(Qt::white);
    setError(error, paint(image));
    return image;
}

RenderError encode(QSize size, ImageFormat format, const Painting& paint, QByteArray& bytes, double scale = 1.0)
{
    if (format == ImageFormat::png) {
        RenderError e = RenderError::none;
        QImage image = render(size, paint, &e, scale);
        // The file records plain pixels; the drawing units served only the painting.
        image.setDevicePixelRatio(1.0);
        // Returns before saving, since the null image would fail to save and hide the real cause.
        // A too small plot area goes on and is still encoded.
        if (e == RenderError::noGuiApplication) return e;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        return image.save(&buffer, "PNG") ? e : RenderError::writeFailed;
    }
#ifdef NORVANE_HAVE_SVG
    // The scale is not used from here on: a vector picture keeps the units of `size`.
    if (!haveGuiApplication()) return RenderError::noGuiApplication;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    return paint(svg);
#else
    return RenderError::formatUnavailable;
#endif
}

RenderError writeImage(QSize size, ImageFormat format, const Painting& paint, const std::string& path, double scale,
                       std::string* reason)
{
    QByteArray bytes;
    const RenderError e = encode(size, format, paint, bytes, scale);
    // plotAreaTooSmall is missing from this list on purpose: the picture is written all the same
    // and the error returned at the end.
    if (e == RenderError::noGuiApplication || e == RenderError::formatUnavailable || e == RenderError::writeFailed)
        return e;
    const FileWriteResult written =
        ReplaceFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!written.ok) {
        // Set only when replacing the file fails; an encoding failure leaves it untouched.
        if (reason) *reason = written.reason;
        return RenderError::writeFailed;
    }
    return e;
}

}  // namespace

void PreferOffscreenPlatform()
{
    // A variable that is set but empty counts as no choice and is overwritten.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool SvgAvailable()
{
#ifdef NORVANE_HAVE_SVG
    return true;
#else
    return false;
#endif
}

QImage RenderComplexPlane(const SharedState& s, QSize size, RenderError* error)
{
    return render(
        withoutEmptyRows(s, size), [&](QPaintDevice& d) { return paintComplexPlane(s, d); }, error);
}

QImage RenderDifferenceGraph(const SharedState& s, RenderError* error)
{
    return render(
        QSize(DifferenceGraphWidth, DifferenceGraphHeight), [&](QPaintDevice& d) { return paintDifferenceGraph(s, d); },
        error);
}

RenderError WriteComplexPlaneImage(const SharedState& s, QSize size, ImageFormat format, const std::string& path,
                                   std::string* reason)
{
    return writeImage(
        withoutEmptyRows(s, size), format, [&](QPaintDevice& d) { return paintComplexPlane(s, d); }, path, 1.0, reason);
}

RenderError WriteDifferenceGraphImage(const SharedState& s, ImageFormat format, const std::string& path,
                                      std::string* reason)
{
    return writeImage(
        QSize(DifferenceGraphWidth, DifferenceGraphHeight), format,
        [&](QPaintDevice& d) { return paintDifferenceGraph(s, d); }, path, 1.0, reason);
}

QSize ScaledPixels(QSize size, double scale)
{
    // Halves round away from zero: 605 x 358 at scale 1.5 gives 907.5 x 537, hence 908 x 537
    // pixels.
    return QSize(static_cast<int>(std::lround(size.width() * scale)),
                 static_cast<int>(std::lround(size.height() * scale)));
}

QImage RenderPlotView(const SharedState& s, QSize size, double scale, RenderError* error)
{
    // The empty rows are removed in drawing units, before scaling, so the crop is the same at each
    // scale.
    return render(
        withoutEmptyRows(s, size), [&](QPaintDevice& d) { return paintComplexPlane(s, d); }, error, scale);
}

RenderError WritePlotViewImage(const SharedState& s, QSize size, ImageFormat format, const std::string& path,
                               double scale, std::string* reason)
{
    return writeImage(
        withoutEmptyRows(s, size), format, [&](QPaintDevice& d) { return paintComplexPlane(s, d); }, path, scale,
        reason);
}

RenderError WriteDifferenceGraphImage(const SharedState& s, ImageFormat format, const std::string& path, double scale,
                                      std::string* reason)
{
    return writeImage(
        QSize(DifferenceGraphWidth, DifferenceGraphHeight), format,
        [&](QPaintDevice& d) { return paintDifferenceGraph(s, d); }, path, scale, reason);
}

}  // namespace norvane
