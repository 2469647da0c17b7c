// The Transform Settings dialog as a model of its controls and handlers, without any widgets.
// One instance lives for the whole run; the data-file reader calls CheckDataSize after each read,
// also while the dialog is hidden.
#pragma once

#include <string>
#include <string_view>

#include "core/SharedState.h"
#include "kk/TauCount.h"

namespace norvane {

class MessageBoxes;

/// The model of the "Transform Settings" dialog. Every control's state is held here; the widget
/// layer shows these states and forwards the user's actions to the setters and handlers below.
///
/// How a window drives it:
/// - the main window's command calls `TransformSettings1Click()`, then shows the dialog modally;
/// - each time the dialog becomes the active window (also after a message box over it closes) the
///   window calls `FormActivate()`;
/// - user input goes to the `set...` functions (a click on a radio item or a check box, typing in
///   an edit field or the spin field) and to the handlers (`Edit1Exit` when a field loses the
///   focus, the buttons' `...Click`);
/// - after `BitBtn3Click` (OK) or `BitBtn2Click` (Cancel) the window closes itself, and any closing
///   (also by the close box) calls `FormClose()`.
/// After every call the window refreshes all controls from the getters: handlers may change any of
/// them, and may show warnings through the MessageBoxes given to the constructor.
class TransformSettingsForm {
public:
    TransformSettingsForm(SharedState& state, MessageBoxes& messages);

    /// Fits NumTau (and perhaps TauPerDecade) to the selection FitFirst..FitLast and updates the
    /// "Selected data sets" field and the "#-Tau values" spin field (maximum, then value). The count
    /// always starts from the density the user chose; a density lowered to fit a small selection
    /// (or rounded to the count shown) is in force for that selection only. An empty
    /// selection (FitFirst = 0 or FitFirst > FitLast) counts as 0 points, and a selection too small
    /// for one time constant gives a maximum and a NumTau of 0; nothing wraps around, and ends
    /// too far apart for their ratio to be a double give the maximum. When the
    /// number shown in the spin field changes, SpinEdit1Change runs once.
    void CheckDataSize();

    // ----- Control states (what the widgets show) -----

    /// "Transform Mode": item index 0..2, a `TTransformMode` value.
    int radioGroup1Index() const { return m_radioGroup1; }
    /// "K-K transform": item index 0..2, a `TKKTransformKind` value.
    int radioGroup2Index() const { return m_radioGroup2; }
    /// "add Capacitance", "add Inductance", and the two "Fixed" boxes.
    bool checkBox1() const { return m_checkBox1; }
    bool checkBox2() const { return m_checkBox2; }
    bool checkBox3() const { return m_checkBox3; }
    bool checkBox4() const { return m_checkBox4; }
    /// "Automatic", beside the time-constant fields: each test chooses the number of time
    /// constants itself.
    bool checkBox5() const { return m_checkBox5; }
    /// "Tau /decade", "Freq.-min.", "Freq.-max." and the read-only "Selected data sets".
    const std::string& edit1Text() const { return m_edit1; }
    const std::string& edit2Text() const { return m_edit2; }
    const std::string& edit3Text() const { return m_edit3; }
    const std::string& edit4Text() const { return m_edit4; }
    /// Why the count is lower than the density asks for, when the chosen test's equations limit
    /// it (CountLimitedNote); empty otherwise. Set by CheckDataSize.
    const std::string& countNote() const { return m_countNote; }
    /// "#-Tau values": the text shown, its value, and its bounds (the minimum is always 0).
    const std::string& spinEdit1Text() const { return m_spinText; }
    int spinEdit1Value() const { return m_spinValue; }
    int spinEdit1Min() const { return 0; }
    int spinEdit1Max() const { return m_spinMax; }
    /// Set by OK, cleared on activation and by Cancel.
    bool accepted() const { return m_accepted; }
    /// How many warnings the handlers have shown so far: a window can tell that leaving a field
    /// refused or corrected its entry.
    std::size_t warningsShown() const { return m_warningsShown; }

    // ----- User and program changes of the controls -----
    // A radio group or check box set to a different state runs its click handler, whether the
    // user or the program changed it; setting the state it already has does nothing.

    void setRadioGroup1Index(int index);
    void setRadioGroup2Index(int index);
    void setCheckBox1(bool checked);
    void setCheckBox2(bool checked);
    void setCheckBox3(bool checked);
    void setCheckBox4(bool checked);
    void setCheckBox5(bool checked);
    /// Typing in an edit field only changes its text; the field's Exit handler reads it.
    void setEdit1Text(std::string_view text) { m_edit1 = text; }
    void setEdit2Text(std::string_view text) { m_edit2 = text; }
    void setEdit3Text(std::string_view text) { m_edit3 = text; }
    /// Typing in the spin field: every change of its text runs SpinEdit1Change.
    void setSpinEdit1Text(std::string_view text);
    /// The spin field's arrows (or a widget that only holds integers): the value is kept within
    /// 0..maximum; SpinEdit1Change runs when the text shown changes.
    void setSpinEdit1Value(int value);

    // ----- Handlers -----

    /// Opening: fills the controls from the settings (radio groups and the first two check boxes
    /// through their setters, so a changed state runs its click handler). The caller then shows
    /// the dialog modally; nothing is run after it closes.
    void TransformSettings1Click();
    /// Clears the accepted flag, takes the snapshot that Cancel restores, sets the "Fixed" boxes
    /// from FreqMinFixed/FreqMaxFixed, then CheckDataSize.
    void FormActivate();
    /// Any closing. Without OK: restores TauPerDecade, FitFirst, FitLast, AddCapacitance,
    /// AddInductance, TransformMode, KKTransformKind and AutoNumTau from the snapshot, sets FreqMin/FreqMax
    /// to the frequencies of the restored end points, then runs CheckDataSize so that NumTau
    /// never exceeds what the restored selection allows.
    void FormClose();
    /// TransformMode (resp. KKTransformKind) = the group's index when it is 0..2; CheckDataSize.
    void RadioGroup1Click();
    void RadioGroup2Click();
    /// AddCapacitance (resp. AddInductance) = the box's state; CheckDataSize.
    void CheckBox1Click();
    void CheckBox2Click();
    /// FreqMinFixed = the box's state and FixedFreqMin = FreqMin (resp. the maximum).
    void CheckBox3Click();
    void CheckBox4Click();
    /// AutoNumTau = the box's state.
    void CheckBox5Click();
    /// "Tau /decade" left: the value read, limited to 4..9 with "Value out of bounds" when it lay
    /// outside; then CheckDataSize. A text that is not a number, or one out of bounds, is replaced
    /// by the value in force (the previous value, or the bound).
    void Edit1Exit();
    /// "Freq.-min." left: "Input Error" for a text that is not a number, "Frequency too high" for
    /// a value not below FreqMax; otherwise FreqMin (at least DataFreqMin) and FitFirst are set and
    /// CheckDataSize runs. The field then shows FreqMin in the twelve-character form.
    void Edit2Exit();
    /// "Freq.-max." left, the mirror of Edit2Exit ("Frequency too low"; at most DataFreqMax).
    void Edit3Exit();
    /// A valid integer in the spin field becomes NumTau, and TauPerDecade follows from it and the
    /// selected decades (Edit1 shows it). TauPerDecade is kept when NumTau is 0 or the selection
    /// spans no frequency ratio, where no density can be derived.
    void SpinEdit1Change();
    /// "Apply": does nothing.
    void Button1Click();
    /// "Default": default mode, kind, density, both terms, the whole data set, "Automatic" off;
    /// "Fixed" untouched.
    void BitBtn1Click();
    /// Cancel: clears the accepted flag (the window then closes).
    void BitBtn2Click();
    /// OK: applies the controls' mode, kind, terms and "Automatic", refusing "Dielectric" with
    /// "Sorry, not yet implemented!"; sets the accepted flag (the window then closes).
    void BitBtn3Click();

private:
    struct Snapshot {
        double TauPerDecade = 0.0;
        double ChosenTauPerDecade = 0.0;
        double DerivedTauPerDecade = 0.0;
        std::uint16_t FitFirst = 0;
        std::uint16_t FitLast = 0;
        bool AddCapacitance = false;
        bool AddInductance = false;
        TTransformMode TransformMode = TTransformMode::tmImpedance;
        TKKTransformKind KKTransformKind = TKKTransformKind::kkComplex;
        bool AutoNumTau = false;
    };

    /// Decades between the first and the last selected point; 0 for an empty selection.
    double selectedDecades() const;
    /// Number of selected points, 0 when the selection is empty.
    int selectedCount() const;
    void showSpin(int value, bool byUser);
    /// SpinEdit1Change; a count the user set makes its density the chosen one.
    void spinChanged(bool byUser);
    /// The density the user chose. A TauPerDecade other than the one this form last derived was
    /// set from outside (start-up, the batch checker, a test) and is the new choice.
    double chosenDensity();
    /// TauPerDecade set by the form itself for the current selection, not chosen by the user.
    void deriveDensity(double value);
    void warn(std::string_view text);
    /// A density the user entered: in force and chosen.
    void choose(double density);
    void showEdit1(double value);

    SharedState& m_state;
    MessageBoxes& m_messages;

    int m_radioGroup1 = 0;
    int m_radioGroup2 = 0;
    bool m_checkBox1 = false;
    bool m_checkBox2 = false;
    bool m_checkBox3 = false;
    bool m_checkBox4 = false;
    bool m_checkBox5 = false;
    std::string m_edit1;
    /// What the program last put into "Tau /decade": leaving the field unchanged is no entry.
    std::string m_edit1Shown;
    std::string m_edit2;
    std::string m_edit3;
    std::string m_edit4;
    std::string m_countNote;
    std::string m_spinText = "0";
    int m_spinValue = 0;
    int m_spinMax = 0;
    bool m_accepted = false;
    std::size_t m_warningsShown = 0;
    double m_chosenTauPerDecade = 0.0;
    double m_derivedTauPerDecade = 0.0;
    Snapshot m_snapshot;
};

}  // namespace norvane
