// Tests of the two files the program writes: the result file of Save and the re-saved file of
// "save default", byte for byte, and what a failed write leaves behind.
#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "DataFileTestSupport.h"
#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "datafiles/ResavedFile.h"
#include "datafiles/ResultFile.h"

namespace norvane {
namespace {

using testing::CrLfLines;
using testing::FileBytes;
using testing::ReadTest;
using testing::ScratchDir;
using testing::WriteBytes;

// Splits at each CR LF and drops the separators. The text must end with CR LF: "a\r\nb" yields
// only {"a"} and adds a failure, since start stops at 3 while the size is 4. A lone LF does not
// split, so it stays inside a line and shows up in the comparison. An empty text gives no lines
// and passes.
std::vector<std::string> crLfLinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop condition assigns end before anything reads it, and the step of 2 skips both CR and
    // LF.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
    return lines;
}

class ResultFileTest : public ReadTest {
protected:
    // Fills points 1 to count; the arrays are used from index 1, so element 0 is left alone. Each
    // column gets its own kind of value, which makes a swapped column or a shifted row visible in
    // the output. The test range, KKDone and the mark of a current result are not set here, so a
    // test that needs them sets them itself.
    void fillPoints(int count)
    {
        s.NumPoints = static_cast<std::uint16_t>(count);
        for (int i = 1; i <= count; ++i) {
            s.FreqData[i] = 10.0 * i;
            s.ZReData[i] = 1234.5 + i;
            s.ZImData[i] = -2.5e-7 * i;
            s.FitRe[i] = 1000.0 + i;
            s.FitIm[i] = 0.0;
        }
        // Six lines are filled although the result file is expected to carry only indices 0 to 4;
        // the sixth would show up if it were written too.
        for (std::size_t r = 0; r <= 5; ++r) s.FileInfo[r] = "info " + std::to_string(r);
        s.DataSetIntact = true;  // as a successful read leaves it
    }
};

TEST_F(ResultFileTest, HoldsSevenHeaderLinesAndOne68CharacterLinePerTestPoint)
{
    fillPoints(9);
    // A range strictly inside the nine points shows that the count and the rows follow the range
    // and not NumPoints: 7 - 3 + 1 = 5 rows.
    s.FitFirst = 3;
    s.FitLast = 7;
    const std::vector<std::string> lines = crLfLinesOf(ResultFileText(s));
    ASSERT_EQ(lines.size(), 7u + 5u);
    EXPECT_EQ(lines[0], "KRA-KRO-ZZ");
    for (std::size_t r = 0; r <= 4; ++r) EXPECT_EQ(lines[1 + r], "info " + std::to_string(r));
    EXPECT_EQ(lines[6], "5");
    // The first number takes 12 characters and the other four take 14 each, so 12 + 4 * 14 = 68.
    for (std::size_t k = 7; k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), 68u) << k;
    // Point 3 from fillPoints: frequency 10 * 3, real part 1234.5 + 3, imaginary part -2.5e-7 * 3,
    // then the model's 1000 + 3 and 0. The columns run data first, model last.
    EXPECT_EQ(lines[7], " 3.00000E+01   1.23750E+03  -7.50000E-07   1.00300E+03   0.00000E+00");
    // The last row is point 7, so FitLast is inclusive.
    EXPECT_EQ(lines[11].substr(0, 12), " 7.00000E+01");
}

TEST_F(ResultFileTest, EmptyOrReversedRangeWritesTheCountZero)
{
    fillPoints(5);
    // A range starting at 0 counts as empty even when its end is a valid point: for {0, 3} plain
    // last - first + 1 would give 4. For {4, 3} the same formula already gives 0.
    const std::pair<int, int> ranges[] = {{0, 0}, {0, 3}, {4, 3}};
    for (const auto& [first, last] : ranges) {
        s.FitFirst = static_cast<std::uint16_t>(first);
        s.FitLast = static_cast<std::uint16_t>(last);
        const std::vector<std::string> lines = crLfLinesOf(ResultFileText(s));
        // Fatal on purpose, because the next check indexes the seventh line.
        ASSERT_EQ(lines.size(), 7u) << first << ".." << last;
        EXPECT_EQ(lines[6], "0");
    }
}

TEST_F(ResultFileTest, SaveAsksInSaveDirAndStoresTheFolder)
{
    ScratchDir dir;
    // Save stores the folder in the settings file, so that file has to lie in the scratch folder
    // before Save runs.
    s.SettingsFile = dir.file("KKsystem.dat");
    fillPoints(5);
    s.FitFirst = 1;
    s.FitLast = 5;
    s.KKDone = true;  // as a test on these points leaves it
    // Must follow the points and the range: a change to either after this call makes the result
    // stale, and Save would then refuse before asking for a name.
    MarkResultCurrent(s);
    const std::string target = dir.file("result-without-extension");
    // Queued answers stand in for the user, so they have to be in place before the command that
    // asks.
    tp.files.saveAnswers.push_back(target);
    SaveItemClick(s, tp.platform);

    ASSERT_EQ(tp.files.saveRequests.size(), 1u);
    EXPECT_EQ(tp.files.saveRequests[0].initialDir, "/start/");
    EXPECT_EQ(tp.files.saveRequests[0].filter, "All files (*.*)|*.*|Kramers-Kronig files (*.nrv)|*.NRV");
    EXPECT_TRUE(tp.files.saveRequests[0].confirmOverwrite);
    EXPECT_TRUE(tp.messages.warnings.empty());
    // Read back under exactly the name given, which also shows that Save appends no extension.
    EXPECT_EQ(FileBytes(target), ResultFileText(s));
    EXPECT_EQ(s.SystemSettings.SaveDir, dir.path().string() + "/");
    // A separate object is filled from disk, so this checks that the new folder reached the
    // settings file and not only the state in memory.
    TSystemSettings stored;
    ASSERT_TRUE(ReadSystemFile(s.SettingsFile, stored));
    EXPECT_EQ(stored.SaveDir, s.SystemSettings.SaveDir);
}

// What a user may do between a test and Save; the model columns would then belong to other data.
struct StaleSaveCase {
    // Becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // False leaves out the test result altogether; true marks one as current before change runs.
    bool tested;
    // A plain function pointer is enough because the rows' lambdas capture nothing.
    void (*change)(SharedState&);
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const StaleSaveCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << (c.tested ? "true" : "false")
        << "}";
}

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class StaleResultSaveTest : public ResultFileTest, public ::testing::WithParamInterface<StaleSaveCase> {};

TEST_P(StaleResultSaveTest, WritesNothingAndSaysWhy)
{
    ScratchDir dir;
    fillPoints(6);
    s.FitFirst = 1;
    s.FitLast = 6;
    if (GetParam().tested) {
        s.KKDone = true;
        MarkResultCurrent(s);
        // A visible value is put in the panel so that the check at the end can tell a cleared
        // panel from one that was never filled.
        tp.status.panels[3] = "ChiSq= 1.0E-06";
    }
    GetParam().change(s);
    const std::string target = dir.file("result.nrv");
    // A usable answer is queued although no question is expected. If Save did ask, it would get a
    // real name, and the checks on the requests and on the file would both catch it.
    tp.files.saveAnswers.push_back(target);
    SaveItemClick(s, tp.platform);
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::NoResultToSave)});
    EXPECT_TRUE(tp.files.saveRequests.empty());
    EXPECT_FALSE(std::filesystem::exists(target));
    // The refused Save also withdraws the stale result, so the flag and the chi-square panel are
    // reset along with the warning.
    EXPECT_FALSE(s.KKDone);
    if (GetParam().tested) {
        EXPECT_EQ(tp.status.panels[3], "ChiSq=");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleResultSaveTest,
    ::testing::Values(StaleSaveCase{"NoTestYet", false, [](SharedState&) {}},
                      StaleSaveCase{"RealPartsNegated", true, [](SharedState& x) { x.ZReData[3] = -x.ZReData[3]; }},
                      StaleSaveCase{"PointExcluded", true, [](SharedState& x) { x.Excluded[2] = 1; }},
                      StaleSaveCase{"RangeShortened", true, [](SharedState& x) { x.FitLast = 5; }},
                      StaleSaveCase{"PointDeleted", true,
                                    [](SharedState& x) {
                                        // Deleting the last of six points shortens both the data
                                        // and the range, so both are changed together to keep the
                                        // range within the data.
                                        x.NumPoints = 5;
                                        x.FitLast = 5;
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultFileTest, CancelledSaveWritesNothing)
{
    // No answer is queued, which here amounts to the user cancelling the dialog.
    SaveItemClick(s, tp.platform);
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::DataNotSaved)});
    EXPECT_EQ(s.SystemSettings.SaveDir, "/start/");
}

TEST_F(ResultFileTest, SaveAfterAFailedReadWritesNothing)
{
    // A good file sets the test range; a second file that fails part-way leaves its points in
    // the arrays, and they must not reach a result file beside the earlier model.
    std::string good = "a\nb\nc\nd\ne\nf\n6\n";
    // Gives lines such as "10 100 -1": frequency, real part, imaginary part.
    for (int i = 1; i <= 6; ++i) good += std::to_string(i * 10) + " 100 -" + std::to_string(i) + "\n";
    ASSERT_TRUE(read(good).ok);
    // The header promises six points, but the second data line has "x" for a number, so reading
    // stops after one good point.
    ASSERT_FALSE(read("a\nb\nc\nd\ne\nf\n6\n1 2 3\n4 x 6\n").ok);
    ScratchDir dir;
    const std::string target = dir.file("result.nrv");
    tp.files.saveAnswers.push_back(target);
    // Drops whatever the failed read reported, so the comparison below sees only the warning from
    // Save.
    tp.messages.warnings.clear();
    SaveItemClick(s, tp.platform);
    // Partly read data has its own message, distinct from the one for a missing or stale result.
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::PartialDataNotSaved)});
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(s.SystemSettings.SaveDir, "/start/");
}

TEST_F(ResultFileTest, FailedSaveKeepsSaveDirAndWhatWasThere)
{
    ScratchDir dir;
    // No test has been run, yet Save gets as far as writing here: the warnings expected below are
    // write errors, not the refusal for a missing result.
    fillPoints(5);
    std::filesystem::create_directory(dir.path() / "folder");
    WriteBytes(dir.path() / "folder" / "kept.txt", "old");
    // The warning's second line says why.
    const std::pair<std::string, int> targets[] = {{dir.file("no-such-folder/result.nrv"), ENOENT},
                                                   {dir.file("folder"), EISDIR}};
    for (const auto& [target, error] : targets) {
        tp.messages.warnings.clear();
        tp.files.saveAnswers.push_back(target);
        SaveItemClick(s, tp.platform);
        EXPECT_EQ(tp.messages.warnings,
                  std::vector<std::string>{std::string(msg::DataSaveError) + "\r" +
                                           std::error_code(error, std::generic_category()).message()})
            << target;
        // SaveDir moves only after a successful write, so a failed target does not become the next
        // starting folder.
        EXPECT_EQ(s.SystemSettings.SaveDir, "/start/");
    }
    EXPECT_EQ(FileBytes(dir.path() / "folder" / "kept.txt"), "old");
    // A missing folder is reported and not created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
}

TEST_F(ResultFileTest, ResavedTextUsesFourteenCharacterNumbers)
{
    s.NumPoints = 2;
    s.FreqData[1] = 0.0;
    s.ZReData[1] = 1234.5;
    s.ZImData[1] = -2.5e-7;
    s.FreqData[2] = 1e5;
    // Too small for a two-digit exponent, so it is written as zero and the column keeps its width.
    s.ZReData[2] = 1e-120;
    // Rounding to seven decimals carries 9.99999999 over to 10, so the expected text is
    // -1.0000000E+11 with the exponent raised by one.
    s.ZImData[2] = -9.99999999e10;
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r] = "line " + std::to_string(r);
    // The first line of the file is the fixed marker, so the header line at index 0 has no place
    // in it; only 1 to 5 are kept.
    s.FileInfo[0] = "not written";
    EXPECT_EQ(
        ResavedFileText(s),
        CrLfLines({"RESAVED-ZZ", "line 1", "line 2", "line 3", "line 4", "line 5", "2",
                   " 0.0000000E+00  1.2345000E+03 -2.5000000E-07", " 1.0000000E+05  0.0000000E+00 -1.0000000E+11"}));
}

TEST_F(ResultFileTest, ResavedFileReadsBackToEightSignificantDigits)
{
    const double values[][3] = {{0.123456789123, 98765.4321987, -1.23456789e-7},
                                {7.77777777777, 3.14159265358979, -2.71828182845904},
                                {55.5555555555, 1e-3, -123456789.123},
                                {999.999999999, 0.5, -0.25},
                                {31415.9265359, 12.3456789012, 0.000987654321}};
    s.NumPoints = 5;
    for (int i = 1; i <= 5; ++i) {
        s.FreqData[i] = values[i - 1][0];
        s.ZReData[i] = values[i - 1][1];
        s.ZImData[i] = values[i - 1][2];
    }
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r] = "kept line " + std::to_string(r);
    const std::string text = ResavedFileText(s);
    // Cleared so that the comparison at the end can succeed only through what the read brings
    // back.
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r].clear();
    // Set to something other than the expected mode, so the check after the read proves that
    // reading resets it to wfInternal.
    s.SystemSettings.WeightMode = TWeightMode::wfRealImag;
    s.SystemSettings.FileFormat = TRepresentation::repAdmittance;  // the re-saved file is impedance already

    ASSERT_TRUE(read(text, "/data/again.dat").ok);
    EXPECT_EQ(s.SystemSettings.WeightMode, TWeightMode::wfInternal);
    ASSERT_EQ(s.NumPoints, 5);
    for (int i = 1; i <= 5; ++i)
        for (int c = 0; c < 3; ++c) {
            const double stored = (c == 0 ? s.FreqData : c == 1 ? s.ZReData : s.ZImData)[i];
            // Eight significant digits are off by at most half a unit in the last one, relatively
            // 5e-8 in the worst case. For -123456789.123 the file holds -1.2345679E+08, an error
            // of about 0.88 against an allowed 6.17.
            EXPECT_NEAR(stored, values[i - 1][c], 5e-8 * std::abs(values[i - 1][c])) << i << "," << c;
        }
    for (std::size_t r = 1; r <= 5; ++r) EXPECT_EQ(s.FileInfo[r], "kept line " + std::to_string(r));
}

struct TargetCase {
    const char* dataFile;
    // Passed in explicitly, so both kinds of path are checked on whatever system runs the tests.
    PathStyle style;
    const char* target;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.dataFile ? c.dataFile : "")) << ", "
        << ::testing::PrintToString(std::string(c.target ? c.target : "")) << "}";
}

class ResavedTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ResavedTargetTest, TakesTheDigitsOfACapitalPExtension)
{
    EXPECT_EQ(ResavedTargetName(GetParam().dataFile, GetParam().style), GetParam().target);
}

// After a capital P at most two characters are carried over behind a hyphen: P123 gives -12, and a
// bare P leaves just the hyphen. Other extensions, a lower-case p among them, are replaced by
// .dat. A name already ending in .dat maps to itself, so saving then targets the file that was
// read.
const TargetCase kTargets[] = {
    {"/meas/run.P12", PathStyle::Posix, "/meas/run-12.dat"},
    {"/meas/run.P", PathStyle::Posix, "/meas/run-.dat"},
    {"/meas/run.p12", PathStyle::Posix, "/meas/run.dat"},
    {"/meas/run.P1", PathStyle::Posix, "/meas/run-1.dat"},
    {"/meas/run.P123", PathStyle::Posix, "/meas/run-12.dat"},
    {"/meas/run", PathStyle::Posix, "/meas/run.dat"},
    {"run.dat", PathStyle::Posix, "run.dat"},
    {"C:\\meas\\cell1.P01", PathStyle::Windows, "C:\\meas\\cell1-01.dat"},
    {"C:\\meas\\cell1.Z", PathStyle::Windows, "C:\\meas\\cell1.dat"},
    {"C:\\meas\\cell1.dat", PathStyle::Windows, "C:\\meas\\cell1.dat"},
};
INSTANTIATE_TEST_SUITE_P(Names, ResavedTargetTest, ::testing::ValuesIn(kTargets));

class SaveDefaultTest : public ReadTest {
protected:
    ScratchDir dir;
};

TEST_F(SaveDefaultTest, WritesNextToTheFileReadAndDisablesTheButton)
{
    const std::string source = dir.file("run.P12");
    // A copy is used under a name chosen for its extension: .P12 leads to run-12.dat, apart from
    // the source.
    std::filesystem::copy_file(testing::FixturePath("autolab.P01"), source);
    ASSERT_TRUE(OpenDataFile(s, tp.platform, form1, source, OpenOptions{false}).ok);
    ASSERT_TRUE(tp.commands.isEnabled(UiItem::SpeedButton2));

    SpeedButton2Click(s, tp.platform);
    EXPECT_TRUE(tp.messages.warnings.empty());
    EXPECT_FALSE(tp.commands.isEnabled(UiItem::SpeedButton2, true));
    EXPECT_EQ(FileBytes(dir.file("run-12.dat")), ResavedFileText(s));
}

TEST_F(SaveDefaultTest, ReplacesTheDatFileItWasReadFrom)
{
    const std::string source = dir.file("cell.dat");
    std::filesystem::copy_file(testing::FixturePath("generic.dat"), source);
    ASSERT_TRUE(OpenDataFile(s, tp.platform, form1, source, OpenOptions{false}).ok);
    tp.messages.answers.push_back(true);
    SpeedButton2Click(s, tp.platform);
    EXPECT_EQ(tp.messages.questions, std::vector<std::string>{"Replace the measured data file\r" + source + "?"});
    EXPECT_EQ(FileBytes(source), ResavedFileText(s));
    // Only the data file itself may remain, so no temporary or backup file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(SaveDefaultTest, RefusedAfterAFailedReadSoTheFileIsNotOverwritten)
{
    const std::string source = dir.file("cell.dat");
    std::filesystem::copy_file(testing::FixturePath("generic.dat"), source);
    ASSERT_TRUE(OpenDataFile(s, tp.platform, form1, source, OpenOptions{false}).ok);
    // The header announces five points and two follow, so the read fails while the file's name
    // still leads to the same target.
    const std::string truncated = CrLfLines({"head", "", "", "", "", "", "5", "1 1 -1", "2 1 -1"});
    WriteBytes(source, truncated);
    ASSERT_FALSE(OpenDataFile(s, tp.platform, form1, source, OpenOptions{false}).ok);
    EXPECT_FALSE(tp.commands.isEnabled(UiItem::SpeedButton2, true));

    tp.messages.warnings.clear();
    // The handler is called although the button is disabled, because it has to refuse by itself as
    // well.
    SpeedButton2Click(s, tp.platform);
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::DataNotSaved)});
    EXPECT_EQ(FileBytes(source), truncated);
}

TEST_F(SaveDefaultTest, FailedWriteLeavesTheTargetAndKeepsTheButtonEnabled)
{
    // The target run-12.dat is a folder, which no file can replace.
    const std::string source = dir.file("run.P12");
    std::filesystem::copy_file(testing::FixturePath("autolab.P01"), source);
    std::filesystem::create_directory(dir.path() / "run-12.dat");
    WriteBytes(dir.path() / "run-12.dat" / "inside.txt", "old");
    ASSERT_TRUE(OpenDataFile(s, tp.platform, form1, source, OpenOptions{false}).ok);

    SpeedButton2Click(s, tp.platform);
    // A folder is no measured file to ask about; the warning's second line says why it failed.
    EXPECT_TRUE(tp.messages.questions.empty());
    const std::string why = std::error_code(EISDIR, std::generic_category()).message();
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::DataNotSaved) + "\r" + why});
    // A failed write leaves the command available for another try.
    EXPECT_TRUE(tp.commands.isEnabled(UiItem::SpeedButton2));
    EXPECT_EQ(FileBytes(dir.path() / "run-12.dat" / "inside.txt"), "old");
}

TEST_F(SaveDefaultTest, NothingReadYetIsRefused)
{
    SpeedButton2Click(s, tp.platform);
    EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::DataNotSaved)});
}

struct OverwriteCase {
    const char* name;
    const char* fixture;  // copied to the source name
    const char* source;
    const char* existing;  // fixture already at the target, or nullptr
    const char* target;
    // Whether a question is expected. Where it is false, the answer in the row plays no part.
    bool asked;
    bool answer;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const OverwriteCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.fixture ? c.fixture : "")) << ", "
        << ::testing::PrintToString(std::string(c.source ? c.source : "")) << ", "
        << ::testing::PrintToString(std::string(c.existing ? c.existing : "")) << "}";
}

// Only a file that is not a re-saved file is worth a question; No keeps it byte for byte.
const OverwriteCase kOverwrites[] = {
    {"MeasuredFileItselfYes", "generic.dat", "cell.dat", nullptr, "cell.dat", true, true},
    {"MeasuredFileItselfNo", "generic.dat", "cell.dat", nullptr, "cell.dat", true, false},
    {"OtherMeasuredFileNo", "autolab.P01", "run.P12", "generic.dat", "run-12.dat", true, false},
    {"ResavedFileWithoutAsking", "autolab.P01", "run.P12", "resaved.dat", "run-12.dat", false, false},
    {"ResavedFileWithWeightsNo", "autolab.P01", "run.P12", "resaved-weights.dat", "run-12.dat", true, false},
    {"ResavedFileReadBack", "resaved.dat", "again.dat", nullptr, "again.dat", false, false},
    {"NewFileWithoutAsking", "autolab.P01", "run.P12", nullptr, "run-12.dat", false, false},
};

class SaveDefaultOverwriteTest : public SaveDefaultTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(SaveDefaultOverwriteTest, AsksBeforeAMeasuredFileIsReplaced)
{
    const OverwriteCase& c = GetParam();
    const std::string source = dir.file(c.source);
    const std::string target = dir.file(c.target);
    std::filesystem::copy_file(testing::FixturePath(c.fixture), source);
    // copy_file without options fails if the target exists, so a row may name an existing file
    // only when source and target differ.
    if (c.existing) std::filesystem::copy_file(testing::FixturePath(c.existing), target);
    ASSERT_TRUE(OpenDataFile(s, tp.platform, form1, source, OpenOptions{false}).ok);
    // Also true in the rows where the target is the source itself, not only where another fixture
    // was placed there.
    const bool existed = std::filesystem::exists(target);
    const std::string before = existed ? FileBytes(target) : std::string();
    // Queued for every row. The rows that expect no question carry No, so an unexpected question
    // would also leave the file unwritten and fail the byte comparison.
    tp.messages.answers.push_back(c.answer);

    SpeedButton2Click(s, tp.platform);
    EXPECT_EQ(tp.messages.questions.size() == 1, c.asked);
    // NewFileWithoutAsking is written although its answer is No, since nobody asks;
    // OtherMeasuredFileNo is asked and refused, so the earlier bytes must remain.
    const bool written = !c.asked || c.answer;
    if (written) {
        EXPECT_EQ(FileBytes(target), ResavedFileText(s));
        EXPECT_TRUE(tp.messages.warnings.empty());
    } else {
        EXPECT_EQ(FileBytes(target), before);
        EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{std::string(msg::DataNotSaved)});
        EXPECT_TRUE(tp.commands.isEnabled(UiItem::SpeedButton2));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveDefaultOverwriteTest, ::testing::ValuesIn(kOverwrites),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
