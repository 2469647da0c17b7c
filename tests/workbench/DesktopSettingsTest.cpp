// The desktop's settings file: what is written reads back the same, a damaged line costs only
// itself, and the file goes beside KKsystem.dat without touching it.
#include <gtest/gtest.h>

#include <fstream>

#include "WorkbenchFixture.h"
#include "workbench/DesktopSettings.h"

namespace norvane {
namespace {

// Sends settings through their text form or a file and back, and compares the outcome with what
// went in. Full supplies the sample for the round trips, including a recent path with " = " in its
// name, which must not be taken for the separator of key and value. Other tests feed the parser
// damaged or out-of-range lines and expect defaults or bounds in their place. The test settings
// also travel a second way, into the bench's state with ApplyTestSettings and out again with
// TestSettingsOf.
DesktopSettings Full()
{
    DesktopSettings d;
    d.windowGeometry = "01d9d0cb0003";
    d.windowLayout = "000000ff00";
    d.lastFolder = "/home/u/data dir";
    d.recentFiles = {"/home/u/a.mpt", "/home/u/b = c.dat"};
    d.showDifferenceGraph = false;
    d.modelAsLine = false;
    d.bodeModulus = true;
    d.exportSize = {1200, 800, 2.5};
    d.test = RememberedTestSettings{
        TKKTransformKind::kkImagToReal, TTransformMode::tmAdmittance, 8.5, true, 0.7, true, false};
    return d;
}

TEST(DesktopSettingsTest, WhatIsWrittenReadsBackTheSame)
{
    const DesktopSettings d = Full();
    const std::string text = DesktopSettingsText(d);
    EXPECT_EQ(ParseDesktopSettings(text), d);
    // Every line ends in CR LF, as the program's other files do.
    EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);
    // The check above looks at the first line end only; a later LF written without its CR would
    // make these counts differ.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
    // LF alone reads the same.
    std::string lf = text;
    std::erase(lf, '\r');
    EXPECT_EQ(ParseDesktopSettings(lf), d);
}

struct DamagedLine {
    const char* name;
    const char* line;
};
void PrintTo(const DamagedLine& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedLineTest : public ::testing::TestWithParam<DamagedLine> {};

TEST_P(DamagedLineTest, CostsOnlyItself)
{
    // The damaged line stands between two good ones: the folder shows that earlier values survive,
    // the model line that parsing goes on afterwards.
    const std::string text = "folder.last = /data\r\n" + std::string(GetParam().line) + "\r\nplot.modelline = 0\r\n";
    const DesktopSettings d = ParseDesktopSettings(text);
    EXPECT_EQ(d.lastFolder, "/data");
    EXPECT_FALSE(d.modelAsLine);
    EXPECT_FALSE(d.test.has_value()) << "a refused test value must not invent test settings";
    EXPECT_TRUE(d.recentFiles.empty());
    EXPECT_TRUE(d.showDifferenceGraph);
}

// A number outside its range is refused here, not moved to the nearest bound: a density of 20
// leaves no test settings at all. A fraction for an enumeration is refused too, so 1.5 is not cut
// down to 1.
const DamagedLine DamagedLines[] = {
    {"DensityAboveRange", "test.taupdecade = 20"},
    {"DensityNotANumber", "test.taupdecade = seven"},
    {"KindOutsideEnumeration", "test.kind = 3"},
    {"KindFraction", "test.mode = 1.5"},
    {"MuCritZero", "test.mucrit = 0"},
    {"FlagNotAFlag", "test.differencegraph = maybe"},
    {"NoEqualsSign", "recent /home/u/a.mpt"},
    {"EmptyRecent", "recent = "},
    {"UnknownKey", "window.colour = blue"},
};
INSTANTIATE_TEST_SUITE_P(Lines, DamagedLineTest, ::testing::ValuesIn(DamagedLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopSettingsTest, AnExportSizeOutsideItsBoundsIsBroughtWithinThem)
{
    const DesktopSettings d = ParseDesktopSettings("export.width = 50\nexport.height = 99999\nexport.scale = nan\n");
    // 50 is raised to the smallest width and 99999 lowered to the largest height. NaN lies on
    // neither side of a bound, so the scale becomes 1.0 instead.
    EXPECT_EQ(d.exportSize, (ExportSize{MinExportWidth, MaxExportHeight, 1.0}));
    // 10.5 is no whole number, so the line is dropped and the default width stays; clamping would
    // have given MinExportWidth.
    EXPECT_EQ(ParseDesktopSettings("export.width = 10.5\n").exportSize.width, ExportSize{}.width);
    EXPECT_EQ(ClampedExportSize({1000, 700, 20.0}), (ExportSize{1000, 700, MaxExportScale}));
}

TEST(DesktopSettingsTest, RecentFilesNewestFirstWithoutRepeatsUpToTheLimit)
{
    std::vector<std::string> recent;
    // Adds /f0 to /f11, each at the front. With /f11 first and /f2 last, ten remain, so the
    // expectations below hold only for a limit of 10.
    for (int i = 0; i < 12; ++i) AddRecentFile(recent, "/f" + std::to_string(i));
    ASSERT_EQ(recent.size(), MaxRecentFiles);
    EXPECT_EQ(recent.front(), "/f11");
    EXPECT_EQ(recent.back(), "/f2");
    // /f5 is already in the list, so it moves to the front and no other entry drops out.
    AddRecentFile(recent, "/f5");
    EXPECT_EQ(recent.size(), MaxRecentFiles);
    EXPECT_EQ(recent.front(), "/f5");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "/f5"), 1);
    // An empty path is ignored and does not become the newest entry.
    AddRecentFile(recent, "");
    EXPECT_EQ(recent.front(), "/f5");
}

TEST(DesktopSettingsTest, PathWithALineBreakIsLeftOut)
{
    DesktopSettings d;
    // A line break inside a path would split its entry into two lines of the file. Such a path is
    // dropped whole, and the good one beside it is kept.
    d.recentFiles = {"/a\nb", "/c"};
    d.lastFolder = "/x\r\ny";
    const DesktopSettings back = ParseDesktopSettings(DesktopSettingsText(d));
    EXPECT_EQ(back.recentFiles, std::vector<std::string>{"/c"});
    EXPECT_EQ(back.lastFolder, "");
}

TEST(DesktopSettingsTest, FileBesideTheSystemFileLeavesItAsItWas)
{
    testing::ScratchDir dir;
    // Only the path is formed; neither the file nor its folder exists yet, which the later checks
    // rely on.
    const std::string system = (dir.path() / "norvane" / "KKsystem.dat").string();
    const std::string desktop = DesktopSettingsFileBeside(system);
    EXPECT_EQ(desktop, (dir.path() / "norvane" / "norvane-desktop.conf").string());
    EXPECT_EQ(DesktopSettingsFileBeside(""), "");
    // The folder is made when it is not there yet.
    ASSERT_TRUE(WriteDesktopSettings(desktop, Full()));
    EXPECT_EQ(ReadDesktopSettings(desktop), Full());
    EXPECT_FALSE(std::filesystem::exists(system));
    // A file that is not there reads as the defaults, as on a first start.
    EXPECT_EQ(ReadDesktopSettings((dir.path() / "missing.conf").string()), DesktopSettings{});
}

TEST(DesktopSettingsTest, TestSettingsGoBackIntoTheStateWithinTheirRanges)
{
    testing::Bench b;
    const RememberedTestSettings t{
        TKKTransformKind::kkRealToImag, TTransformMode::tmDielectric, 5.0, true, 0.6, false, true};
    ApplyTestSettings(*b.s, t);
    EXPECT_EQ(TestSettingsOf(*b.s), t);
    // Two out-of-range values end differently: the density of 50 is lowered to its maximum, while
    // the MuCrit of 3.0 goes back to its default.
    ApplyTestSettings(*b.s, {TKKTransformKind::kkComplex, TTransformMode::tmImpedance, 50.0, false, 3.0, false, false});
    EXPECT_EQ(b.s->TauPerDecade, MaxTauPerDecade);
    EXPECT_EQ(b.s->MuCrit, DefMuCrit);
}

}  // namespace
}  // namespace norvane
