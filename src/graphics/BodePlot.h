// The two Bode plots of the main window: the two series of the plot arrays against log frequency.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/SharedState.h"
#include "graphics/PlotTarget.h"

namespace norvane {

/// One scaled axis of the Bode plot.
struct BodeAxis {
    double min = 0.0;
    double max = 0.0;
    double tickStep = 0.0;
    int tickDivisions = 0;
};

/// The layout of one Bode drawing: the axes and the plot rectangle in pixels (left, top, right,
/// bottom; the frequency axis lies on `bottom`).
struct BodeFrame {
    BodeAxis x;
    BodeAxis left;
    BodeAxis right;  ///< the second series' axis; equal to `left` when both share one
    bool twoAxes = false;
    int plotLeft = 0;
    int plotTop = 0;
    int plotRight = 0;
    int plotBottom = 0;
};

/// The names of the two series and the titles of the vertical axes of a Bode mode in a
/// representation: for the impedance in Real/Imag "|Z′|", "|Z″|" and one title "|Z′|, |Z″| / Ω"
/// on a logarithmic axis; in Mod/Alpha "|Z|²" on "|Z|² / Ω²" and "−φ" on "−φ / °", the phase of
/// the two parts as the complex plane draws them (so of Y′ and Y″ in the admittance: "φ / °").
struct BodeLabels {
    std::string seriesA;
    std::string seriesB;
    std::string axisA;
    std::string axisB;  ///< empty when both series share the left axis
};
/// With `modulus`, Mod/Alpha names |Z| on "|Z| / Ω" instead of |Z|² (the view of BodeModulus).
[[nodiscard]] BodeLabels BodeLabelsOf(TRepresentation rep, TGraphMode mode, bool modulus = false);

/// Draws a Bode mode from the plot arrays as the representation switch left them (PlotDataX
/// and PlotDataY the two series, PlotFitX and PlotFitY the model on FitFirst..FitLast when
/// KKDone) against log10 of FreqData: white background, frequency axis below, the vertical
/// axis of the first series on the left and, in Mod/Alpha, that of the phase on the right, each
/// axis scaled on its own with round-number ticks. Data of the first series as black circles,
/// of the second as black dots; the model in red; excluded points grey. Values that are not
/// numbers are left out. With BodeModulus, Mod/Alpha's left axis shows |Z| (half the logarithm
/// of |Z|²); with ModelLine the model is a red line through its points. Returns the layout, or nothing when the area is
/// too small ("Plot area too small", as for the complex plane). Records the drawn data points in s.DrawnPoints.
std::optional<BodeFrame> DrawBodePlot(SharedState& s, const PlotTarget& target, TGraphMode mode);

/// Calls `tick` for every tick of an axis drawn over `pixels` pixels, from its first minor tick
/// up to its upper limit, with the value (a rounding rest at zero written as 0) and whether the
/// tick is a major one.
void WalkAxisTicks(const BodeAxis& axis, int pixels, const std::function<void(double, bool)>& tick);

/// The text of a tick label of an axis with the given step: as many decimals as the step needs.
[[nodiscard]] std::string BodeTickLabel(double value, double tickStep);

}  // namespace norvane
