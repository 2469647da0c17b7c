// Tests of the Open command as the main window runs it: the dialog, the commands a read enables
// or disables, the status panels and the settings file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

#include <string>

#include "DataFileTestSupport.h"
#include "core/Messages.h"
#include "datafiles/DataFileReader.h"
#include "util/TextHelpers.h"

namespace norvane {
namespace {

using testing::CrLfLines;
using testing::FileBytes;
using testing::FixturePath;
using testing::ReadTest;
using testing::ScratchDir;

// The names are printed when a check fails and are paired with kDataUiItems by index, so both
// arrays need the same order and length.
const char* const kDataItems[] = {"KKTransform1", "Graphics1", "SpeedButton2"};
constexpr UiItem kDataUiItems[] = {UiItem::KKTransform1, UiItem::Graphics1, UiItem::SpeedButton2};

class OpenCommandTest : public ReadTest {
protected:
    // Checks that the three commands needing data, and the automatic popup, are all on or all off;
    // they must change together.
    void expectDataCommands(bool on)
    {
        // The second argument is the opposite of the expected state, so an item that no read has
        // set cannot pass by its fallback value.
        for (std::size_t i = 0; i < std::size(kDataUiItems); ++i)
            EXPECT_EQ(tp.commands.isEnabled(kDataUiItems[i], !on), on) << kDataItems[i];
        EXPECT_EQ(tp.commands.autoPopup, on);
    }
};

TEST_F(OpenCommandTest, DialogStartsInDataDirWithTheFilter)
{
    // No answer is queued, so the dialog ends as cancelled, but its request is recorded and can be
    // examined.
    OpenItemClick(s, tp.platform, form1);
    ASSERT_EQ(tp.files.openRequests.size(), 1u);
    const FileDialogRequest& request = tp.files.openRequests[0];
    EXPECT_EQ(request.initialDir, "/start/");
    EXPECT_EQ(request.filter,
              "All files (*.*)|*.*|Standard files (*.dat)|*.DAT|Zplot files (*.Z; *.ZPL)|*.Z;*.ZPL|"
              "Autolab files (*.P**)|*.P**|Autolab DFR (*,DFR)|*.DFR|Voltalab files (*.CRV)|*.CRV|");
    EXPECT_TRUE(request.mustExist);
    EXPECT_FALSE(request.confirmOverwrite);
}

TEST_F(OpenCommandTest, CancelChangesNothing)
{
    s.DataFileName = "/old/file.dat";
    // With no queued answer this is a cancel. It must return before touching the name, the
    // commands or the panels, so the file read before stays current.
    OpenItemClick(s, tp.platform, form1);
    EXPECT_EQ(s.DataFileName, "/old/file.dat");
    EXPECT_TRUE(tp.messages.warnings.empty());
    EXPECT_TRUE(tp.commands.enabled.empty());
    EXPECT_TRUE(tp.status.writes.empty());
}

TEST_F(OpenCommandTest, SuccessfulReadEnablesTheDataCommandsAndFillsThePanels)
{
    ScratchDir dir;
    // Opening a file writes the settings, so they are directed into the scratch directory.
    s.SettingsFile = dir.file("KKsystem.dat");
    const std::string path = FixturePath("acm.txt").string();
    tp.files.openAnswers.push_back(path);
    // Stands for a model fitted to an earlier file; the read must clear it, because it does not
    // belong to the new data.
    s.KKDone = true;
    OpenItemClick(s, tp.platform, form1);
    EXPECT_TRUE(tp.messages.warnings.empty());
    expectDataCommands(true);
    EXPECT_EQ(s.DataFileName, path);
    EXPECT_TRUE(s.DataSetIntact);
    EXPECT_FALSE(s.KKDone);
    EXPECT_EQ(tp.status.panels[3], "ChiSq=");
    // The panel shows up to 40 characters whole and shortens longer paths. Which case applies
    // depends on where the fixtures lie, so the test allows for both.
    EXPECT_EQ(tp.status.panels[2], path.size() <= 40 ? path : ShortenPath(path, 40));
    // The folder of the opened file becomes the data folder.
    EXPECT_EQ(s.SystemSettings.DataDir, PathDir(path));
    EXPECT_DOUBLE_EQ(s.DataFreqMin, 1.0);
    EXPECT_DOUBLE_EQ(s.DataFreqMax, 1e5);
}

TEST_F(OpenCommandTest, ShortNameIsShownWhole)
{
    ASSERT_TRUE(read(FileBytes(FixturePath("acm.txt")), "/m/a.txt").ok);
    EXPECT_EQ(tp.status.panels[2], "/m/a.txt");
}

struct FailedReadCase {
    const char* name;
    std::string text;
    std::string message;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const FailedReadCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.text)) << ", " << ::testing::PrintToString(std::string(c.message))
        << "}";
}

// Derives from OpenCommandTest rather than ReadTest to have expectDataCommands at hand.
class FailedReadTest : public OpenCommandTest, public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(FailedReadTest, DisablesWhatAnEarlierReadEnabled)
{
    // Without this good read the commands would never have been enabled, and finding them disabled
    // would prove little.
    ASSERT_TRUE(readFixture("acm.txt").ok);
    s.KKDone = true;
    tp.status.panels[3] = "ChiSq= 1.0E-03";
    const ReadOutcome out = read(GetParam().text, "/data/bad.txt");
    EXPECT_EQ(out.error, GetParam().message);
    EXPECT_EQ(tp.messages.warnings.back(), GetParam().message);
    expectDataCommands(false);
    EXPECT_FALSE(s.DataSetIntact);
    // The name of the refused file is stored even though panel 2 is emptied, so DataFileName alone
    // does not mean that data is loaded.
    EXPECT_EQ(s.DataFileName, "/data/bad.txt");
    // Nothing of the previous file is shown as if it were current: no name, chi-square or model.
    EXPECT_FALSE(s.KKDone);
    EXPECT_FALSE(s.PlotShown);
    EXPECT_EQ(tp.status.panels[2], "");
    EXPECT_EQ(tp.status.panels[3], "ChiSq=");
}

// The first file states three points but holds one. The missing two would have frequency 0, yet
// the message is about the number of points, so that check comes before the frequency checks. The
// other files hold five points to get past it.
const FailedReadCase kFailedReads[] = {
    {"NotRecognized", CrLfLines({"ACM Instruments", "3", "1", "1", "1"}),
     testing::NotRecognized("only 3 points read, at least 5 are needed")},
    {"ZeroFrequency",
     CrLfLines({"ACM Instruments", "5", "0", "1", "1", "1", "1", "1", "2", "1", "1", "3", "1", "1", "4", "1", "1"}),
     std::string(msg::ZeroFreq)},
    // A negative frequency anywhere sorts to the front.
    {"NegativeFrequency",
     CrLfLines({"ACM Instruments", "5", "1", "1", "1", "2", "1", "1", "-3", "1", "1", "4", "1", "1", "5", "1", "1"}),
     std::string(msg::NegativeFreq)},
    {"AllNegative",
     CrLfLines(
         {"ACM Instruments", "5", "-1", "1", "1", "-2", "1", "1", "-3", "1", "1", "-4", "1", "1", "-5", "1", "1"}),
     std::string(msg::NegativeFreq)},
};
INSTANTIATE_TEST_SUITE_P(Reads, FailedReadTest, ::testing::ValuesIn(kFailedReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenCommandTest, FileThatCannotBeOpenedSaysWhy)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "folder.dat");
    testing::WriteBytes(dir.path() / "locked.dat", "1 1 1\r\n");
    std::filesystem::permissions(dir.path() / "locked.dat", std::filesystem::perms::none);
    testing::WriteBytes(dir.path() / "huge.dat", "");
    // Growing the empty file sets its size one byte over the limit without writing the content.
    std::filesystem::resize_file(dir.path() / "huge.dat", MaxDataFileBytes + 1);
    // Never opened: a pipe with no writer would block the read for good.
    ASSERT_EQ(::mkfifo(dir.file("pipe.dat").c_str(), 0600), 0);
    // Root reads a file without permissions, so that case is only checked where it applies.
    const bool locked = !std::ifstream(dir.file("locked.dat")).good();
    // An empty reason marks a case that cannot be produced here and is skipped in the loop.
    const std::pair<const char*, std::string_view> cases[] = {
        {"missing.dat", msg::FileNotFound},
        {"folder.dat", msg::FileIsFolder},
        {"huge.dat", msg::FileTooLarge},
        {"pipe.dat", msg::FileNotRegular},
        {"locked.dat", locked ? msg::FileNotPermitted : std::string_view{}},
    };
    for (const auto& [name, reason] : cases) {
        if (reason.empty()) continue;
        // Every round starts from a good file, which fills FileInfo and the format name; only then
        // do the empty values below show that they were cleared.
        ASSERT_TRUE(readFixture("zplotw.z").ok);
        tp.messages.warnings.clear();
        const ReadOutcome out = OpenDataFile(s, tp.platform, form1, dir.file(name), OpenOptions{false});
        EXPECT_EQ(out.error, testing::NotRecognized(reason)) << name;
        // Comparing the whole list also proves that the user gets a single message per failed
        // file.
        EXPECT_EQ(tp.messages.warnings, std::vector<std::string>{out.error}) << name;
        EXPECT_EQ(s.DataFileName, dir.file(name));
        EXPECT_EQ(s.FileInfo[1], "") << name;
        EXPECT_EQ(s.DataFormatName, "") << name;
    }
}

TEST_F(OpenCommandTest, SettingsFileIsWrittenOnlyWhenAsked)
{
    ScratchDir dir;
    s.SettingsFile = dir.file("KKsystem.dat");
    const std::string data = FixturePath("autolab.P01").string();
    s.SystemSettings.WeightMode = TWeightMode::wfSingle;

    // The option false keeps the read from writing the settings; the default used further down
    // writes them.
    ASSERT_TRUE(OpenDataFile(s, tp.platform, form1, data, OpenOptions{false}).ok);
    EXPECT_FALSE(std::filesystem::exists(s.SettingsFile));

    // The first read has already switched the mode to internal. Setting it back makes the stored
    // value prove that the second read changed it before the file was written.
    s.SystemSettings.WeightMode = TWeightMode::wfSingle;
    ASSERT_TRUE(OpenDataFile(s, tp.platform, form1, data).ok);
    TSystemSettings stored;
    ASSERT_TRUE(ReadSystemFile(s.SettingsFile, stored));
    EXPECT_EQ(stored.DataDir, PathDir(data));
    // The weight mode the Autolab reader set is stored with the rest.
    EXPECT_EQ(stored.WeightMode, TWeightMode::wfInternal);
}

TEST_F(OpenCommandTest, SettingsAreWrittenAlsoWhenTheZeroFrequencyCheckFails)
{
    ScratchDir dir;
    s.SettingsFile = dir.file("KKsystem.dat");
    const ReadOutcome out = OpenDataText(
        s, tp.platform, form1, "/meas/zero.txt",
        CrLfLines({"ACM Instruments", "5", "0", "1", "1", "1", "1", "1", "2", "1", "1", "3", "1", "1", "4", "1", "1"}));
    EXPECT_EQ(out.error, msg::ZeroFreq);
    TSystemSettings stored;
    ASSERT_TRUE(ReadSystemFile(s.SettingsFile, stored));
    // The data folder is set before the frequencies are checked, so a file refused for a zero
    // frequency still moves it, and the settings keep that.
    EXPECT_EQ(stored.DataDir, "/meas/");
}

TEST_F(OpenCommandTest, SameFileGetsTheSameTimeConstantsAfterASmallSelection)
{
    // Six points over five decades: a selection of the first three lowers the density to fit.
    ASSERT_TRUE(readFixture("acm.txt").ok);
    const std::uint16_t numTau = s.NumTau;
    const double density = s.TauPerDecade;
    // The fixture has one point per decade from 1 Hz, so an upper bound of 100 Hz ends the
    // selection at point 3. The text takes effect only when Edit3Exit runs.
    form1.setEdit3Text("100");
    form1.Edit3Exit();
    ASSERT_EQ(s.FitLast, 3);
    ASSERT_LT(s.TauPerDecade, density);

    // The second read must start again from the full density and not from the one lowered for the
    // selection, or the result would depend on what was done before.
    ASSERT_TRUE(readFixture("acm.txt").ok);
    EXPECT_EQ(s.NumTau, numTau);
    EXPECT_EQ(s.TauPerDecade, density);
}

}  // namespace
}  // namespace norvane
