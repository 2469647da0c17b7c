// The "Do K-K transform" command.
#include "dialogs/KKTestCommand.h"

#include <string>

#include "core/CurrentResult.h"
#include "kk/KKFit.h"
#include "representations/Representations.h"
#include "statistics/FitFailureText.h"
#include "statistics/KKTestRun.h"
#include "statistics/StatusVerdict.h"

namespace norvane {

void DoKKtransform1Click(SharedState& s, Platform& p)
{
    const KKTestRequest request = RequestFromSettings(s);
    const FitStatus status = RunKKTest(s, request);
    // Both singular statuses go to the Abort box, and the text names the range from the request
    // that was run. Returning here skips the panel, the KKDone flag and the redraw below.
    if (status == FitStatus::SingularPause1 || status == FitStatus::SingularPause2) {
        p.messages.abortWarn(FitFailureText(s, request.spec.first, request.spec.last, status));
        return;
    }
    if (status != FitStatus::Fitted) {
        p.messages.warn(FitStatusText(status));
        return;
    }
    // Text and tone are both taken from the same KKSummary, so they have to be set together and
    // only after the fit has succeeded.
    p.status.setPanelText(3, ChiSqPanelText(s.ChiSq, s.KKSummary));
    p.status.setPanelTone(3, VerdictTone(s.KKSummary));
    p.windows.showDifferenceGraph();
    s.KKDone = true;
    SetGraphMode(s, p, s.GraphMode);
    ShowRepresentation(s, p, s.Representation, s.GraphMode);
}

bool ShowOnlyCurrentResult(SharedState& s, Platform& p)
{
    if (!DropStaleResult(s, p.status)) return false;
    // The model is taken off the plot; the view is drawn again from the data alone.
    if (s.PlotShown && s.DataSetIntact) ShowRepresentation(s, p, s.Representation, s.GraphMode);
    // Reports the drop, not the redraw: this is also true when no plot is shown or the data set is
    // not intact.
    return true;
}

}  // namespace norvane
