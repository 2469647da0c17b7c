// The File properties dialog model: filling, the capacitance entry, Default, Cancel and OK.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RecordingPlatform.h"
#include "core/Messages.h"
#include "core/SystemFile.h"
#include "dialogs/FilePropertiesForm.h"

namespace norvane {
namespace {

using testing::RecordingMessages;

// Drives the dialog's model without a window and checks the shared settings and the recorded
// warnings. Datasettings1Click fills the controls from the settings, the setters stand for the
// user's input, and BitBtn1, BitBtn2 and BitBtn3 are Default, Cancel and OK. Most controls reach
// the settings on OK alone; the capacitance is also stored when its field is left, so Cancel does
// not take it back.
class FilePropertiesFormTest : public ::testing::Test {
protected:
    // The first-run values are set after the form is built, so a test opens it with
    // Datasettings1Click before it expects them in the controls.
    FilePropertiesFormTest() : m_state(std::make_unique<SharedState>()), m_form(*m_state, m_messages)
    {
        SetInitialValues(*m_state);
    }
    // A reference to the live settings: what a test changes here is seen at the next opening.
    TSystemSettings& settings() { return m_state->SystemSettings; }
    // Meant for comparison with the whole list of warnings, so a count of 0 demands that there was
    // none and other texts fail too.
    std::vector<std::string> invalidEntryWarnings(std::size_t count) const
    {
        return std::vector<std::string>(count, std::string(msg::InvalidEntry));
    }

    std::unique_ptr<SharedState> m_state;
    RecordingMessages m_messages;
    // Declared last because it is built with references to the two members above; members are
    // constructed in order of declaration and destroyed in reverse.
    FilePropertiesForm m_form;
};

TEST_F(FilePropertiesFormTest, OpeningShowsTheFirstRunSettings)
{
    m_form.Datasettings1Click();
    EXPECT_EQ(m_form.spinEdit1Value(), 6);
    EXPECT_EQ(m_form.spinEdit1Text(), "6");
    EXPECT_TRUE(m_form.checkBox1());
    EXPECT_FALSE(m_form.checkBox2());
    EXPECT_FALSE(m_form.checkBox3());
    EXPECT_EQ(m_form.radioGroup1Index(), 0);
    EXPECT_EQ(m_form.radioGroup2Index(), 0);
    // Six significant digits with a leading blank, so the text can hold less than the stored
    // double does.
    EXPECT_EQ(m_form.edit1Text(), " 6.28319E-11");
    EXPECT_TRUE(m_messages.warnings.empty());
}

TEST_F(FilePropertiesFormTest, OpeningShowsStoredSettings)
{
    settings().HeaderLines = 3;
    settings().HasPointCount = false;
    settings().HasColumnHeading = true;
    settings().FileFormat = TRepresentation::repAdmittance;
    settings().WeightMode = TWeightMode::wfSingle;
    settings().SpaceDelimited = false;
    settings().GeomCap = 1.5e-10;
    m_form.Datasettings1Click();
    EXPECT_EQ(m_form.spinEdit1Value(), 3);
    EXPECT_FALSE(m_form.checkBox1());
    EXPECT_TRUE(m_form.checkBox2());
    // This box is the inverse of its setting: checked means SpaceDelimited is false.
    EXPECT_TRUE(m_form.checkBox3());
    EXPECT_EQ(m_form.radioGroup1Index(), 2);
    EXPECT_EQ(m_form.radioGroup2Index(), 1);
    EXPECT_EQ(m_form.edit1Text(), " 1.50000E-10");

    // A stored count outside the spin box's range is shown as the nearest bound.
    settings().HeaderLines = 25;
    // Opening again fills the controls anew from the settings.
    m_form.Datasettings1Click();
    EXPECT_EQ(m_form.spinEdit1Text(), "10");
}

struct GeomCapCase {
    const char* text;
    // The value of GeomCap after the field is left; 7e-12, set by the test beforehand, means that
    // the entry was refused.
    double stored;
    bool warned;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const GeomCapCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.text ? c.text : "")) << ", " << c.stored << ", "
        << (c.warned ? "true" : "false") << "}";
}

// Entries beyond the limits are stored as 1e-30 or 1e10 without a warning. Leading blanks are
// accepted; a trailing blank, a decimal comma, an empty field and plain text are refused with one.
const GeomCapCase kGeomCapCases[] = {
    {"1E-40", 1e-30, false},  {"2E+12", 1e10, false}, {"  2.5e-11", 2.5e-11, false}, {"abc", 7e-12, true},
    {"2,5e-11", 7e-12, true}, {"", 7e-12, true},      {"1e-11 ", 7e-12, true},
};

class GeomCapEntryTest : public FilePropertiesFormTest, public ::testing::WithParamInterface<GeomCapCase> {};

TEST_P(GeomCapEntryTest, LeavingTheFieldStoresOrWarns)
{
    const GeomCapCase& c = GetParam();
    // Differs from every accepted entry, so a value left unchanged can be told from a stored one.
    settings().GeomCap = 7e-12;
    m_form.Datasettings1Click();
    m_form.setEdit1Text(c.text);
    m_form.Edit1Exit();
    EXPECT_EQ(settings().GeomCap, c.stored);
    EXPECT_EQ(m_messages.warnings, invalidEntryWarnings(c.warned ? 1 : 0));
    // The field keeps the typed text even when the stored value was limited: "1E-40" stays while
    // 1e-30 is stored.
    EXPECT_EQ(m_form.edit1Text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Entries, GeomCapEntryTest, ::testing::ValuesIn(kGeomCapCases));

TEST_F(FilePropertiesFormTest, PassingThroughTheFieldKeepsTheExactValue)
{
    m_form.Datasettings1Click();
    // The field shows six digits. Parsing that text again would store 6.28319E-11, so an untouched
    // field must leave the setting as it is, here and on OK.
    m_form.Edit1Exit();
    m_form.BitBtn3Click();
    EXPECT_EQ(settings().GeomCap, DefGeomCap);
}

TEST_F(FilePropertiesFormTest, OkLimitsAnUntouchedValueOutsideTheRange)
{
    // A settings file that ends early gives 0; one edited by hand may hold anything.
    const std::pair<double, double> cases[] = {{0.0, 1e-30}, {-5e-12, 1e-30}, {3e15, 1e10}};
    for (const auto& [stored, limited] : cases) {
        settings().GeomCap = stored;
        m_form.Datasettings1Click();
        // The field was not edited, yet OK still brings the value into 1e-30 to 1e10, and without
        // a warning.
        m_form.BitBtn3Click();
        EXPECT_EQ(settings().GeomCap, limited) << stored;
    }
    EXPECT_TRUE(m_messages.warnings.empty());
}

TEST_F(FilePropertiesFormTest, DefaultThenCancelChangesNothing)
{
    settings().HeaderLines = 3;
    settings().HasPointCount = false;
    settings().HasColumnHeading = true;
    settings().FileFormat = TRepresentation::repModulus;
    settings().WeightMode = TWeightMode::wfRealImag;
    settings().SpaceDelimited = false;
    // A copy of all the settings, so the comparison at the end covers fields that have no control
    // too.
    const TSystemSettings before = settings();
    m_form.Datasettings1Click();
    // Default changes the controls and not the settings, which is why Cancel can still undo it.
    m_form.BitBtn1Click();
    EXPECT_EQ(m_form.spinEdit1Value(), 6);
    EXPECT_TRUE(m_form.checkBox1());
    EXPECT_FALSE(m_form.checkBox2());
    EXPECT_FALSE(m_form.checkBox3());
    EXPECT_EQ(m_form.radioGroup1Index(), 0);
    EXPECT_EQ(m_form.radioGroup2Index(), 0);
    m_form.BitBtn2Click();
    EXPECT_EQ(settings(), before);
}

TEST_F(FilePropertiesFormTest, DefaultThenOkSetsTheDefaultsAndKeepsGeomCap)
{
    settings().HeaderLines = 3;
    settings().HasPointCount = false;
    settings().HasColumnHeading = true;
    settings().FileFormat = TRepresentation::repModulus;
    settings().WeightMode = TWeightMode::wfRealImag;
    settings().SpaceDelimited = false;
    settings().GeomCap = 3.3e-12;
    m_form.Datasettings1Click();
    m_form.setEdit1Text("9e-12");  // typed, then Default: the field keeps what was typed
    m_form.BitBtn1Click();
    EXPECT_EQ(m_form.edit1Text(), "9e-12");
    // Puts back the text of the stored value, as OK would otherwise take over the 9e-12 left in
    // the field.
    m_form.setEdit1Text(" 3.30000E-12");
    m_form.BitBtn3Click();
    EXPECT_EQ(settings().HeaderLines, DefHeaderLines);
    EXPECT_EQ(settings().HasPointCount, DefHasPointCount);
    EXPECT_EQ(settings().HasColumnHeading, DefHasColumnHeading);
    EXPECT_EQ(settings().FileFormat, DefFileFormat);
    EXPECT_EQ(settings().WeightMode, DefWeightMode);
    EXPECT_EQ(settings().SpaceDelimited, DefSpaceDelimited);
    EXPECT_EQ(settings().GeomCap, 3.3e-12);
    EXPECT_TRUE(m_messages.warnings.empty());
}

TEST_F(FilePropertiesFormTest, OkCopiesEveryControl)
{
    m_form.Datasettings1Click();
    m_form.setSpinEdit1Text("2");
    m_form.setCheckBox1(false);
    m_form.setCheckBox2(true);
    m_form.setCheckBox3(true);
    // The indexes follow the order of the choices: 4 is repDielectric here, and 2 in the other
    // group is wfRealImag.
    m_form.setRadioGroup1Index(4);
    m_form.setRadioGroup2Index(2);
    m_form.setEdit1Text("8.85E-12");
    // OK takes over the capacitance as well, though Edit1Exit was not called.
    m_form.BitBtn3Click();
    EXPECT_EQ(settings().HeaderLines, 2);
    EXPECT_FALSE(settings().HasPointCount);
    EXPECT_TRUE(settings().HasColumnHeading);
    EXPECT_FALSE(settings().SpaceDelimited);
    EXPECT_EQ(settings().FileFormat, TRepresentation::repDielectric);
    EXPECT_EQ(settings().WeightMode, TWeightMode::wfRealImag);
    EXPECT_EQ(settings().GeomCap, 8.85e-12);
}

TEST_F(FilePropertiesFormTest, CancelKeepsAGeomCapStoredOnLeavingTheField)
{
    m_form.Datasettings1Click();
    m_form.setEdit1Text("4e-12");
    m_form.Edit1Exit();
    m_form.setCheckBox2(true);
    // Cancel drops the checked box, which was still waiting for OK, but not the capacitance stored
    // at Edit1Exit.
    m_form.BitBtn2Click();
    EXPECT_EQ(settings().GeomCap, 4e-12);
    EXPECT_FALSE(settings().HasColumnHeading);
}

TEST_F(FilePropertiesFormTest, OkChecksABadEntryAgain)
{
    m_form.Datasettings1Click();
    m_form.setEdit1Text("abc");
    m_form.Edit1Exit();
    m_form.setCheckBox2(true);
    // Checks the entry a second time, hence two warnings. The bad entry does not hold up the rest:
    // the box is stored and GeomCap keeps its former value.
    m_form.BitBtn3Click();
    EXPECT_EQ(m_messages.warnings, invalidEntryWarnings(2));
    EXPECT_EQ(settings().GeomCap, DefGeomCap);
    EXPECT_TRUE(settings().HasColumnHeading);
}

TEST_F(FilePropertiesFormTest, SpinBoxKeepsToItsRange)
{
    const struct {
        const char* typed;
        int value;
        const char* settled;
    } cases[] = {
        {"7", 7, "7"}, {"15", 10, "10"}, {"-2", 0, "0"}, {"abc", 0, "0"}, {"", 0, "0"}, {"4.5", 0, "0"},
    };
    for (const auto& c : cases) {
        m_form.setSpinEdit1Text(c.typed);
        // The value is already limited while the text is still as typed; text that is no whole
        // number, such as "4.5", counts as 0.
        EXPECT_EQ(m_form.spinEdit1Value(), c.value) << c.typed;
        // Leaving the box rewrites its text to the value in force.
        m_form.SpinEdit1Exit();
        EXPECT_EQ(m_form.spinEdit1Text(), c.settled) << c.typed;
    }
    // Setting the value from code limits it at once, with no need to leave the box.
    m_form.setSpinEdit1Value(11);
    EXPECT_EQ(m_form.spinEdit1Text(), "10");
    m_form.setSpinEdit1Value(-1);
    EXPECT_EQ(m_form.spinEdit1Text(), "0");
    // A typed value out of range that is still in the box when OK runs is stored as the bound.
    m_form.setSpinEdit1Text("42");
    m_form.BitBtn3Click();
    EXPECT_EQ(settings().HeaderLines, 10);
}

TEST_F(FilePropertiesFormTest, RadioIndexesOutsideTheItemsAreIgnored)
{
    m_form.Datasettings1Click();
    m_form.setRadioGroup1Index(5);
    // The first group has the indexes 0 to 5, so 6 and -1 must leave the 5 in place; in the second
    // group 2 is the last.
    m_form.setRadioGroup1Index(6);
    m_form.setRadioGroup1Index(-1);
    m_form.setRadioGroup2Index(2);
    m_form.setRadioGroup2Index(3);
    EXPECT_EQ(m_form.radioGroup1Index(), 5);
    EXPECT_EQ(m_form.radioGroup2Index(), 2);
}

TEST_F(FilePropertiesFormTest, OkLeavesTheSettingsFileAlone)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / "norvane-fileprops-ok";
    // Removes what an earlier, broken-off run may have left, so the test starts from an empty
    // folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Must come before the first call of `contents`, which takes the path of the settings file
    // from the state.
    InitSharedState(*m_state, m_messages, folder.string(), {(folder / "config").string(), ""});
    // Opens the file anew at each call and in binary mode, so the comparison is byte for byte.
    const auto contents = [&] {
        std::ifstream in(m_state->SettingsFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = contents();
    m_form.Datasettings1Click();
    m_form.setSpinEdit1Text("2");
    m_form.setEdit1Text("1e-12");
    m_form.BitBtn3Click();
    EXPECT_EQ(settings().HeaderLines, 2);
    // The new values are in memory, as the line above shows, while OK itself has written nothing
    // to the file.
    EXPECT_EQ(contents(), before);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace norvane
