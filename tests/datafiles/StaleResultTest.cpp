// No answer of other data: after a test, every command that changes the data or the test range
// leaves neither the model, nor the chi-square with its verdict, nor the summary in view, and Save
// writes no result file; the commands that change neither keep all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "SyntheticSpectra.h"
#include "TestPlatform.h"
#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "datafiles/ResultFile.h"
#include "dialogs/DataInfoForm.h"
#include "dialogs/KKTestCommand.h"
#include "dialogs/OpenCommand.h"
#include "dialogs/PointCommands.h"
#include "dialogs/TransformSettingsForm.h"
#include "representations/Representations.h"
#include "statistics/StatusVerdict.h"

namespace norvane {
namespace {

using testing::TestPlatform;

/// A generic data file of the first-run layout: six header lines, the count, then f, Z', Z''.
std::string TwoArcFile()
{
    std::string text = "Two arcs\nline 2\nline 3\nline 4\nline 5\nline 6\n40\n";
    for (int i = 1; i <= 40; ++i) {
        const double f = 1e5 * std::pow(10.0, -(i - 1) * 7.0 / 39.0);
        const testing::Complex z = testing::CircuitImpedance(testing::Circuit::TwoArcs, f);
        char line[96];
        std::snprintf(line, sizeof line, "%.9e %.9e %.9e\n", f, z.real(), z.imag());
        text += line;
    }
    return text;
}

struct Desk {
    Desk() : form(*s, tp.messages), popup(*s, tp.platform, form)
    {
        s->SystemSettings = {
            "/data/", "/save/",  6, true, false, TRepresentation::repImpedance, TWeightMode::wfInternal,
            true,     DefGeomCap};
        s->TauPerDecade = DefTauPerDecade;
        s->AddCapacitance = s->AddInductance = true;
        s->MuCrit = DefMuCrit;
    }
    void open()
    {
        ASSERT_TRUE(
            OpenDataText(*s, tp.platform, form, "/data/two-arc.dat", TwoArcFile(), {.writeSettings = false}).ok);
    }
    /// The Transform Settings dialog opened, a Freq.-min. typed, then closed with OK or Cancel.
    void enterFreqMin(const char* text, bool ok)
    {
        form.TransformSettings1Click();
        form.FormActivate();
        form.setEdit2Text(text);
        form.Edit2Exit();
        if (ok)
            form.BitBtn3Click();
        else
            form.BitBtn2Click();
        form.FormClose();
    }

    std::unique_ptr<SharedState> s = std::make_unique<SharedState>();
    TestPlatform tp;
    TransformSettingsForm form;
    PlotPopup popup;
};

struct CommandCase {
    const char* name;
    /// The command changes the data or the test range: the result must go.
    bool changesData;
    std::function<void(Desk&)> command;
    /// Run before the test, for commands that need a state to undo.
    std::function<void(Desk&)> before = {};
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class StaleResultTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(StaleResultTest, NoResultOfOtherDataStaysInView)
{
    const CommandCase& c = GetParam();
    Desk d;
    d.open();
    if (c.before) c.before(d);
    DoKKtransform1Click(*d.s, d.tp.platform);
    ASSERT_TRUE(d.s->KKDone);
    ASSERT_NE(d.s->KKSummary.verdict, TVerdict::vdNone);

    c.command(d);
    // What the window runs after every command.
    ShowOnlyCurrentResult(*d.s, d.tp.platform);

    DataInfoForm info(*d.s);
    info.FormActivate();
    const bool verdictListed = std::any_of(info.rows().begin(), info.rows().end(),
                                           [](const std::string& row) { return row.rfind("Verdict: ", 0) == 0; });
    d.tp.messages.warnings.clear();
    d.tp.files.saveAnswers.push_back(std::nullopt);  // the dialog cancelled, should it be asked
    SaveItemClick(*d.s, d.tp.platform);
    if (c.changesData) {
        EXPECT_FALSE(d.s->KKDone);
        EXPECT_EQ(d.s->KKSummary.verdict, TVerdict::vdNone);
        EXPECT_EQ(d.tp.status.panels[3], "ChiSq=");
        EXPECT_EQ(d.tp.status.tones[3], PanelTone::plain);
        EXPECT_FALSE(verdictListed);
        EXPECT_EQ(d.tp.messages.warnings, std::vector<std::string>{std::string(msg::NoResultToSave)});
        EXPECT_TRUE(d.tp.files.saveRequests.empty());
    } else {
        EXPECT_TRUE(d.s->KKDone);
        EXPECT_TRUE(ResultIsCurrent(*d.s));
        EXPECT_EQ(d.tp.status.panels[3], ChiSqPanelText(d.s->ChiSq, d.s->KKSummary));
        EXPECT_EQ(d.tp.status.tones[3], VerdictTone(d.s->KKSummary));
        EXPECT_TRUE(verdictListed);
        // Save goes on to ask for the file's name.
        EXPECT_EQ(d.tp.files.saveRequests.size(), 1u);
    }
}

const CommandCase Commands[] = {
    {"DeletePoint", true,
     [](Desk& d) {
         d.popup.MovePick(1);
         d.popup.DeletePoint1Click();
     }},
    {"DeselectPoint", true,
     [](Desk& d) {
         d.popup.MovePick(4);
         d.popup.DeselectPoint1Click();
     }},
    {"SelectFirst", true,
     [](Desk& d) {
         d.popup.MovePick(3);
         d.popup.Select1Click();
     }},
    {"SelectLast", true,
     [](Desk& d) {
         d.popup.MovePick(-3);
         d.popup.SelectLast1Click();
     }},
    {"FreqMinTypedAndOk", true, [](Desk& d) { d.enterFreqMin("1", true); }},
    {"TransformDefault", true,
     [](Desk& d) {
         d.form.TransformSettings1Click();
         d.form.FormActivate();
         d.form.BitBtn1Click();
         d.form.BitBtn3Click();
         d.form.FormClose();
     },
     [](Desk& d) { d.enterFreqMin("1", true); }},
    {"FileReadAgain", true, [](Desk& d) { d.open(); }},
    // A change no command announces: the rule looks at the data themselves.
    {"RealPartsNegatedInPlace", true,
     [](Desk& d) {
         for (int i = 1; i <= d.s->NumPoints; ++i) d.s->ZReData[i] = -d.s->ZReData[i];
     }},
    {"PointExcludedAndTakenBack", true,
     [](Desk& d) {
         d.popup.MovePick(5);
         d.popup.DeselectPoint1Click();
         d.popup.DeselectPoint1Click();
     }},
    {"RepresentationSwitched", false,
     [](Desk& d) { ShowRepresentation(*d.s, d.tp.platform, TRepresentation::repAdmittance, d.s->GraphMode); }},
    {"GraphModeSwitched", false, [](Desk& d) { SetGraphMode(*d.s, d.tp.platform, TGraphMode::gmBodeModAlpha); }},
    {"FreqMinTypedAndCancelled", false, [](Desk& d) { d.enterFreqMin("1", false); }},
    {"PointPickedOnly", false, [](Desk& d) { d.popup.MovePick(7); }},
    {"TestRunAgain", false, [](Desk& d) { DoKKtransform1Click(*d.s, d.tp.platform); }},
};

INSTANTIATE_TEST_SUITE_P(Commands, StaleResultTest, ::testing::ValuesIn(Commands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
