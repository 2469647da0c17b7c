// The "Do K-K transform" command.
#include "dialogs/KKTestCommand.h"

#include <string>

#include "kk/KKFit.h"
#include "statistics/KKTestRun.h"
#include "representations/Representations.h"
#include "util/TextForms.h"

namespace norvane {

void DoKKtransform1Click(SharedState& s, Platform& p)
{
    const FitStatus status = RunKKTest(s, RequestFromSettings(s));
    if (status == FitStatus::SingularPause1 || status == FitStatus::SingularPause2) {
        p.messages.abortWarn(FitStatusText(status));
        return;
    }
    if (status != FitStatus::Fitted) {
        p.messages.warn(FitStatusText(status));
        return;
    }
    p.status.setPanelText(3, "ChiSq=" + ExpText(8, s.ChiSq));
    p.windows.showDifferenceGraph();
    s.KKDone = true;
    SetGraphMode(s, p, s.GraphMode);
    ShowRepresentation(s, p, s.Representation, s.GraphMode);
}

}  // namespace norvane
