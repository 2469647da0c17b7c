// The Data Info window's list: the descriptive lines of the last data file.
#include "dialogs/DataInfoForm.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include "core/Messages.h"
#include "dialogs/PointCommands.h"
#include "statistics/SummaryText.h"
#include "util/TextEncoding.h"

namespace norvane {

std::vector<std::string> SpectrumRows(const SharedState& s)
{
    // Points are counted from 1; this check keeps the first and last index used below within the
    // data.
    if (!s.DataSetIntact || s.NumPoints < 1 || s.NumPoints > MaxPoints) return {};
    std::vector<std::string> rows;
    rows.push_back("Spectrum: " + std::to_string(s.NumPoints) + " points, " + FrequencyText(s.FreqData[1]) + " to " +
                   FrequencyText(s.FreqData[s.NumPoints]));
    // The fit range is checked before it serves as an index; an unusable one drops only this row.
    if (s.FitFirst >= 1 && s.FitFirst <= s.FitLast && s.FitLast <= s.NumPoints)
        rows.push_back("Test range: points " + std::to_string(s.FitFirst) + " to " + std::to_string(s.FitLast) + ", " +
                       FrequencyText(s.FreqData[s.FitFirst]) + " to " + FrequencyText(s.FreqData[s.FitLast]));
    return rows;
}

std::vector<std::string> GenericHeaderNotes(const SharedState& s)
{
    std::vector<std::string> notes;
    if (s.DataFormatName != "generic") return notes;
    for (std::size_t i = 1; i <= 5; ++i) {
        if (CharacterStarts(s.FileInfo[i]).size() >= GenericInfoWidth) {
            notes.push_back(msg::InfoLinesCut(GenericInfoWidth));
            break;
        }
    }
    const int header = s.SystemSettings.HeaderLines;
    if (header > 5) notes.push_back(msg::HeaderLinesShown(5, header));
    return notes;
}

// Only a reference is kept, so the state must outlive the form.
DataInfoForm::DataInfoForm(const SharedState& state) : m_state(state)
{}

void DataInfoForm::FormActivate()
{
    m_rows.clear();
    // The lines of a refused file describe no data set: a reader may have taken them from a
    // file that is no data file at all (the first bytes of a picture).
    for (std::size_t i = 1; i < m_state.FileInfo.size(); ++i)
        m_rows.push_back(m_state.DataSetIntact ? LineToUtf8(m_state.FileInfo[i]) : std::string());
    if (!m_state.DataSetIntact) return;
    for (std::string& row : GenericHeaderNotes(m_state)) m_rows.push_back(std::move(row));
    for (std::string& row : SpectrumRows(m_state)) m_rows.push_back(std::move(row));
    // The points the user took out of the fit follow the file's lines.
    for (std::string& row : ExcludedPointRows(m_state)) m_rows.push_back(std::move(row));
    // After a test on this data set, what it found.
    for (std::string& row : SummaryRows(m_state.KKSummary)) m_rows.push_back(std::move(row));
}

std::string DataInfoForm::formatText() const
{
    if (m_state.DataFormatName.empty() || !m_state.DataSetIntact) return {};
    std::string text = "Format: " + m_state.DataFormatName;
    if (m_state.SpectrumCount > 1)
        text += ", spectrum " + std::to_string(m_state.SpectrumIndex) + " of " + std::to_string(m_state.SpectrumCount);
    return text;
}

}  // namespace norvane
