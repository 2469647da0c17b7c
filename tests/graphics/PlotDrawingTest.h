// Shared helpers of the plot drawing tests: a state with points and a view of recorded lines.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "RecordingCanvas.h"
#include "core/SharedState.h"

namespace norvane::testing {

using Op = RecordingCanvas::Op;
using Kind = RecordingCanvas::Kind;

/// A state whose plot arrays hold the given points, with PlotShown and the given ranges.
inline std::unique_ptr<SharedState> PlotState(const std::vector<std::pair<double, double>>& points, double xMin,
                                              double xMax, double yMin, double yMax, double tickStep, int tickDivisions)
{
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        s->PlotDataX[i + 1] = points[i].first;
        s->PlotDataY[i + 1] = points[i].second;
    }
    s->PlotXMin = xMin;
    s->PlotXMax = xMax;
    s->PlotYMin = yMin;
    s->PlotYMax = yMax;
    s->TickStep = tickStep;
    s->TickDivisions = tickDivisions;
    s->PlotShown = true;
    return s;
}

/// The recorded lines that satisfy pred, in drawing order.
template <typename Pred>
std::vector<Op> LinesWhere(const RecordingCanvas& c, Pred pred)
{
    std::vector<Op> lines = c.of(Kind::Line);
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const Op& op) { return !pred(op); }), lines.end());
    return lines;
}

inline std::vector<std::string> Texts(const RecordingCanvas& c, Kind kind = Kind::Text)
{
    std::vector<std::string> texts;
    for (const Op& op : c.of(kind)) texts.push_back(op.text);
    return texts;
}

/// The texts written upwards: the vertical axes' titles.
inline std::vector<std::string> VerticalTexts(const RecordingCanvas& c)
{
    return Texts(c, Kind::VerticalText);
}

/// The circles of the plot itself, without the legend's symbols: those on the middle row of a
/// legend's name.
inline std::vector<Op> PlotCircles(const RecordingCanvas& c, int lineHeight = 13)
{
    const std::vector<std::string> names = {"measured", "K-K model", "excluded", "Z′ residual", "Z″ residual"};
    std::vector<int> legendRows;
    for (const Op& t : c.of(Kind::Text))
        if (std::find(names.begin(), names.end(), t.text) != names.end())
            legendRows.push_back(t.from.y + lineHeight / 2);
    std::vector<Op> circles = c.of(Kind::Ellipse);
    circles.erase(std::remove_if(circles.begin(), circles.end(),
                                 [&](const Op& op) {
                                     const int middle = (op.rect.top + op.rect.bottom) / 2;
                                     return std::find(legendRows.begin(), legendRows.end(), middle) != legendRows.end();
                                 }),
                  circles.end());
    return circles;
}

}  // namespace norvane::testing
