// The time transform: the fitted admittance branches as a sum of exponentials, written to a
// text file and drawn as a row of dots.
#include "kk/TimeTransform.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/Messages.h"
#include "graphics/Canvas.h"
#include "graphics/HeadlessCanvas.h"
#include "util/AtomicFile.h"
#include "util/NumericHelpers.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

constexpr int FileSteps = 200;
constexpr int DrawSteps = 1000;

struct ValueRange {
    double min, max;
};

// The range of the file's values, widened to include zero.
ValueRange fileRange(const TimeResponse& r)
{
    ValueRange range{r.g0, r.g0};
    const double step = r.tEnd / FileSteps;
    double t = 0.0;
    do {
        const double y = r.valueAt(t);
        if (y > range.max)
            range.max = y;
        else if (y < range.min)
            range.min = y;
        t += step;
    } while (t < r.tEnd);
    if (range.min > 0)
        range.min = 0;
    else if (range.max < 0)
        range.max = 0;
    return range;
}

int rnd(double x)
{
    return static_cast<int>(RoundHalfEven(x));
}

}  // namespace

TimeResponse TimeResponseOf(const SharedState& s)
{
    TimeResponse r;
    const int m = s.FitParamCount;
    r.g0 = s.FitParam[m + 1];
    for (int k = 1; k <= m; ++k) {
        r.amplitude.push_back(s.FitParam[k]);
        r.tau.push_back(s.FitTau[k]);
    }
    r.tEnd = 0.2 / s.DataFreqMin;
    return r;
}

std::string TimeResponseFileText(const TimeResponse& response)
{
    std::string text;
    const double step = response.tEnd / FileSteps;
    double t = 0.0;
    do {
        text += ExpText(12, t) + "  " + ExpText(12, response.valueAt(t)) + "\r\n";
        t += step;
    } while (t < response.tEnd);
    return text;
}

std::string TimeResponseFilePath()
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    return ((ec ? std::filesystem::path(".") : dir) / "ReconTim.dat").string();
}

void DrawTimeResponse(const TimeResponse& response, Canvas& canvas)
{
    const int width = canvas.width();
    const int height = canvas.height();
    canvas.fillRect({0, 0, width, height}, White);
    const int left = 10;
    const int w = width - 20;
    const int yBase = height - 10;
    const int h = height - 20;
    canvas.line({left, yBase - h}, {left, yBase}, Black);
    canvas.line({left, yBase}, {left + w, yBase}, Black);

    const ValueRange range = fileRange(response);
    // All values 0: there is no value scale to place the dots on.
    if (!(range.max > range.min)) return;
    const double sy = h / (range.max - range.min);
    const double sx = w / response.tEnd;
    if (range.min < 0 && range.max > 0) {
        const int y0 = yBase - rnd(-range.min * sy);
        canvas.line({left, y0}, {left + w, y0}, Black);
    }
    const double step = response.tEnd / DrawSteps;
    double t = 0.0;
    do {
        const double y = response.valueAt(t);
        canvas.setPixel({rnd(t * sx) + left, yBase - rnd((y - range.min) * sy)}, Black);
        t += step;
    } while (t <= response.tEnd);
}

TimeTransformResult Timetransform1Click(SharedState& s, Canvas& canvas, const std::string& path)
{
    if (!(s.DataFreqMin > 0.0) || !std::isfinite(0.2 / s.DataFreqMin))
        return {TimeTransformStatus::NoTimeRange, FitStatus::Fitted};
    const FitStatus fit = KKTransformAdmittance(s, s.FitFirst, s.FitLast, s.NumTau, false, false);
    if (fit != FitStatus::Fitted) return {TimeTransformStatus::FitFailed, fit};
    const TimeResponse response = TimeResponseOf(s);
    if (!ReplaceFileContents(path, TimeResponseFileText(response)))
        return {TimeTransformStatus::FileNotWritten, FitStatus::Fitted};
    DrawTimeResponse(response, canvas);
    return {};
}

TimeTransformResult RunTimeTransform(SharedState& s, const std::string& path, TimeResponse& out)
{
    // The transform's own fit must not take the place of the K-K test's model, chi-square and
    // parameters, which the main window goes on showing and Save writes: they are put back once
    // the response has been taken from the fit.
    const auto kept = std::make_unique<SharedState>();
    kept->FitRe = s.FitRe;
    kept->FitIm = s.FitIm;
    kept->FitParam = s.FitParam;
    kept->FitTau = s.FitTau;
    kept->FitParamCount = s.FitParamCount;
    kept->ChiSq = s.ChiSq;
    // The command itself, drawing on a canvas that keeps nothing; the picture is drawn by the caller.
    HeadlessCanvas none(1, 1);
    const TimeTransformResult result = Timetransform1Click(s, none, path);
    if (result.status == TimeTransformStatus::Done) out = TimeResponseOf(s);
    s.FitRe = kept->FitRe;
    s.FitIm = kept->FitIm;
    s.FitParam = kept->FitParam;
    s.FitTau = kept->FitTau;
    s.FitParamCount = kept->FitParamCount;
    s.ChiSq = kept->ChiSq;
    return result;
}

std::string TimeTransformFailureText(const TimeTransformResult& result)
{
    switch (result.status) {
    case TimeTransformStatus::Done: return {};
    case TimeTransformStatus::FileNotWritten: return std::string(msg::TimeResponseNotSaved);
    case TimeTransformStatus::NoTimeRange: return std::string(msg::TimeTransformNoTimeRange);
    case TimeTransformStatus::FitFailed: break;
    }
    // The fit's message names the K-K test on its second line; the reason alone is kept.
    std::string reason(FitStatusText(result.fit));
    if (const auto cut = reason.find(",\r"); cut != std::string::npos) reason.resize(cut);
    return reason + ",\r" + std::string(msg::TimeTransformNotDone);
}

}  // namespace norvane
