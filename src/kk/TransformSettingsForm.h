// The Transform Settings dialog as a model of its controls and handlers, without any widgets.
// One instance lives for the whole run; the data-file reader calls CheckDataSize after each read,
// also while the dialog is hidden.
#pragma once

#include <string>
#include <string_view>

#include "core/SharedState.h"

namespace norvane {

class MessageBoxes;

class TransformSettingsForm {
public:
    TransformSettingsForm(SharedState& state, MessageBoxes& messages);

    /// Fits NumTau (and perhaps TauPerDecade) to the selection FitFirst..FitLast and updates the
    /// "Selected data sets" field and the "#-Tau values" spin field (maximum, then value).
    void CheckDataSize();

    // The helper that owns this class adds the controls' model and the remaining handlers here.

private:
    SharedState& m_state;
    MessageBoxes& m_messages;
};

}  // namespace norvane
