// Image export through the QPainter canvas: the plots drawn by the windows' own drawing code into
// PNG or SVG files, without a display.
#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>

#include <memory>
#include <mutex>
#include <vector>

#include "cli/BatchPlatform.h"
#include "cli/ImageExport.h"
#include "cli/OutputNames.h"
#include "qtcanvas/PlotImages.h"
#include "representations/Representations.h"

namespace norvane::cli {

namespace {

// The drawing area of a 613 x 461 main window.
constexpr int kComplexWidth = 605;
constexpr int kComplexHeight = 358;

std::string describe(RenderError error, const std::string& path, const std::string& reason)
{
    switch (error) {
    case RenderError::none: return {};
    case RenderError::noGuiApplication: return "cannot draw " + path + ": no fonts without a GUI application";
    case RenderError::plotAreaTooSmall: return "cannot draw " + path + ": plot area too small";
    case RenderError::formatUnavailable: return "cannot write " + path + ": SVG output is not part of this build";
    case RenderError::writeFailed: return "cannot write " + path + (reason.empty() ? "" : ": " + reason);
    }
    return "cannot write " + path;
}

// Qt's own notes (a missing runtime folder, font fallbacks) would mix with the report on stderr;
// only its critical and fatal messages are passed on. Failures of the export are reported by the
// export itself.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "norvane-kk: %s\n", qPrintable(text));
}

class QtImageExport : public ImageExport {
public:
    QtImageExport(norvane::ImageFormat format, TGraphMode graph, double scale)
        : m_format(format), m_graph(graph), m_scale(scale)
    {
        // Images need fonts, fonts need a GUI application, and a batch job has no display.
        PreferOffscreenPlatform();
        qInstallMessageHandler(quietQtMessages);
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }

    std::optional<std::string> write(SharedState& tested, TRepresentation rep, const std::string& prefix) override
    {
        // The representation switch fills the plot arrays and ranges as the menu command would;
        // its own drawing goes to the headless canvas of a quiet platform.
        BatchPlatform quiet;
        tested.GraphMode = m_graph;
        ShowRepresentation(tested, quiet.platform(), rep, m_graph);
        const std::vector<std::string> names = ImageFileNames(
            prefix, m_format == norvane::ImageFormat::svg ? ImageFormat::svg : ImageFormat::png, m_graph);
        const std::string& viewPath = names[0];
        const std::string& residualsPath = names[1];
        // Font handling is shared by the whole process: one picture at a time.
        std::lock_guard lock(m_drawing);
        std::string reason;
        if (auto e =
                WritePlotViewImage(tested, QSize(kComplexWidth, kComplexHeight), m_format, viewPath, m_scale, &reason);
            e != RenderError::none)
            return describe(e, viewPath, reason);
        if (auto e = WriteDifferenceGraphImage(tested, m_format, residualsPath, m_scale, &reason);
            e != RenderError::none)
            return describe(e, residualsPath, reason);
        return std::nullopt;
    }

private:
    norvane::ImageFormat m_format;
    TGraphMode m_graph;
    double m_scale;
    int m_argc = 1;
    char m_name[12] = "norvane-kk";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
    std::mutex m_drawing;
};

}  // namespace

ImageExport::Created ImageExport::Create(ImageFormat format, TGraphMode graph, double scale)
{
    if (format == ImageFormat::svg && !SvgAvailable())
        return {nullptr, "SVG output is not available in this build (built without Qt's SVG module)"};
    const auto qtFormat = format == ImageFormat::svg ? norvane::ImageFormat::svg : norvane::ImageFormat::png;
    return {std::make_unique<QtImageExport>(qtFormat, graph, scale), {}};
}

}  // namespace norvane::cli
