// The File properties dialog as a model of its controls and handlers, without any widgets.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/FieldEntry.h"
#include "core/SharedState.h"

namespace norvane {

class MessageBoxes;

/// Texts and sizes of the File properties dialog, for the window that shows the model.
namespace fileprops {
inline constexpr std::string_view Caption = "File properties";
inline constexpr int ClientWidth = 343;
inline constexpr int ClientHeight = 295;
inline constexpr std::string_view HeaderLinesLabel = "Number of Data Header Lines";
inline constexpr std::string_view HeaderLinesUnit = "(text Lines)";
inline constexpr std::string_view PointCountCaption = "# of Data Sets";
inline constexpr std::string_view ColumnHeadingCaption = "Column heading";
inline constexpr std::string_view DataFormatCaption = "Data Format";
/// The "Data Format" items in `TRepresentation` order; the runs of blanks belong to the texts.
inline constexpr std::array<std::string_view, 6> DataFormatItems = {
    "Impedance:    Z',  Z\"", "Impedance:    Z', - Z\"",   "Admittance:    Y',  Y\"",
    "Capacitance: C', C\"",   "Dielectric:   Eps', Eps\"", "Modulus:       M', M\"",
};
inline constexpr std::string_view WeightFactorsCaption = "Weight Factors";
/// The "Weight Factors" items are `WeightModeNames`, in `TWeightMode` order.
inline constexpr std::string_view GeomCapLabel = "Geom. Cap. [F]";
inline constexpr std::string_view DelimitedCaption = "comma or semi-colon delimeted (space is default)";
inline constexpr std::string_view DefaultCaption = "Default";
/// The bold marks "1)" to "6)" beside the controls, in screen order.
inline constexpr std::array<std::string_view, 6> Marks = {"1)", "2)", "3)", "4)", "5)", "6)"};
/// Range of the header-lines spin box.
inline constexpr int HeaderLinesMin = 0;
inline constexpr int HeaderLinesMax = 10;
/// Range the geometric-capacitance entry is limited to.
inline constexpr double GeomCapMin = 1e-30;
inline constexpr double GeomCapMax = 1e10;
}  // namespace fileprops

/// The model of the "File properties" dialog `Form2`. It holds every control's state; the widget
/// layer shows these states and forwards the user's actions to the setters and handlers.
///
/// How a window drives it:
/// - the main window's "&Data settings" command calls `Datasettings1Click()`, then shows the
///   dialog modally (its result is not used);
/// - clicks and typing go to the `set...` functions; the spin box's loss of focus goes to
///   `SpinEdit1Exit()`, the edit field's to `Edit1Exit()`;
/// - the buttons call `BitBtn1Click()` (Default), `BitBtn2Click()` (Cancel) and `BitBtn3Click()`
///   (OK); after Cancel or OK the window closes itself; the close box counts as Cancel.
/// After every call the window refreshes all controls from the getters. Only `Edit1Exit` and
/// `BitBtn3Click` change the settings (`SystemSettings` in memory; nothing is written to a file),
/// and only they may show a warning, "Invalid entry,\rno changes!", through the MessageBoxes.
class FilePropertiesForm {
public:
    FilePropertiesForm(SharedState& state, MessageBoxes& messages);

    // ----- Control states (what the widgets show) -----

    /// "Number of Data Header Lines": the value 0..10 that the spin box's text stands for (the
    /// nearest bound for a number outside, 0 for a text that is not a whole number).
    int spinEdit1Value() const;
    /// The text in the spin box, as typed.
    const std::string& spinEdit1Text() const { return m_spinText; }
    /// "# of Data Sets", "Column heading" and "comma or semi-colon delimeted (space is default)".
    bool checkBox1() const { return m_checkBox1; }
    bool checkBox2() const { return m_checkBox2; }
    bool checkBox3() const { return m_checkBox3; }
    /// "Data Format": item index 0..5, a `TRepresentation` value.
    int radioGroup1Index() const { return m_radioGroup1; }
    /// "Weight Factors": item index 0..2, a `TWeightMode` value.
    int radioGroup2Index() const { return m_radioGroup2; }
    /// "Geom. Cap. [F]", as typed.
    const std::string& edit1Text() const { return m_edit1; }

    // ----- User and program changes of the controls -----

    /// The spin box's arrows or a value set by the program: shown as the nearest bound of 0..10.
    void setSpinEdit1Value(int value);
    /// Typing in the spin box only changes its text; `SpinEdit1Exit` settles it.
    void setSpinEdit1Text(std::string_view text) { m_spinText = text; }
    void setCheckBox1(bool checked) { m_checkBox1 = checked; }
    void setCheckBox2(bool checked) { m_checkBox2 = checked; }
    void setCheckBox3(bool checked) { m_checkBox3 = checked; }
    /// An index outside the group's items is ignored.
    void setRadioGroup1Index(int index);
    void setRadioGroup2Index(int index);
    /// Typing in the edit field only changes its text; `Edit1Exit` reads it.
    void setEdit1Text(std::string_view text) { m_edit1 = text; }

    // ----- Handlers -----

    /// Opening: fills every control from the settings (`Edit1` shows `ExpText(12, GeomCap)`).
    void Datasettings1Click();
    /// The spin box lost the focus: its text becomes the value it stands for.
    void SpinEdit1Exit();
    /// The edit field lost the focus: GeomCap = EntryToReal(text, GeomCap, 1E-30, 1E+10), stored
    /// at once; the text stays as typed. A text still equal to `ExpText(12, GeomCap)` leaves
    /// GeomCap as it is (not rounded to the six digits shown), only limited to the range.
    void Edit1Exit();
    /// "Default": the six controls other than `Edit1` show the default settings; no setting changes.
    void BitBtn1Click();
    /// Cancel: nothing of its own; a GeomCap stored by `Edit1Exit` stays.
    void BitBtn2Click();
    /// OK: the controls become the settings, in the order HeaderLines, HasPointCount,
    /// HasColumnHeading, SpaceDelimited, FileFormat, WeightMode, GeomCap (the entry is checked
    /// again and may warn again).
    void BitBtn3Click();

private:
    SharedState& m_state;
    MessageBoxes& m_messages;
    std::string m_spinText = "0";
    bool m_checkBox1 = false;
    bool m_checkBox2 = false;
    bool m_checkBox3 = false;
    int m_radioGroup1 = 0;
    int m_radioGroup2 = 0;
    std::string m_edit1;
};

}  // namespace norvane
