// Notes about a file as a whole (the spectra beyond the 1,000 read) are printed once per file by
// norvane-kk, not once per spectrum.
#include <gtest/gtest.h>

#include <string>

#include "ToolRunner.h"

namespace norvane::testing {
namespace {

TEST(FileNotes, TheSpectraCapIsWarnedOncePerFile)
{
    ScratchFolder dir;
    // A cycle column that changes every six rows: 1,005 spectra of six points each.
    std::string text = "freq\tZre\tZim\tcycle\n";
    for (int k = 1; k <= 1005; ++k)
        for (int p = 0; p < 6; ++p)
            text += std::to_string(1000.0 / (p * 9 + 1)) + "\t" + std::to_string(100 + 10 * p) + "\t" +
                std::to_string(-5 - p) + "\t" + std::to_string(k) + "\n";
    WriteBytes(dir / "many.txt", text);
    for (const char* jobs : {"1", "4"}) {
        const auto r = dir.run({"--jobs", jobs, "many.txt"});
        const std::string note = "File holds 1005 spectra, the first 1000 are read";
        std::size_t count = 0;
        for (std::size_t at = r.err.find(note); at != std::string::npos; at = r.err.find(note, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << "--jobs " << jobs;
        EXPECT_EQ(r.outLines().size(), 1001u) << "--jobs " << jobs;
    }
}

}  // namespace
}  // namespace norvane::testing
