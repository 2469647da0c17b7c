// The spectra panel's entries: every sweep of a file with its label, points and range; a folder
// as its data files in the order of their names; refused files named, nothing changed.
#include <gtest/gtest.h>

#include <set>

#include "WorkbenchFixture.h"
#include "workbench/SpectrumCatalog.h"

namespace norvane {
namespace {

using testing::Bench;
using testing::ExamplePath;

// Checks how data files become catalog entries: one entry for each sweep, with its label, point
// count and frequency range. Single files go through CatalogFile and a folder through
// CatalogPaths, which gathers the entries of its files into one list and names the files it
// refused; FindEntry then locates a sweep in that list by path and number. Folder contents are
// built in a scratch directory, and the last test is skipped when its corpus file is absent.
TEST(SpectrumCatalogTest, EveryCycleOfAFileIsAnEntryWithItsLabel)
{
    Bench b;
    const CatalogRead read = CatalogFile(*b.s, ExamplePath("twelve-cycles.mpt"));
    ASSERT_EQ(read.entries.size(), 12u);
    EXPECT_TRUE(read.refused.empty());
    for (int k = 0; k < 12; ++k) {
        // The vector counts from 0 and spectrum from 1, so index 0 holds cycle 1.
        const SpectrumEntry& e = read.entries[static_cast<std::size_t>(k)];
        EXPECT_EQ(e.spectrum, k + 1);
        EXPECT_EQ(e.spectrumCount, 12);
        EXPECT_EQ(EntryLabel(e), "cycle number " + std::to_string(k + 1));
        EXPECT_EQ(e.points, 36u);
        EXPECT_EQ(EntryRangeText(e), "10 mHz to 100 kHz");
        EXPECT_EQ(e.verdict, TVerdict::vdNone);
    }
    // Listing reads into a copy: the data set is as it was.
    EXPECT_EQ(b.s->NumPoints, 0);
    EXPECT_TRUE(b.tp.messages.warnings.empty());
}

TEST(SpectrumCatalogTest, AFileOfTheGenericLayoutIsOneEntryWithoutLabel)
{
    Bench b;
    const CatalogRead read = CatalogFile(*b.s, ExamplePath("two-arc.dat"));
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].points, 50u);
    EXPECT_EQ(EntryLabel(read.entries[0]), "");
    EXPECT_EQ(EntryRangeText(read.entries[0]), "10 mHz to 100 kHz");
}

TEST(SpectrumCatalogTest, SweepsWithoutLabelAreNumbered)
{
    SpectrumEntry e;
    e.spectrum = 2;
    e.spectrumCount = 3;
    // With no label of its own, a sweep of several is named by its number; a label from the file,
    // set below, takes precedence.
    EXPECT_EQ(EntryLabel(e), "sweep 2");
    e.label = "loop 4";
    EXPECT_EQ(EntryLabel(e), "loop 4");
}

TEST(SpectrumCatalogTest, AFolderListsItsDataFilesAndNamesTheOthers)
{
    Bench b;
    testing::ScratchDir dir;
    // Copied in the reverse of name order, so the checks on the first and last entry show that the
    // list is ordered by name.
    std::filesystem::copy_file(ExamplePath("two-arc.dat"), dir.path() / "b-two-arc.dat");
    std::filesystem::copy_file(ExamplePath("twelve-cycles.mpt"), dir.path() / "a-cycles.mpt");
    // The length is given because the bytes contain zeros: without it the string would end after
    // the first 8 of its 16 bytes.
    testing::WriteBytes(dir.path() / "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    testing::WriteBytes(dir.path() / ".hidden.dat", "not listed");
    std::filesystem::create_directory(dir.path() / "sub");

    const CatalogRead read = CatalogPaths(*b.s, {dir.path().string()});
    // Twelve cycles plus the single sweep of the other file.
    ASSERT_EQ(read.entries.size(), 13u);
    EXPECT_EQ(EntryFileName(read.entries.front()), "a-cycles.mpt");
    EXPECT_EQ(EntryFileName(read.entries.back()), "b-two-arc.dat");
    // Only the picture is named as refused; the hidden file and the subfolder are passed over
    // silently.
    ASSERT_EQ(read.refused.size(), 1u);
    EXPECT_TRUE(read.refused[0].starts_with("picture.png: ")) << read.refused[0];
    EXPECT_EQ(FindEntry(read.entries, dir.file("a-cycles.mpt"), 12), 11u);
    // Sweep 12 sits at index 11 above; a sweep that is not listed gives the size of the list, so
    // compare with it before indexing.
    EXPECT_EQ(FindEntry(read.entries, dir.file("a-cycles.mpt"), 13), read.entries.size());
}

}  // namespace
}  // namespace norvane

namespace norvane {
namespace {

TEST(SpectrumCatalogTest, TheTwelveSweepsOfAnEcLabBinaryFileAreTwelveLabelledEntries)
{
    const std::string path =
        std::string(NORVANE_CORPUS_DIR) + "/nomad-hzb_nomad-chemical-energy__tests_data_PEIS_nesd.mpr";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << NORVANE_CORPUS_DIR;
    testing::Bench b;
    const CatalogRead read = CatalogFile(*b.s, path);
    ASSERT_EQ(read.entries.size(), 12u);
    std::set<std::string> labels;
    for (const SpectrumEntry& e : read.entries) {
        EXPECT_TRUE(EntryLabel(e).starts_with("cycle ")) << EntryLabel(e);
        labels.insert(EntryLabel(e));
        EXPECT_GT(e.points, 5u);
    }
    // The set drops duplicates, so a size of 12 means no two sweeps share a label.
    EXPECT_EQ(labels.size(), 12u);
}

}  // namespace
}  // namespace norvane
