// PNG pictures through the QPainter canvas, drawn without a display.
#include "qtcanvas/PngImageExport.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <mutex>

#include "engine/QuietPlatform.h"
#include "engine/StateOfSpectrum.h"
#include "qtcanvas/PlotImages.h"
#include "representations/Representations.h"

namespace norvane {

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
    case RenderError::formatUnavailable: return "cannot write " + path + ": this format is not part of this build";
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

class QtPngExport : public engine::ImageExport {
public:
    explicit QtPngExport(const engine::PictureOptions& options) : m_options(options)
    {
        // Images need fonts, fonts need a GUI application, and a batch job has no display.
        PreferOffscreenPlatform();
        qInstallMessageHandler(quietQtMessages);
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }

    std::optional<std::string> write(const engine::Spectrum& spectrum, const engine::TestResult& result,
                                     const std::string& viewPath, const std::string& residualsPath) override
    {
        const auto tested = engine::TestedState(spectrum, result);
        // The representation switch fills the plot arrays and ranges as the menu command would;
        // its own drawing goes to the headless canvas of a quiet platform.
        engine::BatchPlatform quiet;
        const auto mode = static_cast<TGraphMode>(m_options.view);
        tested->GraphMode = mode;
        ShowRepresentation(*tested, quiet.platform(), static_cast<TRepresentation>(m_options.representation), mode);
        // Font handling is shared by the whole process: one picture at a time.
        std::lock_guard lock(m_drawing);
        std::string reason;
        const QSize size(kComplexWidth, kComplexHeight);
        if (auto e = WritePlotViewImage(*tested, size, ImageFormat::png, viewPath, m_options.scale, &reason);
            e != RenderError::none)
            return describe(e, viewPath, reason);
        if (auto e = WriteDifferenceGraphImage(*tested, ImageFormat::png, residualsPath, m_options.scale, &reason);
            e != RenderError::none)
            return describe(e, residualsPath, reason);
        return std::nullopt;
    }

private:
    engine::PictureOptions m_options;
    int m_argc = 1;
    char m_name[12] = "norvane-kk";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
    std::mutex m_drawing;
};

}  // namespace

std::unique_ptr<engine::ImageExport> QtPngImageExport(const engine::PictureOptions& options)
{
    return std::make_unique<QtPngExport>(options);
}

}  // namespace norvane
