// The Data Info window as a model of its list, without any widgets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/SharedState.h"
#include "util/TextForms.h"

namespace norvane {

/// Texts and sizes of the Data Info window, for the window that shows the model.
namespace datainfo {
inline constexpr std::string_view Caption = "Data Info";
inline constexpr int WindowWidth = 376;
inline constexpr int WindowHeight = 235;
/// The list box's size in a window of the size above; it grows and shrinks with the window.
inline constexpr int ListWidth = 353;
inline constexpr int ListHeight = 193;
inline constexpr int RowHeight = 13;
/// Number of rows of the data file's lines; a test's summary adds its rows after them.
inline constexpr int RowCount = 5;
}  // namespace datainfo

/// The model of the "Data Info" window `Form4`: one list box with the descriptive lines of the
/// last data file. The main window's "data info" button shows the window modally; each time it
/// becomes the active window it calls `FormActivate()` and then shows `rows()`.
/// "Spectrum: 50 points, 10 mHz to 100 kHz" and "Test range: points 3 to 48, 20 mHz to 50 kHz"
/// for the data set of a successful read; nothing without one.
[[nodiscard]] std::vector<std::string> SpectrumRows(const SharedState& s);

/// What Data Info says under the lines of a generic file that are not its whole header: that the
/// lines are cut at GenericInfoWidth characters (when one of them reaches it) and how many of the
/// header lines are shown (when the layout has more than five). Nothing for other formats.
[[nodiscard]] std::vector<std::string> GenericHeaderNotes(const SharedState& s);

class DataInfoForm {
public:
    explicit DataInfoForm(const SharedState& state);

    /// Empties the list and adds FileInfo[1] to FileInfo[5], empty lines included (five empty
    /// rows without a data set read: a refused file's lines are not shown); FileInfo[0]
    /// (the signature) is not shown. Lines in an 8-bit Windows code page become UTF-8. With a data
    /// set read, its points and frequency range and those of the test range follow
    /// (GenericHeaderNotes, SpectrumRows); then the points excluded from the fit, under a heading row; after a KK test
    /// on the data set, the rows of its summary come last (test, count, mu, noise estimate,
    /// verdict and its criteria).
    void FormActivate();
    /// The list's rows since the last activation; empty before the first.
    const std::vector<std::string>& rows() const { return m_rows; }
    /// The line below the list: "Format: gamry", with ", spectrum 2 of 3" for a file of several
    /// spectra; empty before any read and after a refused one.
    [[nodiscard]] std::string formatText() const;
    /// The spectra of the last file and the one shown (both 0 before any read).
    [[nodiscard]] int spectrumCount() const { return m_state.SpectrumCount; }
    [[nodiscard]] int spectrum() const { return m_state.SpectrumIndex; }

private:
    const SharedState& m_state;
    std::vector<std::string> m_rows;
};

}  // namespace norvane
