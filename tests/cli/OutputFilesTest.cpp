// The files norvane-kk writes: result files (bytes, names, failures) and the exported images.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

#include "SpectrumFiles.h"
#include "ToolRunner.h"
#include "util/TextForms.h"

namespace norvane::testing {
namespace {

using ::testing::HasSubstr;

// Runs norvane-kk in a scratch folder and checks the result files and images it leaves there, or
// that a refused run leaves none. The fixture writes spectra as inputs, runs the tool, and the
// tests then look at the exit status, the error text and the bytes on disk. Status 0 stands for
// success, 1 for a run in which some file failed, 2 for a run refused as a whole. Two
// parameterized suites reuse the fixture for tables of command lines whose outputs collide with
// inputs or with each other. Small helpers split result lines and read picture sizes.
std::vector<std::string> crlfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each search starts just past the previous CR LF, so a lone line feed does not split a line
    // but stays inside it, where a comparison shows it.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    // After the loop start is the position behind the last line end. A non-fatal check is needed
    // because the fatal ASSERT forms cannot be used in a function that returns a value.
    EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
    return lines;
}

// Reads one number from a result line by position. The line must reach to the wanted column and
// hold a number there; the caller checks the length of 68 first.
double fieldAt(const std::string& line, std::size_t column)
{
    // Columns are 12 characters wide with two blanks between them, so column k starts at 14 * k:
    // column 3 covers characters 42 to 53 and column 4 covers 56 to 67, the end of a line of 68.
    const std::string field = line.substr(column * 14, 12);
    // from_chars does not skip leading blanks, so the padding of a right-aligned number has to be
    // stepped over here.
    const std::size_t first = field.find_first_not_of(' ');
    double x = 0.0;
    std::from_chars(field.data() + first, field.data() + field.size(), x);
    return x;
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own scratch
// folder and no files from another.
class OutputFiles : public ::testing::Test {
protected:
    // Writes a readable spectrum under any name, whatever its extension, and returns the points so
    // that a test can compare the tool's output with them.
    std::vector<SpectrumPoint> writeSpectrum(const std::string& name, int n = 31)
    {
        // With the default of 31 points, the six decades from 0.1 Hz to 100 kHz are cut into 30
        // steps, five to a decade.
        auto points = TwoArcSpectrum(n, 0.1, 1e5);
        WriteBytes(dir / name, GenericFileText(points, "cell " + name));
        return points;
    }
    ScratchFolder dir;
};

TEST_F(OutputFiles, ResultFileHoldsTheTestRangeWithTheModel)
{
    auto points = writeSpectrum("cell.dat");
    // A file is already in place under the result's name, so the run has to replace it completely;
    // leftover text would break the line count below.
    WriteBytes(dir / "out.nrv", "an older result\r\n");
    const auto r = dir.run({"--fmin", "1", "--fmax", "1000", "--result", "out.nrv", "cell.dat"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto lines = crlfLines(ReadBytes(dir / "out.nrv"));
    // Points 6..21 (1 Hz to 1 kHz): six header lines, the count, sixteen data lines.
    ASSERT_EQ(lines.size(), 7u + 16u);
    // The third line is the title that writeSpectrum put into the input, carried over to the
    // result, and the seventh is the number of data lines.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{"KRA-KRO-ZZ", "KRA-KRO-ZZ", "cell cell.dat", "second header line", "third",
                                        "fourth", "16"}));
    for (std::size_t k = 0; k < 16; ++k) {
        const std::string& line = lines[7 + k];
        // Five steps per decade put 1 Hz at index 5 and 1 kHz at index 20, both inside the range,
        // which gives the 16 points.
        const SpectrumPoint& p = points[5 + k];
        ASSERT_EQ(line.size(), 68u);
        // Frequency, real and imaginary part are the input values: three fields of 12 and two gaps
        // of 2 make 40 characters.
        EXPECT_EQ(line.substr(0, 40), ExpText(12, p.f) + "  " + ExpText(12, p.re) + "  " + ExpText(12, p.im));
        EXPECT_EQ(line.substr(40, 2), "  ");
        EXPECT_EQ(line.substr(54, 2), "  ");
        // The model of a valid spectrum lies within a fraction of a percent of the data.
        const double modulus = std::hypot(p.re, p.im);
        // The tolerance is 0.5 % of the modulus and not of the single part, since one part can be
        // close to zero where the other is large.
        EXPECT_NEAR(fieldAt(line, 3), p.re, 5e-3 * modulus);
        EXPECT_NEAR(fieldAt(line, 4), p.im, 5e-3 * modulus);
    }
}

TEST_F(OutputFiles, SeveralInputsWriteOneResultEachIntoAFolder)
{
    writeSpectrum("a.dat", 20);
    writeSpectrum("b.txt", 40);
    // The unreadable file stands between two good ones: it turns the exit status to 1 but must not
    // keep its neighbours from being written.
    WriteBytes(dir / "bad.dat", "nothing\n");
    const auto r = dir.run({"--result", "results/kk", "--jobs", "2", "a.dat", "bad.dat", "b.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    // With several inputs --result names a folder, which is created with its parents when absent.
    // Each result takes the input's name with the extension changed to .nrv.
    EXPECT_EQ(crlfLines(ReadBytes(dir / "results/kk/a.nrv")).size(), 7u + 20u);
    EXPECT_EQ(crlfLines(ReadBytes(dir / "results/kk/b.nrv")).size(), 7u + 40u);
    EXPECT_FALSE(std::filesystem::exists(dir / "results/kk/bad.nrv"));
}

TEST_F(OutputFiles, InputsThatWouldShareAResultAreRefusedBeforeAnythingIsWritten)
{
    std::filesystem::create_directories(dir / "x");
    writeSpectrum("a.dat");
    writeSpectrum("x/a.dat");
    // The folder of an input is not part of its result's name, so both inputs lead to out/a.nrv.
    const auto r = dir.run({"--result", "out", "a.dat", "x/a.dat"});
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_THAT(
        r.err,
        HasSubstr("--result out/a.nrv (from a.dat) and --result out/a.nrv (from x/a.dat) would write the same file"));
    // Not even the output folder may exist, because the names are compared before it is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));

    WriteBytes(dir / "plain", "a file\n");
    const auto notFolder = dir.run({"--result", "plain", "a.dat", "x/a.dat", "--plot", "p"});
    EXPECT_EQ(notFolder.exitStatus, 2);
}

TEST_F(OutputFiles, AFailedResultWriteFailsTheFileAndLeavesNoPartialFile)
{
    writeSpectrum("cell.dat");
    // With a single input --result names a file, and its missing parent folders are not created,
    // unlike the folder given for several inputs. The error belongs to this one file, hence status
    // 1 and not 2.
    const auto r = dir.run({"--result", "no/such/folder/out.nrv", "cell.dat"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_THAT(r.err, HasSubstr("cell.dat: Data save error"));
    // The line says why the write failed.
    EXPECT_THAT(r.err, HasSubstr(std::error_code(ENOENT, std::generic_category()).message()));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

struct OwnInputCase {
    const char* name;
    std::vector<std::string> args;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const OwnInputCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << "}";
}

// Every way of naming an input as the result is refused before anything is written.
const OwnInputCase kOwnInputs[] = {
    {"SameName", {"--result", "a.dat", "a.dat"}},
    {"OtherSpelling", {"--result", "./sub/../a.dat", "a.dat"}},
    {"ThroughALink", {"--result", "link.dat", "a.dat"}},
    {"FolderOfTheInputs", {"--result", "res", "res/b.nrv", "res/c.nrv"}},
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class OwnInputTest : public OutputFiles, public ::testing::WithParamInterface<OwnInputCase> {};

TEST_P(OwnInputTest, ResultNeverWritesOverAnInput)
{
    // The folder must exist for the spelling ./sub/../a.dat to lead anywhere on disk.
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_directories(dir / "res");
    writeSpectrum("a.dat");
    // For the folder case the inputs already end in .nrv and lie in the result folder, so
    // res/b.nrv would be its own result.
    writeSpectrum("res/b.nrv");
    writeSpectrum("res/c.nrv");
    // A relative link target is resolved from the folder of the link, so link.dat leads to the
    // a.dat beside it.
    std::filesystem::create_symlink("a.dat", dir / "link.dat");
    // The contents are kept because the status alone would not show an input that was overwritten
    // before the refusal.
    const std::string before[] = {ReadBytes(dir / "a.dat"), ReadBytes(dir / "res/b.nrv"), ReadBytes(dir / "res/c.nrv")};

    const auto r = dir.run(GetParam().args);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_THAT(r.err, HasSubstr("would replace the input"));
    EXPECT_EQ(ReadBytes(dir / "a.dat"), before[0]);
    EXPECT_EQ(ReadBytes(dir / "res/b.nrv"), before[1]);
    EXPECT_EQ(ReadBytes(dir / "res/c.nrv"), before[2]);
}

INSTANTIATE_TEST_SUITE_P(Names, OwnInputTest, ::testing::ValuesIn(kOwnInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Every file a run writes is named before the first write and checked against every input and
// every other output; a clash ends the run with status 2 before anything is written.
struct ClashCase {
    const char* name;
    std::vector<std::string> args;
    // A part of the error text that names both sides of the clash, so a refusal for another reason
    // does not pass.
    const char* message;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const ClashCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.message ? c.message : "")) << "}";
}

// Later spectra of a file get their number before the extension, taken from the output's name:
// --result cycles.mpt leads to cycles-2.mpt for spectrum 2. The link rows need more than a
// comparison of path text: a hard link is a second name of the same file, linkdir is the working
// folder itself, and dangling.html points to out/a.nrv, which does not exist yet. In the standard
// output rows the clash is with the file that the runner redirects the tool's output to, next to
// the working folder.
const ClashCase kClashes[] = {
    // The second spectrum of cycles.mpt would write its result as cycles-2.mpt, an input.
    {"LaterSpectrumsResultOntoAnInput",
     {"--result", "cycles.mpt", "cycles-2.mpt"},
     "--result cycles-2.mpt (from spectrum 2 of cycles-2.mpt) would replace the input cycles-2.mpt"},
    {"NumberedResultInTheFolderOntoAnInput",
     {"--result", "res", "cycles.mpt", "res/cycles-2.nrv"},
     "--result res/cycles-2.nrv (from spectrum 2 of cycles.mpt) would replace the input res/cycles-2.nrv"},
    {"ReportThroughAHardLink", {"--report", "hard.html", "a.dat"}, "--report hard.html would replace the input a.dat"},
    {"ReportThroughAFolderLink",
     {"--report", "linkdir/a.dat", "a.dat"},
     "--report linkdir/a.dat would replace the input a.dat"},
    {"ResultAndSeriesCsv",
     {"--result", "out.nrv", "--series", "--series-csv", "./out.nrv", "a.dat"},
     "--result out.nrv and --series-csv ./out.nrv would write the same file"},
    {"ReportAndLaterSpectrumsResult",
     {"--result", "out", "--report", "out/cycles-2.nrv", "a.dat", "cycles.mpt"},
     "--result out/cycles-2.nrv (from spectrum 2 of cycles.mpt) and --report out/cycles-2.nrv would write the same "
     "file"},
    {"ResultThroughADanglingLinkOntoAnotherResult",
     {"--result", "out", "--report", "dangling.html", "a.dat", "cycles.mpt"},
     "--result out/a.nrv (from a.dat) and --report dangling.html would write the same file"},
    {"ResultOntoTheRedirectedStandardOutput",
     {"--result", "../stdout", "a.dat"},
     "standard output (redirected to that file) and --result ../stdout would write the same file"},
    {"DevStdoutOntoTheRedirectedStandardOutput",
     {"--result", "/dev/stdout", "a.dat"},
     "standard output (redirected to that file) and --result /dev/stdout would write the same file"},
#if NORVANE_KK_HAS_PLOT
    {"PictureOntoAnInput",
     {"--plot", "p", "p-residuals.png"},
     "--plot picture p-residuals.png would replace the input p-residuals.png"},
    {"PictureOfALaterSpectrumOntoAnInput",
     {"--plot", "p", "cycles.mpt", "p-cycles-2-complex.png"},
     "--plot picture p-cycles-2-complex.png (from spectrum 2 of cycles.mpt) would replace the input "
     "p-cycles-2-complex.png"},
    {"ResultOntoAPicture",
     {"--plot", "p", "--result", "p-complex.png", "a.dat"},
     "--result p-complex.png and --plot picture p-complex.png would write the same file"},
#endif
};

// Built like OwnInputTest, so its test can use writeSpectrum and the scratch folder.
class ClashTest : public OutputFiles, public ::testing::WithParamInterface<ClashCase> {};

// An EC-Lab export of two cycles: one file, two spectra.
std::string twoCycles()
{
    // The count of 3 includes the two lines before it ends and the row of column names, so data
    // starts on the fourth line.
    std::string text = "EC-Lab ASCII FILE\nNb header lines : 3\nfreq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\tcycle number\n";
    // The frequencies start again for the second cycle and the last column changes from 1 to 2.
    // The imaginary part is negated because the column is declared as -Im(Z).
    for (int cycle = 1; cycle <= 2; ++cycle)
        for (const auto& p : TwoArcSpectrum(41, 0.1, 1e5))
            text += Real17(p.f) + "\t" + Real17(p.re) + "\t" + Real17(-p.im) + "\t" + std::to_string(cycle) + "\n";
    return text;
}

TEST_P(ClashTest, IsRefusedBeforeAnythingIsWrittenAndEveryInputStaysIntact)
{
    namespace fs = std::filesystem;
    // All files that some row of the table needs are made for every row, so one row also shows
    // that files it does not mention stay unchanged.
    fs::create_directories(dir / "res");
    writeSpectrum("a.dat");
    WriteBytes(dir / "cycles.mpt", twoCycles());
    WriteBytes(dir / "cycles-2.mpt", twoCycles());
    writeSpectrum("res/cycles-2.nrv");
    writeSpectrum("p-residuals.png");
    writeSpectrum("p-cycles-2-complex.png");
    fs::create_hard_link(dir / "a.dat", dir / "hard.html");
    // The link points back to the folder that holds it. The recursive walk below does not follow
    // folder links by default, so it does not loop.
    fs::create_directory_symlink(".", dir / "linkdir");
    // The link is made although out/a.nrv does not exist; creating a symbolic link does not check
    // its target.
    fs::create_symlink("out/a.nrv", dir / "dangling.html");
    std::vector<std::pair<fs::path, std::string>> before;
    // is_regular_file looks through a link at its target, so links need the extra test. The hard
    // link counts as a regular file and is compared too.
    for (const auto& entry : fs::recursive_directory_iterator(dir.work()))
        if (entry.is_regular_file() && !entry.is_symlink()) before.emplace_back(entry.path(), ReadBytes(entry.path()));

    const auto r = dir.run(GetParam().args);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_THAT(r.err, HasSubstr(GetParam().message));
    // The refusal comes before the report, so not even a table header reaches standard output.
    EXPECT_EQ(r.out, "");
    for (const auto& [path, bytes] : before) EXPECT_EQ(ReadBytes(path), bytes) << path;
    // None of these three was made by the setup. In the picture rows this also covers
    // p-complex.png, an output that may have no clash of its own but still must not be written.
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "out.nrv"));
    EXPECT_FALSE(fs::exists(dir / "p-complex.png"));
}

INSTANTIATE_TEST_SUITE_P(Clashes, ClashTest, ::testing::ValuesIn(kClashes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFiles, ResultOntoAPipeIsWrittenInPlace)
{
    writeSpectrum("cell.dat");
    const auto fifo = dir / "result.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing waits until someone opens it for reading, and the reader waits in
    // turn for the writer. One side therefore needs its own thread, or the test would hang.
    std::thread reader([&] { received = ReadBytes(fifo); });
    const auto r = dir.run({"--result", "result.fifo", "cell.dat"});
    // The reader ends when the tool closes the pipe. Only after the join may this thread look at
    // the received text.
    reader.join();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // Twelve bytes are the ten characters of the first header line and its CR LF.
    EXPECT_EQ(received.substr(0, 12), "KRA-KRO-ZZ\r\n");
    // Writing a temporary file and renaming it would have put a regular file in place of the pipe.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // Nothing was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.work()), std::filesystem::directory_iterator()), 2);

    // One pipe cannot take the results of several spectra: refused before anything is written.
    WriteBytes(dir / "cycles.mpt", twoCycles());
    // No reader is waiting this time, so the run must refuse before it opens the pipe; opening it
    // would block.
    const auto two = dir.run({"--result", "result.fifo", "cycles.mpt"});
    EXPECT_EQ(two.exitStatus, 2);
    EXPECT_THAT(two.err,
                HasSubstr("--result result.fifo is no regular file and cannot take the results of the 2 "
                          "spectra of cycles.mpt"));
    // This is the name that the numbering would give to the result of the second spectrum.
    EXPECT_FALSE(std::filesystem::exists(dir / "result-2.fifo"));
}

TEST_F(OutputFiles, ResultThroughALinkReplacesTheFileItPointsTo)
{
    writeSpectrum("cell.dat");
    std::filesystem::create_directories(dir / "kept");
    WriteBytes(dir / "kept/out.nrv", "an older result\r\n");
    // The target is relative to the link's own folder, the working folder.
    std::filesystem::create_symlink("kept/out.nrv", dir / "latest.nrv");
    const auto r = dir.run({"--result", "latest.nrv", "cell.dat"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // A rename onto the link's name would replace the link and leave the older file as it was, so
    // the target has to be found first. The link must survive and the new text must be in
    // kept/out.nrv.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "latest.nrv"));
    EXPECT_EQ(ReadBytes(dir / "kept/out.nrv").substr(0, 12), "KRA-KRO-ZZ\r\n");
}

TEST_F(OutputFiles, TemporariesOfAKilledRunAreRemovedByTheNextOne)
{
    writeSpectrum("a.dat");
    writeSpectrum("b.dat");
    std::filesystem::create_directories(dir / "out");
    // The temporary file of a run killed while it wrote out/a.nrv: its process has ended.
    const pid_t ended = ::fork();
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes its copied buffers. The wait that follows collects it; until then its process number
    // would still be taken.
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    // The name is a dot, the result's name, a marker and the number of the process that wrote it.
    // Here that is the ended child, so no live run owns the file.
    const auto stale = dir / ("out/.a.nrv.norvane-tmp-" + std::to_string(ended) + "-0");
    WriteBytes(stale, "KRA-KRO-ZZ\r\npartial");
    const auto r = dir.run({"--result", "out", "a.dat", "b.dat"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(dir / "out/a.nrv"));
}

// A batch killed outright at any moment: each result file is the old one or the whole new one,
// never a mix, an empty or a cut file (the results of a chunk are renamed only once written).
TEST_F(OutputFiles, ABatchKilledAtAnyMomentLeavesEveryResultOldOrNew)
{
    constexpr int files = 150;
    // Both the full run and the killed ones use these same arguments, so they differ only in the
    // output folder.
    std::vector<std::string> args{"--jobs", "3"};
    std::vector<std::string> inputs;
    for (int i = 0; i < files; ++i) {
        inputs.push_back(std::string("s").append(std::to_string(i)).append(".dat"));
        writeSpectrum(inputs.back(), 40);
    }
    // An undisturbed run into "new" supplies the finished files that the interrupted ones are
    // compared with. It has to succeed, or there would be nothing to compare against.
    std::vector<std::string> complete = args;
    complete.insert(complete.end(), {"--result", "new"});
    complete.insert(complete.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(dir.run(complete).exitStatus, 0);
    std::filesystem::create_directories(dir / "out");
    // "out/s1.nrv" for "s1.dat"; appended, not added: GCC 12 warns wrongly about that (-Wrestrict).
    const auto resultIn = [](const char* folder, const std::string& input) {
        return std::string(folder).append("/").append(input, 0, input.size() - 4).append(".nrv");
    };
    // Every target exists beforehand with a short known content, so an untouched result can be
    // told from an empty or cut one.
    for (const std::string& input : inputs) WriteBytes(dir / resultIn("out", input), "old\r\n");
    std::vector<std::string> argv{NORVANE_KK_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--result", "out"});
    argv.insert(argv.end(), inputs.begin(), inputs.end());
    std::vector<char*> cargs;
    // The pointers lead into the strings of argv, so argv must not be changed or go out of scope
    // before the last execv.
    for (std::string& a : argv) cargs.push_back(a.data());
    // execv finds the end of the argument list by this null pointer.
    cargs.push_back(nullptr);
    // Results are not reset between the rounds: a file renamed in an earlier round is already new
    // in the next, which the check below accepts. Whatever a killed round left in the folder is
    // there when the next one starts.
    for (const int delayMs : {1, 5, 15, 40}) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The inputs are given by relative names, so the child must be in the working folder
            // before it starts the tool. It ends with 127 if that or the execv fails, and never
            // returns into the test.
            if (::chdir(dir.work().c_str()) != 0) ::_exit(127);
            ::setenv("XDG_CONFIG_HOME", dir.config().c_str(), 1);
            // The table would otherwise mix with the output of the test program.
            std::FILE* sink = std::freopen("/dev/null", "w", stdout);
            (void)sink;
            ::execv(cargs[0], cargs.data());
            ::_exit(127);
        }
        // A run that ends within the delay does no harm: the child keeps its process number until
        // waitpid collects it, so the signal cannot reach another process.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (const std::string& input : inputs) {
            const std::string now = ReadBytes(dir / resultIn("out", input));
            // The bytes are compared as a whole, so a result cut at any length fails. The message
            // gives just the size, to keep a failure readable.
            EXPECT_TRUE(now == "old\r\n" || now == ReadBytes(dir / resultIn("new", input)))
                << input << " after a kill at " << delayMs << " ms: " << now.size() << " bytes";
        }
    }
}

#if NORVANE_KK_HAS_PLOT
// Width and height from the IHDR chunk of a PNG file; 0, 0 when it is not one.
std::pair<int, int> pngSize(const std::string& bytes)
{
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length, its type at 12,
    // the width at 16 and the height at 20; 24 bytes are therefore enough. The length test comes
    // first so that the reads below stay inside the string.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        int v = 0;
        // The most significant byte comes first: 00 00 02 5D gives 2 * 256 + 93 = 605. Without the
        // cast a byte from 0x80 up could be negative where char is signed and would spoil the bits
        // already collected.
        for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST_F(OutputFiles, PlotWritesBothImagesPerFile)
{
    writeSpectrum("cell.dat");
    // With one input the picture names are the prefix and the view; with several, as further down,
    // the input's name stands between them.
    const auto one = dir.run({"--plot", "pic", "cell.dat"});
    ASSERT_EQ(one.exitStatus, 0) << one.err;
    // The complex plane without the white rows above its flat plot.
    EXPECT_EQ(pngSize(ReadBytes(dir / "pic-complex.png")).first, 605);
    EXPECT_LT(pngSize(ReadBytes(dir / "pic-complex.png")).second, 358);
    EXPECT_EQ(pngSize(ReadBytes(dir / "pic-residuals.png")), std::make_pair(561, 351));

    writeSpectrum("other.dat", 25);
    const auto two =
        dir.run({"--plot", "img/kk", "--representation", "admittance", "--jobs", "2", "cell.dat", "other.dat"});
    // The folder of a prefix is not created: each file fails to write its images.
    EXPECT_EQ(two.exitStatus, 1);
    EXPECT_THAT(two.err, HasSubstr("cell.dat: cannot write"));
    EXPECT_THAT(two.err, HasSubstr("-complex.png: " + std::error_code(ENOENT, std::generic_category()).message()));
    // The same command is repeated once the folder exists, which shows that the missing folder was
    // the reason for the failure.
    std::filesystem::create_directories(dir / "img");
    const auto again =
        dir.run({"--plot", "img/kk", "--representation", "admittance", "--jobs", "2", "cell.dat", "other.dat"});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    for (const char* name : {"cell", "other"}) {
        EXPECT_EQ(pngSize(ReadBytes(dir / (std::string("img/kk-") + name + "-complex.png"))).first, 605);
        EXPECT_EQ(pngSize(ReadBytes(dir / (std::string("img/kk-") + name + "-residuals.png"))),
                  std::make_pair(561, 351));
    }
    // The admittance plot of the same data is a different picture.
    EXPECT_NE(ReadBytes(dir / "img/kk-cell-complex.png"), ReadBytes(dir / "pic-complex.png"));
}

TEST_F(OutputFiles, GraphChoosesTheMainViewAndPlotScaleItsPixels)
{
    writeSpectrum("cell.dat");
    struct Case {
        const char* graph;
        const char* file;
    };
    // The value given to --graph is also the ending of the picture's file name.
    for (const Case c : {Case{"bode-real-imag", "v-bode-real-imag.png"}, Case{"bode-mod-alpha", "v-bode-mod-alpha.png"},
                         Case{"differences", "v-differences.png"}, Case{"complex", "v-complex.png"}}) {
        const auto r = dir.run({"--plot", "v", "--graph", c.graph, "cell.dat"});
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        const auto size = pngSize(ReadBytes(dir / c.file));
        EXPECT_EQ(size.first, 605) << c.graph;
        // Only the complex plane may leave out the rows above a flat plot.
        if (std::string(c.graph) == "complex")
            EXPECT_LE(size.second, 358);
        else
            EXPECT_EQ(size.second, 358) << c.graph;
    }
    // Each view is a picture of its own.
    EXPECT_NE(ReadBytes(dir / "v-bode-real-imag.png"), ReadBytes(dir / "v-bode-mod-alpha.png"));
    EXPECT_NE(ReadBytes(dir / "v-differences.png"), ReadBytes(dir / "v-complex.png"));
    const auto big = dir.run({"--plot", "big", "--graph", "bode-mod-alpha", "--plot-scale", "2", "cell.dat"});
    ASSERT_EQ(big.exitStatus, 0) << big.err;
    // A scale of 2 doubles both sides of both pictures: 605 x 358 becomes 1210 x 716 and 561 x 351
    // becomes 1122 x 702.
    EXPECT_EQ(pngSize(ReadBytes(dir / "big-bode-mod-alpha.png")), std::make_pair(1210, 716));
    EXPECT_EQ(pngSize(ReadBytes(dir / "big-residuals.png")), std::make_pair(1122, 702));
}

TEST_F(OutputFiles, PlotDrawsWithoutADisplay)
{
    writeSpectrum("cell.dat");
    // The last argument takes the display variables and the Qt platform choice out of the
    // environment, so the tool has to draw without help from outside.
    const auto r = dir.run({"--plot", "nd", "--graph", "bode-mod-alpha", "cell.dat"}, false,
                           "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM");
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(pngSize(ReadBytes(dir / "nd-bode-mod-alpha.png")), std::make_pair(605, 358));
}

TEST_F(OutputFiles, PlotFormatSvgWritesSvgWhereTheBuildHasIt)
{
    writeSpectrum("cell.dat");
    const auto r = dir.run({"--plot", "vec", "--plot-format", "svg", "cell.dat"});
#if NORVANE_KK_HAS_SVG
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    for (const char* name : {"vec-complex.svg", "vec-residuals.svg"})
        EXPECT_THAT(ReadBytes(dir / name), HasSubstr("<svg"));
#else
    // A build without SVG refuses the whole run, hence status 2.
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_THAT(r.err, HasSubstr("SVG output is not available"));
#endif
    // Holds in both builds: SVG is neither accompanied nor silently replaced by a PNG.
    EXPECT_FALSE(std::filesystem::exists(dir / "vec-complex.png"));
}
#else
TEST_F(OutputFiles, PlotIsRefusedInABuildWithoutImageExport)
{
    writeSpectrum("cell.dat");
    const auto r = dir.run({"--plot", "pic", "cell.dat"});
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_THAT(r.err, HasSubstr("image export is not available in this build"));
    // The refusal comes before the input is reported, so the table is missing as well.
    EXPECT_EQ(r.out, "");
}
#endif

}  // namespace
}  // namespace norvane::testing
