// Choosing, excluding and deleting single data points: the plot's pop-up commands and their
// batch counterpart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Platform.h"
#include "core/SharedState.h"

namespace norvane {

class TransformSettingsForm;

/// How far from a drawn point (in pixels) a click still means that point.
inline constexpr int PickRadius = 6;

/// The data point the last drawing of the main area placed nearest to the pixel (x, y), when one
/// lies within `radius` pixels; of points at the same distance the one drawn last (on top) wins.
[[nodiscard]] std::optional<std::uint16_t> PickPoint(const SharedState& s, int x, int y, int radius = PickRadius);

/// The point of 1..NumPoints whose frequency is nearest to f on the logarithmic scale; 0 without
/// points or for an f that is not a positive number.
[[nodiscard]] std::uint16_t NearestPointByFrequency(const SharedState& s, double f);

/// The test range starts (resp. ends) at point i, as typing its frequency into the "Freq.-min."
/// (resp. "Freq.-max.") field of the Transform Settings would set it, with the same warnings.
void SelectFirstPoint(SharedState& s, TransformSettingsForm& form, std::uint16_t i);
void SelectLastPoint(SharedState& s, TransformSettingsForm& form, std::uint16_t i);

/// Takes point i out of the fit, or, when it is out already, back in.
void ToggleExcluded(SharedState& s, std::uint16_t i);

/// The smallest data set a deletion leaves: the reader's minimum.
inline constexpr std::uint16_t MinPointsAfterDelete = 5;

/// Removes point i from the data set (every point array, its exclusion mark), keeping the test
/// range on the same points and fitting the number of time constants to it. The test results
/// then belong to other data, which DropStaleResult sees. Refused with a warning when only
/// MinPointsAfterDelete points are left. True when the point was removed.
bool DeleteDataPoint(SharedState& s, MessageBoxes& messages, TransformSettingsForm& form, std::uint16_t i);

/// The rows that list the excluded points, one per point with its number and frequency, after a
/// heading row; nothing when no point is excluded.
[[nodiscard]] std::vector<std::string> ExcludedPointRows(const SharedState& s);

/// The pop-up menu of the drawing area: a right click picks the point under the mouse (or the
/// keyboard moves the pick from point to point), and the four point items act on the picked
/// point. After each command the view is drawn again from the data.
class PlotPopup {
public:
    PlotPopup(SharedState& state, Platform& platform, TransformSettingsForm& form);

    /// A right click at (x, y): picks the nearest drawn point and enables the four point items
    /// only when there is one.
    void PopupAt(int x, int y);
    /// The picked point, while it is one of 1..NumPoints.
    [[nodiscard]] std::optional<std::uint16_t> picked() const;
    /// Moves the pick by `step` points in the order of frequency, staying within 1..NumPoints;
    /// with no point picked, a step up picks the first point and a step down the last. The four
    /// point items are enabled when a point is picked.
    void MovePick(int step);
    /// No point picked (a new data set); the four point items disabled.
    void ClearPick();

    void Select1Click();
    void SelectLast1Click();
    void DeselectPoint1Click();
    void DeletePoint1Click();

private:
    void redraw();
    void enableItems();

    SharedState& m_state;
    Platform& m_platform;
    TransformSettingsForm& m_form;
    std::optional<std::uint16_t> m_picked;
};

}  // namespace norvane
