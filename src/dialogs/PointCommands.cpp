// Choosing, excluding and deleting single data points.
#include "dialogs/PointCommands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/Messages.h"
#include "dialogs/TransformSettingsForm.h"
#include "kk/TestRange.h"
#include "representations/Representations.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

// The shortest text that reads back as exactly f, so that the field selects the point itself.
std::string exactText(double f)
{
    // The shortest form of a double takes at most 24 characters (sign, 17 digits, point, exponent
    // such as e-308), so 32 suffice and the error code needs no check.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), f).ptr;
    return std::string(buffer.data(), end);
}

// Points are numbered from 1, so the 0 that NearestPointByFrequency returns for "no point" is
// refused here. The MaxPoints bound keeps the index within the arrays whatever NumPoints says.
bool validPoint(const SharedState& s, std::uint16_t i)
{
    return i >= 1 && i <= s.NumPoints && i <= MaxPoints;
}

// With i = 2 and n = 4, a[2] takes a[3] and a[3] takes a[4]; a[4] keeps its old value, which then
// lies beyond the new count.
void removeAt(PointArray& a, std::uint16_t i, std::uint16_t n)
{
    for (std::uint16_t k = i; k < n; ++k) a[k] = a[k + 1];
}

}  // namespace

std::optional<std::uint16_t> PickPoint(const SharedState& s, int x, int y, int radius)
{
    std::optional<std::uint16_t> best;
    // Starting from the squared radius lets one comparison serve as limit and search: for 6 pixels
    // the limit is 36, so an offset of (4, 4), 32, is in reach and (5, 4), 41, is not.
    long long bestSq = static_cast<long long>(radius) * radius;
    for (const TDrawnPoint& p : s.DrawnPoints) {
        const long long dx = p.X - x;
        const long long dy = p.Y - y;
        const long long sq = dx * dx + dy * dy;
        // At equal distance the point drawn later wins: it lies on top.
        if (sq <= bestSq) {
            best = p.Index;
            bestSq = sq;
        }
    }
    return best;
}

std::uint16_t NearestPointByFrequency(const SharedState& s, double f)
{
    return NearestPoint(s.FreqData, std::min<int>(s.NumPoints, MaxPoints), f);
}

// A point at or above FreqMax is refused by Edit2Exit, and the range stays as it was.
void SelectFirstPoint(SharedState& s, TransformSettingsForm& form, std::uint16_t i)
{
    if (!validPoint(s, i)) return;
    form.setEdit2Text(exactText(s.FreqData[i]));
    form.Edit2Exit();
}

void SelectLastPoint(SharedState& s, TransformSettingsForm& form, std::uint16_t i)
{
    if (!validPoint(s, i)) return;
    form.setEdit3Text(exactText(s.FreqData[i]));
    form.Edit3Exit();
}

void ToggleExcluded(SharedState& s, std::uint16_t i)
{
    if (validPoint(s, i)) s.Excluded[i] = s.Excluded[i] != 0 ? 0 : 1;
}

bool DeleteDataPoint(SharedState& s, MessageBoxes& messages, TransformSettingsForm& form, std::uint16_t i)
{
    if (!validPoint(s, i)) return false;
    if (s.NumPoints <= MinPointsAfterDelete) {
        messages.warn(msg::TooFewPointsToDelete);
        return false;
    }
    const std::uint16_t n = s.NumPoints;
    // These arrays run in parallel, one element per point; one left unshifted would pair values of
    // different points.
    for (PointArray* a : {&s.FreqData, &s.ZReData, &s.ZImData, &s.WeightRe, &s.WeightIm, &s.FitRe, &s.FitIm,
                          &s.PlotDataX, &s.PlotDataY, &s.PlotFitX, &s.PlotFitY})
        removeAt(*a, i, n);
    for (std::uint16_t k = i; k < n; ++k) s.Excluded[k] = s.Excluded[k + 1];
    s.Excluded[n] = 0;
    s.NumPoints = static_cast<std::uint16_t>(n - 1);
    // The range keeps its end points; a deleted end point hands over to its neighbour inside.
    if (i < s.FitFirst) --s.FitFirst;
    // In a range 3..8, deleting point 3 or point 8 gives 3..7, and deleting point 2 gives 2..7. A
    // range of one point is not shortened, so it passes to the point that moves into its place.
    if (i <= s.FitLast && s.FitLast > s.FitFirst) --s.FitLast;
    // Needed when the range was the last point alone: with 10 points and range 10..10, deleting
    // point 10 brings both ends to 9.
    if (s.FitLast > s.NumPoints) s.FitLast = s.NumPoints;
    if (s.FitFirst > s.FitLast) s.FitFirst = s.FitLast;
    s.DataFreqMin = s.FreqData[1];
    s.DataFreqMax = s.FreqData[s.NumPoints];
    // The limits move onto the end points themselves, so a limit typed between two points is not
    // kept.
    s.FreqMin = s.FreqData[s.FitFirst];
    s.FreqMax = s.FreqData[s.FitLast];
    // The drawn points carry the old numbering; until the next drawing PickPoint would return
    // wrong indices from them.
    s.DrawnPoints.clear();
    form.CheckDataSize();
    return true;
}

std::vector<std::string> ExcludedPointRows(const SharedState& s)
{
    std::vector<std::string> rows;
    for (std::uint16_t i = 1; i <= s.NumPoints && i <= MaxPoints; ++i) {
        if (s.Excluded[i] == 0) continue;
        if (rows.empty()) rows.emplace_back(msg::ExcludedPointsHeading);
        rows.push_back(IntText(i, 5) + "  " + ExpText(12, s.FreqData[i]) + " Hz");
    }
    return rows;
}

PlotPopup::PlotPopup(SharedState& state, Platform& platform, TransformSettingsForm& form)
    : m_state(state), m_platform(platform), m_form(form)
{}

void PlotPopup::PopupAt(int x, int y)
{
    m_picked = PickPoint(m_state, x, y);
    enableItems();
}

// The number of points can shrink after the pick was made, so the stored index is checked again at
// each use.
std::optional<std::uint16_t> PlotPopup::picked() const
{
    if (m_picked && validPoint(m_state, *m_picked)) return m_picked;
    return std::nullopt;
}

void PlotPopup::MovePick(int step)
{
    const int n = std::min<int>(m_state.NumPoints, MaxPoints);
    if (n < 1) {
        ClearPick();
        return;
    }
    const std::optional<std::uint16_t> current = picked();
    // Without a pick the start lies just outside the data: with 50 points, a step of +1 goes from
    // 0 to 1 and a step of -1 from 51 to 50.
    const int from = current ? *current : (step > 0 ? 0 : n + 1);
    m_picked = static_cast<std::uint16_t>(std::clamp(from + step, 1, n));
    enableItems();
}

void PlotPopup::ClearPick()
{
    m_picked.reset();
    enableItems();
}

void PlotPopup::enableItems()
{
    const bool any = picked().has_value();
    for (UiItem item : {UiItem::Select1, UiItem::SelectLast1, UiItem::DeselectPoint1, UiItem::DeletePoint1})
        m_platform.commands.setEnabled(item, any);
}

// A new test range, an excluded point or a deleted one make the last test's result belong to
// other data: the redraw drops it (DropStaleResult), with the chi-square and the summary.
void PlotPopup::Select1Click()
{
    if (!picked()) return;
    SelectFirstPoint(m_state, m_form, *m_picked);
    redraw();
}

void PlotPopup::SelectLast1Click()
{
    if (!picked()) return;
    SelectLastPoint(m_state, m_form, *m_picked);
    redraw();
}

void PlotPopup::DeselectPoint1Click()
{
    if (!picked()) return;
    ToggleExcluded(m_state, *m_picked);
    redraw();
}

void PlotPopup::DeletePoint1Click()
{
    if (!picked()) return;
    // After a deletion the same number would mean the next point, so the pick is dropped; after a
    // refusal it stays.
    if (DeleteDataPoint(m_state, m_platform.messages, m_form, *m_picked)) m_picked.reset();
    redraw();
}

void PlotPopup::redraw()
{
    ShowRepresentation(m_state, m_platform, m_state.Representation, m_state.GraphMode);
}

}  // namespace norvane
