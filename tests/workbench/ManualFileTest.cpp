// Help's manual: the first folder that holds the pages wins; a folder without them, or a folder
// in the place of the page, is passed over.
#include <gtest/gtest.h>

#include "WorkbenchFixture.h"
#include "workbench/ManualFile.h"

namespace norvane {
namespace {

TEST(ManualFileTest, TheFirstFolderHoldingThePagesWins)
{
    testing::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "build" / "help");
    std::filesystem::create_directories(dir.path() / "odd" / "index.html");
    std::filesystem::create_directories(dir.path() / "installed");
    testing::WriteBytes(dir.path() / "installed" / "index.html", "<html></html>");
    const std::string empty = (dir.path() / "build" / "help").string();
    const std::string odd = (dir.path() / "odd").string();
    const std::string installed = (dir.path() / "installed").string();
    EXPECT_EQ(FindManual({"", empty, odd, installed}), installed + "/index.html");
    EXPECT_EQ(FindManual({empty, odd}), "");
    testing::WriteBytes(dir.path() / "build" / "help" / "index.html", "<html></html>");
    EXPECT_EQ(FindManual({empty, installed}), empty + "/index.html");
}

}  // namespace
}  // namespace norvane
