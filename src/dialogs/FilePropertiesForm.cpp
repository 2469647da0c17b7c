// The File properties dialog's controls and handlers: the generic file layout and GeomCap.
#include "dialogs/FilePropertiesForm.h"

#include "util/NumberSyntax.h"
#include "util/NumericHelpers.h"
#include "util/TextForms.h"
#include "util/TextHelpers.h"

namespace norvane {

namespace {

constexpr int DataFormatCount = static_cast<int>(fileprops::DataFormatItems.size());
constexpr int WeightModeCount = static_cast<int>(WeightModeNames.size());

std::string spinTextOf(int value)
{
    return IntText(ClampInt(value, fileprops::HeaderLinesMin, fileprops::HeaderLinesMax), 0);
}

// A stored enumeration never holds more than its items, but a cast could; show the first item then.
int indexOf(int value, int count)
{
    return value >= 0 && value < count ? value : 0;
}

}  // namespace

FilePropertiesForm::FilePropertiesForm(SharedState& state, MessageBoxes& messages)
    : m_state(state), m_messages(messages)
{}

int FilePropertiesForm::spinEdit1Value() const
{
    const auto typed = ParseInteger(m_spinText);
    if (!typed) return 0;
    return ClampInt(*typed, fileprops::HeaderLinesMin, fileprops::HeaderLinesMax);
}

void FilePropertiesForm::setSpinEdit1Value(int value)
{
    m_spinText = spinTextOf(value);
}

void FilePropertiesForm::setRadioGroup1Index(int index)
{
    if (index >= 0 && index < DataFormatCount) m_radioGroup1 = index;
}

void FilePropertiesForm::setRadioGroup2Index(int index)
{
    if (index >= 0 && index < WeightModeCount) m_radioGroup2 = index;
}

void FilePropertiesForm::Datasettings1Click()
{
    const TSystemSettings& settings = m_state.SystemSettings;
    setSpinEdit1Value(settings.HeaderLines);
    m_checkBox1 = settings.HasPointCount;
    m_checkBox2 = settings.HasColumnHeading;
    m_checkBox3 = !settings.SpaceDelimited;
    m_radioGroup1 = indexOf(static_cast<int>(settings.FileFormat), DataFormatCount);
    m_radioGroup2 = indexOf(static_cast<int>(settings.WeightMode), WeightModeCount);
    m_edit1 = ExpText(12, settings.GeomCap);
}

void FilePropertiesForm::SpinEdit1Exit()
{
    m_spinText = spinTextOf(spinEdit1Value());
}

void FilePropertiesForm::Edit1Exit()
{
    double& geomCap = m_state.SystemSettings.GeomCap;
    // The field shows GeomCap to six digits; passing through it untouched must not round the value,
    // but a value from the settings file outside the entry's range is still limited to it.
    if (m_edit1 == ExpText(12, geomCap)) {
        geomCap = ClampReal(geomCap, fileprops::GeomCapMin, fileprops::GeomCapMax);
        return;
    }
    geomCap = EntryToReal(m_edit1, geomCap, fileprops::GeomCapMin, fileprops::GeomCapMax, m_messages);
}

void FilePropertiesForm::BitBtn1Click()
{
    setSpinEdit1Value(DefHeaderLines);
    m_checkBox1 = DefHasPointCount;
    m_checkBox2 = DefHasColumnHeading;
    m_checkBox3 = !DefSpaceDelimited;
    m_radioGroup1 = static_cast<int>(DefFileFormat);
    m_radioGroup2 = static_cast<int>(DefWeightMode);
}

void FilePropertiesForm::BitBtn2Click()
{}

void FilePropertiesForm::BitBtn3Click()
{
    TSystemSettings& settings = m_state.SystemSettings;
    settings.HeaderLines = spinEdit1Value();
    settings.HasPointCount = m_checkBox1;
    settings.HasColumnHeading = m_checkBox2;
    settings.SpaceDelimited = !m_checkBox3;
    settings.FileFormat = static_cast<TRepresentation>(m_radioGroup1);
    settings.WeightMode = static_cast<TWeightMode>(m_radioGroup2);
    Edit1Exit();
}

}  // namespace norvane
