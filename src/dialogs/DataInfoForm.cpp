// The Data Info window's list: the descriptive lines of the last data file.
#include "dialogs/DataInfoForm.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include "dialogs/PointCommands.h"
#include "statistics/SummaryText.h"
#include "util/TextEncoding.h"

namespace norvane {

std::vector<std::string> SpectrumRows(const SharedState& s)
{
    if (!s.DataSetIntact || s.NumPoints < 1 || s.NumPoints > MaxPoints) return {};
    std::vector<std::string> rows;
    rows.push_back("Spectrum: " + std::to_string(s.NumPoints) + " points, " + FrequencyText(s.FreqData[1]) + " to " +
                   FrequencyText(s.FreqData[s.NumPoints]));
    if (s.FitFirst >= 1 && s.FitFirst <= s.FitLast && s.FitLast <= s.NumPoints)
        rows.push_back("Test range: points " + std::to_string(s.FitFirst) + " to " + std::to_string(s.FitLast) + ", " +
                       FrequencyText(s.FreqData[s.FitFirst]) + " to " + FrequencyText(s.FreqData[s.FitLast]));
    return rows;
}

DataInfoForm::DataInfoForm(const SharedState& state) : m_state(state)
{}

void DataInfoForm::FormActivate()
{
    m_rows.clear();
    for (std::size_t i = 1; i < m_state.FileInfo.size(); ++i) m_rows.push_back(LineToUtf8(m_state.FileInfo[i]));
    for (std::string& row : SpectrumRows(m_state)) m_rows.push_back(std::move(row));
    // The points the user took out of the fit follow the file's lines.
    for (std::string& row : ExcludedPointRows(m_state)) m_rows.push_back(std::move(row));
    // After a test on this data set, what it found.
    for (std::string& row : SummaryRows(m_state.KKSummary)) m_rows.push_back(std::move(row));
}

std::string DataInfoForm::formatText() const
{
    if (m_state.DataFormatName.empty()) return {};
    std::string text = "Format: " + m_state.DataFormatName;
    if (m_state.SpectrumCount > 1)
        text += ", spectrum " + std::to_string(m_state.SpectrumIndex) + " of " + std::to_string(m_state.SpectrumCount);
    return text;
}

}  // namespace norvane
