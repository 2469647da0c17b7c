// The time transform: the admittance fit turned into a reconstructed time response, its file and
// its picture.
#pragma once

#include <string>
#include <vector>

#include "core/SharedState.h"
#include "graphics/TimeResponseCurve.h"
#include "kk/KKFit.h"

namespace norvane {

class Canvas;

/// The response of the state's last admittance fit: G0 = FitParam[M + 1], A_k = FitParam[k],
/// tau_k = FitTau[k] for M = FitParamCount, and tEnd = 0.2 / DataFreqMin.
[[nodiscard]] TimeResponse TimeResponseOf(const SharedState& s);

/// The file's lines: the 200 (or 201) times 0, tEnd/200, ... below tEnd, each line
/// ExpText(12, t) + two blanks + ExpText(12, y) + CR LF.
[[nodiscard]] std::string TimeResponseFileText(const TimeResponse& response);

/// Where the file goes: "ReconTim.dat" in the system's temporary folder.
[[nodiscard]] std::string TimeResponseFilePath();

/// Draws the curve over the whole canvas: white background, the two axes, the zero line when
/// the values change sign, and about 1001 black dots. A curve whose values are all 0 gives no
/// value scale; then only the background and the axes are drawn.
void DrawTimeResponse(const TimeResponse& response, Canvas& canvas);

enum class TimeTransformStatus : std::uint8_t {
    Done,
    FitFailed,
    /// DataFreqMin is not a positive frequency, so there is no time scale.
    NoTimeRange,
    FileNotWritten,
};

struct TimeTransformResult {
    TimeTransformStatus status = TimeTransformStatus::Done;
    FitStatus fit = FitStatus::Fitted;  ///< why the fit failed, for FitFailed
};

/// The command: fits FitFirst..FitLast with NumTau branches of the admittance model without
/// capacitance and inductance (replacing FitRe/FitIm, ChiSq, FitParam, FitTau, FitParamCount;
/// KKDone and the status bar are not touched), writes the file at `path` and draws the curve.
/// A failed fit leaves everything as it was (and so does a missing time scale); a file that cannot be written is
/// reported and nothing is drawn.
[[nodiscard]] TimeTransformResult Timetransform1Click(SharedState& s, Canvas& canvas, const std::string& path);

/// The command's work without its picture: the fit and the file as Timetransform1Click does
/// them; on success `out` holds the response to draw. The K-K test's model, chi-square and
/// parameters in s are left as they were.
[[nodiscard]] TimeTransformResult RunTimeTransform(SharedState& s, const std::string& path, TimeResponse& out);

/// The warning for a result that is not Done: the reason of a failed fit (its first line) or
/// of the missing time scale, then "time transform not done"; "Time response not saved" for a
/// file that could not be written; empty for Done.
[[nodiscard]] std::string TimeTransformFailureText(const TimeTransformResult& result);

}  // namespace norvane
