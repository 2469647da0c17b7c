// The Data Info window model: the five descriptive lines, rebuilt on every activation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/DataInfoForm.h"

namespace norvane {
namespace {

// Constructing the form builds no rows: rows() stays empty until FormActivate runs, which yields
// five empty strings, not zero rows, when no file has been read.
TEST(DataInfoFormTest, ShowsFiveEmptyRowsBeforeAnyRead)
{
    const auto state = std::make_unique<SharedState>();
    DataInfoForm form(*state);
    EXPECT_TRUE(form.rows().empty());
    form.FormActivate();
    EXPECT_EQ(form.rows(), std::vector<std::string>(5));
}

// Rows come from FileInfo[1] to FileInfo[5]; element 0, here KRA-KRO-ZZ, is not shown. Blank lines
// keep their row, so the count stays at five.
TEST(DataInfoFormTest, ShowsLinesOneToFiveAndFollowsEachNewFile)
{
    const auto state = std::make_unique<SharedState>();
    state->FileInfo = {"KRA-KRO-ZZ", "Cell A, 25 C", "electrode 1 cm2", "", "", ""};
    state->DataSetIntact = true;
    DataInfoForm form(*state);
    form.FormActivate();
    EXPECT_EQ(form.rows(), (std::vector<std::string>{"Cell A, 25 C", "electrode 1 cm2", "", "", ""}));

    // The same form is activated a second time, so the rows must be replaced, not appended: five
    // again, not ten.
    state->FileInfo = {"KRA-KRO-ZZ", "a", "b", "c", "d", "Zplot file"};
    form.FormActivate();
    EXPECT_EQ(form.rows(), (std::vector<std::string>{"a", "b", "c", "d", "Zplot file"}));
}

TEST(DataInfoFormTest, ExcludedPointsFollowTheFileLines)
{
    const auto state = std::make_unique<SharedState>();
    state->FileInfo = {"KRA-KRO-ZZ", "a", "b", "c", "d", "e"};
    state->DataSetIntact = true;
    state->NumPoints = 3;
    // Point arrays count from 1, so the three points occupy indices 1 to 3, and Excluded[3] marks
    // the one at 1e5 Hz that the last row lists.
    state->FreqData[1] = 1.0;
    state->FreqData[2] = 10.0;
    state->FreqData[3] = 1e5;
    state->Excluded[3] = 1;
    DataInfoForm form(*state);
    form.FormActivate();
    EXPECT_EQ(form.rows(),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "Spectrum: 3 points, 1 Hz to 100 kHz",
                                        "Points left out of the fit:", "    3   1.00000E+05 Hz"}));
}

// The literals are split before A and C because those are hex digits: unsplit, \xB5A would be read
// as one escape. The single byte B2 becomes C2 B2, while a line that is already UTF-8 must not be
// converted twice.
TEST(DataInfoFormTest, ShowsWindowsCodePageLinesAsUtf8AndTheFormatBelow)
{
    const auto state = std::make_unique<SharedState>();
    DataInfoForm form(*state);
    EXPECT_EQ(form.formatText(), "");
    // "cm\xB2" and "\xB5A" as single bytes of the Windows code page; a UTF-8 line stays as it is.
    state->FileInfo = {"KRA-KRO-ZZ",
                       "area 1 cm\xB2",
                       "5 \xB5"
                       "A",
                       "\xCE\xBC-cell \xC2\xB0"
                       "C",
                       "",
                       ""};
    state->DataFormatName = "gamry";
    state->DataSetIntact = true;
    state->SpectrumCount = 3;
    state->SpectrumIndex = 2;
    form.FormActivate();
    EXPECT_EQ(form.rows(),
              (std::vector<std::string>{"area 1 cm\xC2\xB2",
                                        "5 \xC2\xB5"
                                        "A",
                                        "\xCE\xBC-cell \xC2\xB0"
                                        "C",
                                        "", ""}));
    EXPECT_EQ(form.formatText(), "Format: gamry, spectrum 2 of 3");
    // No activation comes between, so formatText reads the state at each call; with one spectrum
    // the position is dropped.
    state->SpectrumCount = 1;
    EXPECT_EQ(form.formatText(), "Format: gamry");
}

TEST(DataInfoFormTest, ARefusedFileLeavesNoLineAndNoFormat)
{
    // What a read of a picture as the generic layout leaves before it is refused.
    const auto state = std::make_unique<SharedState>();
    state->FileInfo = {"", "\x89PNG", "IHDR", "", "", ""};
    state->DataFormatName = "generic";
    // FileInfo and DataFormatName are still filled, so the cleared flag is what must blank the
    // five rows and the format text.
    state->DataSetIntact = false;
    DataInfoForm form(*state);
    form.FormActivate();
    EXPECT_EQ(form.rows(), std::vector<std::string>(5));
    EXPECT_EQ(form.formatText(), "");
}

TEST(FrequencyText, FourDigitsWithThePrefixThatKeepsThemReadable)
{
    // The prefix has to follow the rounding: 999.96 is 1000 at four digits and so becomes 1 kHz,
    // while 999.9 stays in Hz. Zero has no magnitude to pick a prefix from and is written plainly.
    const std::pair<double, const char*> cases[] = {
        {1e5, "100 kHz"},   {0.01, "10 mHz"},           {1.5, "1.5 Hz"},         {999.9, "999.9 Hz"}, {999.96, "1 kHz"},
        {2.5e6, "2.5 MHz"}, {4.2e-6, "4.2 \xC2\xB5Hz"}, {123456.0, "123.5 kHz"}, {0.0, "0 Hz"},
    };
    for (const auto& [f, text] : cases) EXPECT_EQ(FrequencyText(f), text) << f;
}

TEST(DataInfoFormTest, ShowsTheSpectrumAndTheTestRangeOfAReadDataSet)
{
    const auto state = std::make_unique<SharedState>();
    state->FileInfo = {"KRA-KRO-ZZ", "a", "b", "c", "d", "e"};
    state->NumPoints = 4;
    const double f[] = {0.01, 1.0, 100.0, 1e5};
    for (int i = 1; i <= 4; ++i) state->FreqData[i] = f[i - 1];
    // Points 2 and 3 carry 1 and 100 Hz, so the range row names those ends while the spectrum row
    // spans all four points.
    state->FitFirst = 2;
    state->FitLast = 3;
    DataInfoForm form(*state);
    // Points of a read that failed part-way belong to no file: nothing is said about them.
    form.FormActivate();
    EXPECT_EQ(form.rows().size(), 5u);
    state->DataSetIntact = true;
    form.FormActivate();
    EXPECT_EQ(form.rows(),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "Spectrum: 4 points, 10 mHz to 100 kHz",
                                        "Test range: points 2 to 3, 1 Hz to 100 Hz"}));
}

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

// One header and the notes expected for it, in the order shown; longestLine is put in FileInfo[2].
struct NoteCase {
    const char* name;
    const char* format;
    int headerLines;
    const char* longestLine;
    std::vector<std::string> notes;
};
void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderNoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(HeaderNoteTest, DataInfoSaysWhenItShowsLessThanTheHeader)
{
    const NoteCase& c = GetParam();
    const auto state = std::make_unique<SharedState>();
    state->DataSetIntact = true;
    state->DataFormatName = c.format;
    state->SystemSettings.HeaderLines = c.headerLines;
    state->FileInfo = {"", "short", c.longestLine, "", "", ""};
    EXPECT_EQ(GenericHeaderNotes(*state), c.notes);
    DataInfoForm form(*state);
    form.FormActivate();
    // Notes begin at index 5, right after the five file lines. The assertion stops the test before
    // the loop could index past the end.
    ASSERT_GE(form.rows().size(), 5 + c.notes.size());
    for (std::size_t k = 0; k < c.notes.size(); ++k) EXPECT_EQ(form.rows()[5 + k], c.notes[k]);
}

// Must stand before NoteCases: the table keeps pointers from Forty.c_str(), and these objects are
// initialised in order of definition. The pointers stay valid because Forty is constant and lives
// until the program ends.
const std::string Forty(40, 'x');
// Both limits are tested at their edge: 39 characters give no note but 40 do, and 5 header lines
// give none but 6 do.
const NoteCase NoteCases[] = {
    {"WholeHeaderShown", "generic", 5, "39 characters .........................", {}},
    {"LineAtTheWidth", "generic", 5, Forty.c_str(), {"(description lines shown up to 40 characters)"}},
    {"MoreHeaderLines", "generic", 12, "short", {"(5 of the file's 12 header lines shown)"}},
    {"Both",
     "generic",
     6,
     Forty.c_str(),
     {"(description lines shown up to 40 characters)", "(5 of the file's 6 header lines shown)"}},
    {"OtherFormatsSayNothing", "gamry", 12, Forty.c_str(), {}},
};
INSTANTIATE_TEST_SUITE_P(Headers, HeaderNoteTest, ::testing::ValuesIn(NoteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
