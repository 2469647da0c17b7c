// The representation and graph-mode switches: plot arrays, ranges, check marks, status panels and
// the drawing of the complex-plane plot.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/CurrentResult.h"
#include "graphics/ComplexPlanePlot.h"
#include "graphics/MainPlotViews.h"
#include "graphics/PlotScaling.h"
#include "representations/Representations.h"
#include "util/NumericHelpers.h"

namespace norvane {

namespace {

constexpr UiItem RepresentationItems[] = {UiItem::ImpedanceZZ1, UiItem::AdmittanceYY1, UiItem::CapacitanceCC1,
                                          UiItem::DielectricEpsEps1, UiItem::ModulusMM1};
constexpr UiItem GraphModeItems[] = {UiItem::Complex1, UiItem::BodeRealImag1, UiItem::BodeModAlpha1,
                                     UiItem::Differences1};

struct PointSpan {
    std::size_t first;
    std::size_t last;
};

PointSpan dataSpan(const SharedState& s)
{
    return {1, std::min<std::size_t>(s.NumPoints, MaxPoints)};
}
PointSpan fitSpan(const SharedState& s)
{
    return {std::max<std::size_t>(s.FitFirst, 1), std::min<std::size_t>(s.FitLast, MaxPoints)};
}

// Impedance as plotted: (Z', -Z''), the upper half plane for capacitive behaviour.
void impedanceOf(const PointArray& re, const PointArray& im, PointSpan span, PointArray& x, PointArray& y)
{
    x = re;
    for (std::size_t i = span.first; i <= span.last; ++i) y[i] = -im[i];
}

void modulusOf(const SharedState& s, const PointArray& re, const PointArray& im, PointSpan span, PointArray& x,
               PointArray& y)
{
    const double g = s.SystemSettings.GeomCap;
    for (std::size_t i = span.first; i <= span.last; ++i) {
        const double f = s.FreqData[i];
        x[i] = -im[i] * f * g;
        y[i] = re[i] * f * g;
    }
}

// One representation of one pair of impedance arrays into one pair of plot arrays.
void convert(const SharedState& s, TRepresentation rep, const PointArray& re, const PointArray& im, PointSpan span,
             PointArray& x, PointArray& y)
{
    switch (rep) {
    case TRepresentation::repImpedance: impedanceOf(re, im, span, x, y); break;
    case TRepresentation::repAdmittance:
        InvertImmittance(re, im, span.first, span.last, false, 1.0, s.FreqData, x, y);
        break;
    case TRepresentation::repCapacitance:
        InvertImmittance(re, im, span.first, span.last, true, TwoPi, s.FreqData, x, y);
        break;
    case TRepresentation::repDielectric:
        InvertImmittance(re, im, span.first, span.last, true, s.SystemSettings.GeomCap, s.FreqData, x, y);
        break;
    case TRepresentation::repModulus: modulusOf(s, re, im, span, x, y); break;
    case TRepresentation::repNegImpedance: break;  // a file format only: the arrays stay as they are
    }
}

void toBodeRealImag(PointArray& x, PointArray& y, PointSpan span)
{
    for (std::size_t i = span.first; i <= span.last; ++i) {
        x[i] = Log10Abs(x[i]);
        y[i] = Log10Abs(y[i]);
    }
}

void toBodeModAlpha(PointArray& x, PointArray& y, PointSpan span)
{
    for (std::size_t i = span.first; i <= span.last; ++i) {
        const double a = x[i];
        const double b = y[i];
        y[i] = std::atan(b / a) * RadToDeg;
        x[i] = Log10Abs(a * a + b * b);
    }
}

void toDifferences(SharedState& s)
{
    const PointSpan span = fitSpan(s);
    for (std::size_t i = span.first; i <= span.last; ++i) {
        const double h = std::sqrt(s.PlotDataX[i] * s.PlotDataX[i] + s.PlotDataY[i] * s.PlotDataY[i]);
        s.PlotDataX[i] = (s.PlotDataX[i] - s.PlotFitX[i]) / h;
        s.PlotDataY[i] = (s.PlotDataY[i] - s.PlotFitY[i]) / h;
    }
}

void applyGraphMode(SharedState& s, Platform& p, TGraphMode mode)
{
    switch (mode) {
    case TGraphMode::gmComplex:
        ScaleComplexPlane(s.PlotXMin, s.PlotXMax, s.PlotYMin, s.PlotYMax, s.TickStep, s.TickDivisions, true);
        s.PlotShown = true;
        DrawComplexPlane(s, MainPlotTarget(p), s.TickDivisions, s.KKDone, s.PlotXMin, s.PlotXMax, s.PlotYMin,
                         s.PlotYMax, s.TickStep);
        break;
    case TGraphMode::gmBodeRealImag:
        toBodeRealImag(s.PlotDataX, s.PlotDataY, dataSpan(s));
        if (s.KKDone) toBodeRealImag(s.PlotFitX, s.PlotFitY, fitSpan(s));
        break;
    case TGraphMode::gmBodeModAlpha:
        toBodeModAlpha(s.PlotDataX, s.PlotDataY, dataSpan(s));
        if (s.KKDone) toBodeModAlpha(s.PlotFitX, s.PlotFitY, fitSpan(s));
        break;
    case TGraphMode::gmDifferences: toDifferences(s); break;
    }
    // The other views draw from the arrays just filled; the ranges stay those of the
    // untransformed values, as the complex plane would use them.
    if (mode != TGraphMode::gmComplex) {
        s.PlotShown = true;
        DrawGraphModeView(s, MainPlotTarget(p), mode);
    }
}

UiItem checkItemOf(TRepresentation rep)
{
    switch (rep) {
    case TRepresentation::repAdmittance: return UiItem::AdmittanceYY1;
    case TRepresentation::repCapacitance: return UiItem::CapacitanceCC1;
    case TRepresentation::repDielectric: return UiItem::DielectricEpsEps1;
    case TRepresentation::repModulus: return UiItem::ModulusMM1;
    default: return UiItem::ImpedanceZZ1;
    }
}

}  // namespace

void ShowRepresentation(SharedState& s, Platform& p, TRepresentation rep, TGraphMode mode)
{
    // Whatever changed the data or the test range, no model of other data is drawn.
    DropStaleResult(s, p.status);
    for (UiItem item : RepresentationItems) p.commands.setChecked(item, false);
    if (rep != TRepresentation::repNegImpedance) p.commands.setChecked(checkItemOf(rep), true);
    // Always from the stored impedance, never from the previous plot arrays.
    convert(s, rep, s.ZReData, s.ZImData, dataSpan(s), s.PlotDataX, s.PlotDataY);
    if (s.KKDone) convert(s, rep, s.FitRe, s.FitIm, fitSpan(s), s.PlotFitX, s.PlotFitY);
    PlotRanges(s, s.KKDone, s.FitFirst, s.FitLast);
    s.Representation = rep;
    p.status.setPanelText(1, RepresentationNames[static_cast<std::size_t>(rep)]);
    // The differences are the impedance's residuals whatever the representation, so its items
    // offer no choice while they are shown.
    for (UiItem item : RepresentationItems) p.commands.setEnabled(item, mode != TGraphMode::gmDifferences);
    applyGraphMode(s, p, mode);
}

void SetGraphMode(SharedState& s, Platform& p, TGraphMode mode)
{
    for (UiItem item : GraphModeItems) p.commands.setChecked(item, false);
    p.commands.setChecked(GraphModeItems[static_cast<std::size_t>(mode)], true);
    s.GraphMode = mode;
    p.status.setPanelText(0, GraphModeNames[static_cast<std::size_t>(mode)]);
    ShowRepresentation(s, p, s.Representation, mode);
}

}  // namespace norvane
