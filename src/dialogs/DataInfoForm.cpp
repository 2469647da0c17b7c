// The Data Info window's list: the descriptive lines of the last data file.
#include "dialogs/DataInfoForm.h"

#include <utility>

#include "kk/PointCommands.h"

namespace norvane {

DataInfoForm::DataInfoForm(const SharedState& state) : m_state(state) {}

void DataInfoForm::FormActivate()
{
    m_rows.clear();
    for (std::size_t i = 1; i < m_state.FileInfo.size(); ++i)
        m_rows.push_back(m_state.FileInfo[i]);
    // The points the user took out of the fit follow the file's lines.
    for (std::string& row : ExcludedPointRows(m_state))
        m_rows.push_back(std::move(row));
}

}  // namespace norvane
