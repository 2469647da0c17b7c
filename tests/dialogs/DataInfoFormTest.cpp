// The Data Info window model: the five descriptive lines, rebuilt on every activation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/DataInfoForm.h"

namespace norvane {
namespace {

TEST(DataInfoFormTest, ShowsFiveEmptyRowsBeforeAnyRead)
{
    const auto state = std::make_unique<SharedState>();
    DataInfoForm form(*state);
    EXPECT_TRUE(form.rows().empty());
    form.FormActivate();
    EXPECT_EQ(form.rows(), std::vector<std::string>(5));
}

TEST(DataInfoFormTest, ShowsLinesOneToFiveAndFollowsEachNewFile)
{
    const auto state = std::make_unique<SharedState>();
    state->FileInfo = {"KRA-KRO-ZZ", "Cell A, 25 C", "electrode 1 cm2", "", "", ""};
    DataInfoForm form(*state);
    form.FormActivate();
    EXPECT_EQ(form.rows(), (std::vector<std::string>{"Cell A, 25 C", "electrode 1 cm2", "", "", ""}));

    state->FileInfo = {"KRA-KRO-ZZ", "a", "b", "c", "d", "Zplot file"};
    form.FormActivate();
    EXPECT_EQ(form.rows(), (std::vector<std::string>{"a", "b", "c", "d", "Zplot file"}));
}

TEST(DataInfoFormTest, ShowsWindowsCodePageLinesAsUtf8AndTheFormatBelow)
{
    const auto state = std::make_unique<SharedState>();
    DataInfoForm form(*state);
    EXPECT_EQ(form.formatText(), "");
    // "cm\xB2" and "\xB5A" as single bytes of the Windows code page; a UTF-8 line stays as it is.
    state->FileInfo = {"KRA-KRO-ZZ", "area 1 cm\xB2", "5 \xB5" "A", "\xCE\xBC-cell \xC2\xB0" "C", "", ""};
    state->DataFormatName = "gamry";
    state->SpectrumCount = 3;
    state->SpectrumIndex = 2;
    form.FormActivate();
    EXPECT_EQ(form.rows(), (std::vector<std::string>{"area 1 cm\xC2\xB2", "5 \xC2\xB5" "A", "\xCE\xBC-cell \xC2\xB0" "C", "", ""}));
    EXPECT_EQ(form.formatText(), "Format: gamry, spectrum 2 of 3");
    state->SpectrumCount = 1;
    EXPECT_EQ(form.formatText(), "Format: gamry");
}

}  // namespace
}  // namespace norvane
