// The Transform Settings dialog's model: control states, the fitting of NumTau to the selection,
// and the handlers that write the KK-test settings.
#include "dialogs/TransformSettingsForm.h"

#include <algorithm>
#include <cmath>

#include "core/Messages.h"
#include "core/Platform.h"
#include "kk/TestRange.h"
#include "util/NumberSyntax.h"
#include "util/NumericHelpers.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

// An unusable range counts as 0 points, and the int arithmetic cannot wrap as 16-bit values would;
// 3..8 gives 6.
int selectedPoints(const SharedState& s)
{
    if (s.FitFirst < 1 || s.FitLast < s.FitFirst || s.FitLast > MaxPoints) return 0;
    return s.FitLast - s.FitFirst + 1;
}

}  // namespace

TransformSettingsForm::TransformSettingsForm(SharedState& state, MessageBoxes& messages)
    : m_state(state), m_messages(messages)
{
    // The controls start out showing the settings, without running any handler.
    m_radioGroup1 = static_cast<int>(state.TransformMode);
    m_radioGroup2 = static_cast<int>(state.KKTransformKind);
    m_checkBox1 = state.AddCapacitance;
    m_checkBox2 = state.AddInductance;
    m_checkBox3 = state.FreqMinFixed;
    m_checkBox4 = state.FreqMaxFixed;
    m_checkBox5 = state.AutoNumTau;
    showEdit1(state.TauPerDecade);
    m_edit2 = ExpText(12, state.FreqMin);
    m_edit3 = ExpText(12, state.FreqMax);
    m_edit4 = IntText(0, 3);
    // Both start equal to the setting, so that chosenDensity does not take it for a change from
    // outside.
    m_chosenTauPerDecade = m_derivedTauPerDecade = state.TauPerDecade;
}

// Tells an outside change by comparing TauPerDecade with the last derived value. If 7 was chosen
// and 5.2 derived, a setting of 5.2 still returns 7, while a setting of 6 is adopted as both
// chosen and derived. It must therefore run before TauPerDecade is overwritten, which is why
// deriveDensity calls it first.
double TransformSettingsForm::chosenDensity()
{
    if (m_state.TauPerDecade != m_derivedTauPerDecade)
        m_chosenTauPerDecade = m_derivedTauPerDecade = m_state.TauPerDecade;
    return m_chosenTauPerDecade;
}

void TransformSettingsForm::deriveDensity(double value)
{
    (void)chosenDensity();
    m_state.TauPerDecade = m_derivedTauPerDecade = value;
}

void TransformSettingsForm::warn(std::string_view text)
{
    ++m_warningsShown;
    m_messages.warn(text);
}

// All three values are set together; if the derived one lagged behind, the next chosenDensity
// would see a change from outside.
void TransformSettingsForm::choose(double density)
{
    m_state.TauPerDecade = m_chosenTauPerDecade = m_derivedTauPerDecade = density;
}

// The second copy lets Edit1Exit tell an entry by the user from text the program put there.
void TransformSettingsForm::showEdit1(double value)
{
    m_edit1 = m_edit1Shown = FixText(6, 2, value);
}

int TransformSettingsForm::selectedCount() const
{
    return selectedPoints(m_state);
}

double TransformSettingsForm::selectedDecades() const
{
    if (selectedCount() == 0) return 0.0;
    // The logarithm of the ratio of the end frequencies: 1 Hz to 100 kHz gives 5. The ratio can
    // overflow to infinity, so callers test the result with isfinite before dividing by it.
    return Log10Abs(m_state.FreqData[m_state.FitLast] / m_state.FreqData[m_state.FitFirst]);
}

// Runs after each change of the selection or of a setting the count depends on. It works from the
// shared state, not from the controls, so handlers must write their setting before calling it.
void TransformSettingsForm::CheckDataSize()
{
    SharedState& s = m_state;
    m_edit4 = IntText(selectedCount(), 3);
    const int maxTau = norvane::MaxTauCount(s);
    const double lg = selectedDecades();
    const double chosen = chosenDensity();
    // Puts the chosen density back in force, so that one lowered for an earlier, smaller selection
    // does not carry over to this one.
    deriveDensity(chosen);

    int numTau = TauCountForDensity(lg, chosen, maxTau);
    m_countNote.clear();
    if (numTau > maxTau) {
        numTau = maxTau;
        // Without a (finite) frequency ratio, or without room for one time constant, no density
        // can be derived; the setting is kept for the next selection.
        if (lg > 0.0 && std::isfinite(lg) && maxTau >= 1) {
            // n time constants span n - 1 intervals, so a limit of 21 over 5 decades gives a
            // density of (21 - 1) / 5 = 4. Only the derived density changes; the user's choice
            // stays.
            deriveDensity((maxTau - 1) / lg);
            // The density shown changes with the count: the user is told why.
            std::string density = FixText(6, 2, s.TauPerDecade);
            density.erase(0, density.find_first_not_of(' '));
            m_countNote = msg::CountLimitedNote(
                maxTau, KKTransformKindNames[static_cast<std::size_t>(s.KKTransformKind)], density);
        }
    }
    // Stored here as well, because showSpin runs no handler when the text shown stays the same.
    s.NumTau = static_cast<std::uint16_t>(numTau);

    // The maximum is set first so that the new value is never confined by the old maximum.
    m_spinMax = maxTau;
    showSpin(static_cast<int>(numTau), false);
}

// Comparing texts rather than values also replaces an entry such as "25" that was typed above a
// maximum of 20. The value is stored before the comparison, since spinChanged reads it.
void TransformSettingsForm::showSpin(int value, bool byUser)
{
    value = std::clamp(value, 0, m_spinMax);
    const std::string text = std::to_string(value);
    m_spinValue = value;
    if (text == m_spinText) return;
    m_spinText = text;
    spinChanged(byUser);
}

void TransformSettingsForm::setSpinEdit1Text(std::string_view text)
{
    if (text == m_spinText) return;
    m_spinText = text;
    // The text stays as typed and only the value is confined: with a maximum of 20, typing 25 sets
    // NumTau to 20. Text that is not an integer leaves the value alone.
    if (auto v = ParseInteger(text)) m_spinValue = std::clamp(*v, 0, m_spinMax);
    spinChanged(true);
}

void TransformSettingsForm::setSpinEdit1Value(int value)
{
    showSpin(value, true);
}

void TransformSettingsForm::SpinEdit1Change()
{
    spinChanged(true);
}

void TransformSettingsForm::spinChanged(bool byUser)
{
    // A field that is empty or half typed leaves NumTau and the density as they are.
    if (!ParseInteger(m_spinText)) return;
    SharedState& s = m_state;
    s.NumTau = static_cast<std::uint16_t>(m_spinValue);
    const double lg = selectedDecades();
    if (s.NumTau >= 1 && lg > 0.0 && std::isfinite(lg)) {
        // A count the program shows follows from the chosen density and stays with this
        // selection; a count the user sets chooses the density for later selections too.
        deriveDensity((s.NumTau - 1) / lg);
        // With 36 constants over 5 decades the density is 35 / 5 = 7, which then also applies to
        // later selections.
        if (byUser) m_chosenTauPerDecade = s.TauPerDecade;
        showEdit1(s.TauPerDecade);
    }
}

// The index is stored before the handler runs, because the handler reads it from the member; the
// other setters below keep the same order.
void TransformSettingsForm::setRadioGroup1Index(int index)
{
    if (index == m_radioGroup1) return;
    m_radioGroup1 = index;
    RadioGroup1Click();
}

void TransformSettingsForm::setRadioGroup2Index(int index)
{
    if (index == m_radioGroup2) return;
    m_radioGroup2 = index;
    RadioGroup2Click();
}

void TransformSettingsForm::setCheckBox1(bool checked)
{
    if (checked == m_checkBox1) return;
    m_checkBox1 = checked;
    CheckBox1Click();
}

void TransformSettingsForm::setCheckBox2(bool checked)
{
    if (checked == m_checkBox2) return;
    m_checkBox2 = checked;
    CheckBox2Click();
}

void TransformSettingsForm::setCheckBox3(bool checked)
{
    if (checked == m_checkBox3) return;
    m_checkBox3 = checked;
    CheckBox3Click();
}

void TransformSettingsForm::setCheckBox4(bool checked)
{
    if (checked == m_checkBox4) return;
    m_checkBox4 = checked;
    CheckBox4Click();
}

void TransformSettingsForm::setCheckBox5(bool checked)
{
    if (checked == m_checkBox5) return;
    m_checkBox5 = checked;
    CheckBox5Click();
}

void TransformSettingsForm::TransformSettings1Click()
{
    const SharedState& s = m_state;
    setCheckBox1(s.AddCapacitance);
    setCheckBox2(s.AddInductance);
    setCheckBox5(s.AutoNumTau);
    setRadioGroup1Index(static_cast<int>(s.TransformMode));
    setRadioGroup2Index(static_cast<int>(s.KKTransformKind));
    // Shown after the setters, since a changed state runs CheckDataSize, which may change the
    // density.
    showEdit1(s.TauPerDecade);
    m_edit2 = ExpText(12, s.FreqMin);
    m_edit3 = ExpText(12, s.FreqMax);
}

void TransformSettingsForm::FormActivate()
{
    const SharedState& s = m_state;
    m_accepted = false;
    // Adopts a density set from outside before the snapshot is taken, so that Cancel restores it
    // as the chosen one.
    const double chosen = chosenDensity();
    m_snapshot = {s.TauPerDecade,   chosen,          m_derivedTauPerDecade, s.FitFirst,        s.FitLast,
                  s.AddCapacitance, s.AddInductance, s.TransformMode,       s.KKTransformKind, s.AutoNumTau};
    // The "Fixed" flags are not in the snapshot, so a change to them outlasts Cancel.
    setCheckBox3(s.FreqMinFixed);
    setCheckBox4(s.FreqMaxFixed);
    CheckDataSize();
}

void TransformSettingsForm::FormClose()
{
    if (m_accepted) return;
    SharedState& s = m_state;
    // The three densities are restored together; with TauPerDecade alone, chosenDensity could
    // mistake the restored value for a new choice.
    s.TauPerDecade = m_snapshot.TauPerDecade;
    m_chosenTauPerDecade = m_snapshot.ChosenTauPerDecade;
    m_derivedTauPerDecade = m_snapshot.DerivedTauPerDecade;
    s.FitFirst = m_snapshot.FitFirst;
    s.FitLast = m_snapshot.FitLast;
    s.AddCapacitance = m_snapshot.AddCapacitance;
    s.AddInductance = m_snapshot.AddInductance;
    s.TransformMode = m_snapshot.TransformMode;
    s.KKTransformKind = m_snapshot.KKTransformKind;
    s.AutoNumTau = m_snapshot.AutoNumTau;
    // The snapshot holds indices, not limits, so the limit is read back from the point. An index
    // of 0 (no selection) leaves it unchanged.
    if (s.FitFirst >= 1 && s.FitFirst <= MaxPoints) s.FreqMin = s.FreqData[s.FitFirst];
    if (s.FitLast >= 1 && s.FitLast <= MaxPoints) s.FreqMax = s.FreqData[s.FitLast];
    // NumTau was fitted to the selection as it stood in the dialog; fit it to the restored one.
    CheckDataSize();
}

void TransformSettingsForm::RadioGroup1Click()
{
    // An index outside 0..2, such as -1 for no item, leaves the mode as it was.
    if (m_radioGroup1 >= 0 && m_radioGroup1 <= 2) m_state.TransformMode = static_cast<TTransformMode>(m_radioGroup1);
    CheckDataSize();
}

void TransformSettingsForm::RadioGroup2Click()
{
    if (m_radioGroup2 >= 0 && m_radioGroup2 <= 2)
        m_state.KKTransformKind = static_cast<TKKTransformKind>(m_radioGroup2);
    CheckDataSize();
}

void TransformSettingsForm::CheckBox1Click()
{
    m_state.AddCapacitance = m_checkBox1;
    CheckDataSize();
}

void TransformSettingsForm::CheckBox2Click()
{
    m_state.AddInductance = m_checkBox2;
    CheckDataSize();
}

void TransformSettingsForm::CheckBox3Click()
{
    m_state.FreqMinFixed = m_checkBox3;
    // Taken on clearing the box as well as on setting it. A later change of FreqMin in Edit2Exit
    // does not move this value.
    m_state.FixedFreqMin = m_state.FreqMin;
}

void TransformSettingsForm::CheckBox4Click()
{
    m_state.FreqMaxFixed = m_checkBox4;
    m_state.FixedFreqMax = m_state.FreqMax;
}

void TransformSettingsForm::CheckBox5Click()
{
    // No new fit here: the flag leaves the count shown unchanged.
    m_state.AutoNumTau = m_checkBox5;
}

void TransformSettingsForm::Edit1Exit()
{
    SharedState& s = m_state;
    // Leaving the field as the program filled it is no entry: a density the program derived for
    // a small selection may lie outside 4..9 and is not the user's to be warned about.
    if (m_edit1 == m_edit1Shown) {
        CheckDataSize();
        return;
    }
    if (auto v = ParseReal(m_edit1)) {
        double density = *v;
        // A typed 12 becomes 9 with a warning, and the field then shows the bound; a value within
        // the bounds passes unchanged.
        if (ClampVar(density, MinTauPerDecade, MaxTauPerDecade)) {
            warn(msg::ValueOutOfBounds);
            showEdit1(density);
        }
        choose(density);
    } else {
        // Not a number: the density in force stays, and the field shows it again.
        showEdit1(s.TauPerDecade);
    }
    // Marks the text as dealt with, so leaving the field again without typing is no new entry. It
    // comes before CheckDataSize, which may fill the field anew.
    m_edit1Shown = m_edit1;
    CheckDataSize();
}

void TransformSettingsForm::Edit2Exit()
{
    SharedState& s = m_state;
    const auto v = ParseReal(m_edit2);
    if (!v) {
        warn(msg::InputError);
    } else if (*v >= s.FreqMax) {
        warn(msg::FrequencyTooHigh);
    } else {
        // With data starting at 0.1 Hz, an entry of 0.01 becomes 0.1. A value between two points
        // is kept as typed; only FitFirst refers to a point.
        s.FreqMin = std::max(*v, s.DataFreqMin);
        // A result of 0 means that no point was found, and FitFirst then keeps its value.
        if (const int i = FirstPointFrom(s.FreqData, s.NumPoints, s.FreqMin))
            s.FitFirst = static_cast<std::uint16_t>(i);
        CheckDataSize();
    }
    // Runs after a refusal too, so the rejected text gives way to the limit in force.
    m_edit2 = ExpText(12, s.FreqMin);
}

// The order of the two limits matters when both change: this entry is compared with the FreqMin in
// force, so moving the range below its present start needs the lower limit changed first.
void TransformSettingsForm::Edit3Exit()
{
    SharedState& s = m_state;
    const auto v = ParseReal(m_edit3);
    if (!v) {
        warn(msg::InputError);
    } else if (*v <= s.FreqMin) {
        warn(msg::FrequencyTooLow);
    } else {
        s.FreqMax = std::min(*v, s.DataFreqMax);
        if (const int i = LastPointUpTo(s.FreqData, s.NumPoints, s.FreqMax)) s.FitLast = static_cast<std::uint16_t>(i);
        CheckDataSize();
    }
    m_edit3 = ExpText(12, s.FreqMax);
}

// The other handlers write to the shared state as each control changes, so no entries wait here.
void TransformSettingsForm::Button1Click()
{}

void TransformSettingsForm::BitBtn1Click()
{
    SharedState& s = m_state;
    // These setters may run CheckDataSize while the old selection still stands; the results are
    // replaced by the last call below.
    setRadioGroup1Index(static_cast<int>(DefTransformMode));
    setRadioGroup2Index(static_cast<int>(DefKKTransformKind));
    showEdit1(DefTauPerDecade);
    setCheckBox1(true);
    setCheckBox2(true);
    setCheckBox5(false);
    s.FitFirst = 1;
    // With no data this gives 1..0, which counts as an empty selection.
    s.FitLast = s.NumPoints;
    s.FreqMin = s.DataFreqMin;
    s.FreqMax = s.DataFreqMax;
    // Follows the setters because their CheckDataSize calls can overwrite TauPerDecade.
    choose(DefTauPerDecade);
    CheckDataSize();
    m_edit2 = ExpText(12, s.FreqMin);
    m_edit3 = ExpText(12, s.FreqMax);
}

// Restores nothing itself; FormClose does that when it finds the flag cleared.
void TransformSettingsForm::BitBtn2Click()
{
    m_accepted = false;
}

void TransformSettingsForm::BitBtn3Click()
{
    SharedState& s = m_state;
    // Clamping turns an index of -1, no item, into 0, so the cast yields one of the three modes.
    s.TransformMode = static_cast<TTransformMode>(std::clamp(m_radioGroup1, 0, 2));
    if (s.TransformMode == TTransformMode::tmDielectric) {
        s.TransformMode = TTransformMode::tmImpedance;
        warn(msg::NotYetImplemented);
    }
    // The two one-sided tests are implemented (see OneSidedFit.h).
    s.KKTransformKind = static_cast<TKKTransformKind>(std::clamp(m_radioGroup2, 0, 2));
    s.AddCapacitance = m_checkBox1;
    s.AddInductance = m_checkBox2;
    s.AutoNumTau = m_checkBox5;
    // Makes FormClose return early, which keeps the density and range that the handlers have
    // already written.
    m_accepted = true;
}

}  // namespace norvane
