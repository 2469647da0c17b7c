// Tests of the readers of the instruments' own binary files, the EC-Lab data file (.mpr) and the
// Zahner spectrum file (.ism): the real samples of the shared corpus, and small files built here
// byte by byte for each layout variant and each reason a file is refused. Every read goes the whole
// way of the Open command, so a refusal must also survive the readers tried after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "DataFileTestSupport.h"
#include "core/Messages.h"

namespace norvane {
namespace {

using testing::NotRecognized;
using testing::ReadTest;

struct Point {
    double f, re, im;
};

/// The stored point i (1-based) against the expected one, to `relative` of each value.
void expectPoint(const SharedState& s, int i, const Point& p, double relative, const std::string& where)
{
    EXPECT_NEAR(s.FreqData[i], p.f, relative * std::abs(p.f)) << where;
    EXPECT_NEAR(s.ZReData[i], p.re, relative * std::abs(p.re)) << where;
    EXPECT_NEAR(s.ZImData[i], p.im, relative * std::abs(p.im)) << where;
}

// ---- Files built byte by byte ----

std::string littleEndian(std::uint64_t v, int width)
{
    std::string out;
    for (int k = 0; k < width; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    return out;
}

std::string bigEndian(std::uint64_t v, int width)
{
    std::string out;
    for (int k = width - 1; k >= 0; --k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    return out;
}

std::string f4(double v)
{
    return littleEndian(std::bit_cast<std::uint32_t>(static_cast<float>(v)), 4);
}
std::string f8(double v)
{
    return littleEndian(std::bit_cast<std::uint64_t>(v), 8);
}
std::string u16(std::uint64_t v)
{
    return littleEndian(v, 2);
}

const std::string kMprSignature =
    std::string("BIO-LOGIC MODULAR FILE\x1A") + std::string(25, ' ') + std::string(4, '\0');

std::string padded(std::string_view text, std::size_t width)
{
    std::string out(text);
    out.resize(width, ' ');
    return out;
}

enum class Header { old, modern };

/// One module: "MODULE", a header of either form stating `content`'s length (or `statedLength`).
std::string mprModule(std::string_view name, const std::string& content, Header form, std::uint32_t version,
                      std::int64_t statedLength = -1)
{
    const std::uint64_t length = statedLength >= 0 ? static_cast<std::uint64_t>(statedLength) : content.size();
    std::string m = "MODULE" + padded(name, 10) + padded(name == "VMP Set" ? "VMP settings" : name, 25);
    if (form == Header::modern)
        m += std::string(4, '\xFF') + littleEndian(length, 4) + littleEndian(version, 4) + littleEndian(11, 4);
    else
        m += littleEndian(length, 4) + littleEndian(version, 4);
    return m + "02/04/18" + content;
}

/// The data module's content: the point count, the column list, zeros up to the rows, the rows.
/// Old version 2 rows start at 405, old version 3 at 406 and new version 0 at 1007 (after 0x01).
std::string dataContent(Header form, std::uint32_t version, const std::vector<std::uint16_t>& ids, std::uint32_t points,
                        const std::string& rows)
{
    std::string c = littleEndian(points, 4);
    c += form == Header::modern ? u16(ids.size()) : littleEndian(ids.size(), 1);
    for (const std::uint16_t id : ids) c += u16(id);
    const std::size_t rowStart = form == Header::modern ? 1007 : version == 3 ? 406 : 405;
    c.resize(rowStart, '\0');
    if (rowStart != 405) c[rowStart - 1] = '\x01';
    return c + rows;
}

/// The settings module: technique code, then the comment as a counted string at offset 7.
std::string settingsContent(std::uint8_t technique, std::string_view comment)
{
    std::string c(7, '\0');
    c[0] = static_cast<char>(technique);
    c += static_cast<char>(comment.size());
    return c + std::string(comment) + std::string(32, '\0');
}

struct EisRow {
    double f, re, im;  // Z'' with its own sign; the file holds -Z''
    double cycle;
    int sequence;
};

const std::vector<std::uint16_t> kEisIds = {32, 37, 38, 36, 35, 24, 131};

std::string eisRows(const std::vector<EisRow>& rows)
{
    std::string out;
    for (const EisRow& r : rows)
        out += f4(r.f) + f4(r.re) + f4(-r.im) + f4(std::hypot(r.re, r.im)) +
            f4(std::atan2(r.im, r.re) * 180 / std::numbers::pi) + f8(r.cycle) +
            u16(static_cast<std::uint64_t>(r.sequence));
    return out;
}

/// Two sweeps of five points from 1000 Hz down; the values are exact in single precision.
std::vector<EisRow> twoSweeps(double secondCycle, int secondSequence)
{
    std::vector<EisRow> rows;
    const double f[] = {1000, 100, 10, 1, 0.125};
    for (int k = 0; k < 5; ++k) rows.push_back({f[k], 100.5 + k, -2.25 - k, 1, 0});
    for (int k = 0; k < 5; ++k) rows.push_back({f[k], 200.5 + k, -4.5 - k, secondCycle, secondSequence});
    return rows;
}

/// A whole file: signature, settings, data module (and any further modules).
std::string mprFile(Header form, std::uint32_t version, const std::vector<std::uint16_t>& ids, std::uint32_t points,
                    const std::string& rows, std::uint8_t technique = 29, const std::string& more = {})
{
    return kMprSignature + mprModule("VMP Set", settingsContent(technique, "cell 7"), form, 0) +
        mprModule("VMP data", dataContent(form, version, ids, points, rows), form,
                  form == Header::modern ? 0 : version) +
        more;
}

std::string eisFile(Header form, std::uint32_t version, const std::vector<EisRow>& rows, const std::string& more = {})
{
    return mprFile(form, version, kEisIds, static_cast<std::uint32_t>(rows.size()), eisRows(rows), 29, more);
}

struct IsmPoint {
    double f, modulus, phase;
};

std::string be8(double v)
{
    return bigEndian(std::bit_cast<std::uint64_t>(v), 8);
}

std::string ismStrings(const std::vector<std::string>& strings)
{
    std::string out;
    for (const std::string& s : strings) out += bigEndian(s.size(), 2) + s;
    return out;
}

/// Header, the five arrays, and what follows them (`tail`, the metadata).
std::string ismFile(const std::vector<IsmPoint>& points, const std::string& tail, char tagEnd = '\xFE',
                    std::int64_t statedLast = -2)
{
    const std::int64_t last = statedLast != -2 ? statedLast : static_cast<std::int64_t>(points.size()) - 1;
    std::string out = std::string("\0\0\xFF\xFF\xFF", 5) + tagEnd + bigEndian(static_cast<std::uint64_t>(last), 6);
    for (const IsmPoint& p : points) out += be8(p.f);
    for (const IsmPoint& p : points) out += be8(p.modulus);
    for (const IsmPoint& p : points) out += be8(p.phase);
    for (std::size_t k = 0; k < points.size(); ++k) out += be8(0.0);
    for (std::size_t k = 0; k < points.size(); ++k) out += bigEndian(1000, 2);
    return out + tail;
}

const std::vector<std::string> kIsmStrings = {
    "020725",     "mea13", "1.4430v", "99.916Ma, aMPL: 5Ma", "0.1+-0.9c", "15:05:00 - 15:06:55",
    "fIRST lINE", "",      "",        "lAST lINE",           "",          ""};

/// A sweep of `n` points from 100 kHz down by a factor 10^0.25, an RC-like response.
std::vector<IsmPoint> ismSweep(int n)
{
    std::vector<IsmPoint> points;
    for (int k = 0; k < n; ++k) points.push_back({1e5 * std::pow(10.0, -0.25 * k), 100.0 + 10 * k, -0.1 - 0.05 * k});
    return points;
}

Point cartesian(const IsmPoint& p)
{
    return {p.f, p.modulus * std::cos(p.phase), p.modulus * std::sin(p.phase)};
}

// ---- Made-up files that read ----

struct BuiltCase {
    const char* name;
    std::string bytes;
    DataFormat format;
    int spectra;
    int points;   // of the spectrum read
    Point first;  // lowest frequency, as stored
    Point last;
    int spectrum = 1;
    std::string note = {};  // said once when the file is opened
};

void PrintTo(const BuiltCase& c, std::ostream* os)
{
    *os << c.name;
}

class BuiltBinaryFileTest : public ReadTest, public ::testing::WithParamInterface<BuiltCase> {};

TEST_P(BuiltBinaryFileTest, ReadsEverySpectrumOfTheFile)
{
    const BuiltCase& c = GetParam();
    s.SystemSettings.WeightMode = TWeightMode::wfRealImag;
    const ReadOutcome out = OpenDataText(s, tp.platform, form1, "/data/run.bin", c.bytes,
                                         OpenOptions{.writeSettings = false, .spectrum = c.spectrum});
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(FormatName(out.format), FormatName(c.format));
    EXPECT_EQ(out.spectrumCount, c.spectra);
    ASSERT_EQ(s.NumPoints, c.points);
    expectPoint(s, 1, c.first, 1e-12, "first point");
    expectPoint(s, s.NumPoints, c.last, 1e-12, "last point");
    // No weight columns: the internal weights, whatever the settings say for generic files.
    const double internal = 1.0 / (c.first.re * c.first.re + c.first.im * c.first.im);
    EXPECT_NEAR(s.WeightRe[1], internal, 1e-12 * internal);
    EXPECT_EQ(s.WeightIm[1], s.WeightRe[1]);
    if (c.note.empty()) {
        EXPECT_TRUE(tp.messages.warnings.empty()) << tp.messages.warnings.front();
    } else {
        ASSERT_EQ(tp.messages.warnings.size(), 1u);
        EXPECT_EQ(tp.messages.warnings.front(), c.note);
    }
}

std::vector<EisRow> withDcSteps(std::vector<EisRow> rows, int count)
{
    for (int k = 0; k < count; ++k) rows.insert(rows.begin(), EisRow{0.0, 1e30, 1e30, 1, 0});
    return rows;
}

/// |Z| and phase only, with a flag byte, as the modulo-battery technique writes its impedance
/// steps between rows of its DC steps (frequency 0).
std::string polarFile()
{
    const std::vector<std::uint16_t> ids = {1, 2, 4, 32, 36, 35, 3};
    std::string rows;
    const auto row = [&](double f, double modulus, double degrees) {
        rows += std::string(1, '\x05') + f8(12.0) + f4(f) + f4(modulus) + f4(degrees);
    };
    row(0, 0, 0);
    for (int k = 0; k < 5; ++k) row(1000.0 / (1 << (2 * k)), 50.0 + k, -30.0);
    row(0, 0, 0);
    row(0, 0, 0);
    for (int k = 0; k < 6; ++k) row(1000.0 / (1 << (2 * k)), 60.0 + k, -60.0);
    return mprFile(Header::old, 3, ids, 14, rows, 127);
}

std::string loopModule(const std::vector<std::uint32_t>& starts)
{
    std::string c = littleEndian(starts.size(), 4);
    for (const std::uint32_t s : starts) c += littleEndian(s, 4);
    return mprModule("VMP loop", c + std::string(256, '\0'), Header::old, 0);
}

/// Sweeps told apart only by the loop module: no cycle column.
std::string loopFile(const std::vector<std::uint32_t>& starts)
{
    std::string rows;
    for (const EisRow& r : twoSweeps(1, 0)) rows += f4(r.f) + f4(r.re) + f4(-r.im);
    return mprFile(Header::old, 2, {32, 37, 38}, 10, rows, 29, loopModule(starts));
}

const double kRad = std::numbers::pi / 180.0;
const std::vector<IsmPoint> kLeadIn = [] {
    // Up from the middle of the range to the top, then the whole sweep down.
    std::vector<IsmPoint> points = {{5000, 90, -0.2}, {20000, 80, -0.1}};
    for (const IsmPoint& p : ismSweep(8)) points.push_back(p);
    return points;
}();

const BuiltCase kBuilt[] = {
    {"OldVersion2",
     eisFile(Header::old, 2, twoSweeps(2, 0)),
     DataFormat::mpr,
     2,
     5,
     {0.125, 104.5, -6.25},
     {1000, 100.5, -2.25}},
    {"CycleSplitsOldVersion3",
     eisFile(Header::old, 3, twoSweeps(2, 0)),
     DataFormat::mpr,
     2,
     5,
     {0.125, 104.5, -6.25},
     {1000, 100.5, -2.25}},
    {"SecondCycleNewHeader",
     eisFile(Header::modern, 0, twoSweeps(2, 0)),
     DataFormat::mpr,
     2,
     5,
     {0.125, 204.5, -8.5},
     {1000, 200.5, -4.5},
     2},
    // The cycle number does not advance when the sequence does: the sequence splits too.
    {"SequenceSplitsOneCycle",
     eisFile(Header::modern, 0, twoSweeps(1, 1)),
     DataFormat::mpr,
     2,
     5,
     {0.125, 204.5, -8.5},
     {1000, 200.5, -4.5},
     2},
    {"DcStepsBeforeTheSweepDropped",
     eisFile(Header::old, 3, withDcSteps(twoSweeps(2, 0), 3)),
     DataFormat::mpr,
     2,
     5,
     {0.125, 104.5, -6.25},
     {1000, 100.5, -2.25},
     1,
     "File holds 3 rows without a frequency (no impedance), left out"},
    // Columns of IDs above 255 and one not known after every column the impedance needs.
    {"IdsAbove255AndUnknownAfterward",
     mprFile(Header::modern, 0, {32, 37, 38, 24, 471, 431, 999}, 5,
             [] {
                 std::string rows;
                 for (int k = 0; k < 5; ++k)
                     rows += f4(1000.0 / (1 << k)) + f4(10.5) + f4(1.5 + k) + f8(1) + f4(0.5) + f4(7) + "xyz";
                 return rows;
             }()),
     DataFormat::mpr,
     1,
     5,
     {62.5, 10.5, -5.5},
     {1000, 10.5, -1.5}},
    {"PolarRunsBetweenDcSteps",
     polarFile(),
     DataFormat::mpr,
     2,
     6,
     {1000.0 / 1024, 65 * std::cos(-60 * kRad), 65 * std::sin(-60 * kRad)},
     {1000, 60 * std::cos(-60 * kRad), 60 * std::sin(-60 * kRad)},
     2,
     "File holds 3 rows without a frequency (no impedance), left out"},
    {"LoopModuleSplitsWithoutCycles",
     loopFile({0, 5, 10}),
     DataFormat::mpr,
     2,
     5,
     {0.125, 204.5, -8.5},
     {1000, 200.5, -4.5},
     2},
    {"IsmDescending", ismFile(ismSweep(8), ismStrings(kIsmStrings)), DataFormat::ism, 1, 8, cartesian(ismSweep(8)[7]),
     cartesian(ismSweep(8)[0])},
    {"IsmTagOfTheAnalysisSoftware", ismFile(ismSweep(6), ismStrings(kIsmStrings), '\xFF'), DataFormat::ism, 1, 6,
     cartesian(ismSweep(6)[5]), cartesian(ismSweep(6)[0])},
    {"IsmLeadInLeftOut", ismFile(kLeadIn, ismStrings(kIsmStrings)), DataFormat::ism, 1, 8, cartesian(kLeadIn[9]),
     cartesian(kLeadIn[2]), 1,
     "File holds 10 points; the 2 measured before the sweep reached its highest frequency are left out"},
    // Edited files end in the middle of their description.
    {"IsmMetadataCutShort",
     ismFile(ismSweep(5),
             ismStrings({"020725", "mea13"}) +
                 std::string("\x00\x30"
                             "ab",
                             4)),
     DataFormat::ism, 1, 5, cartesian(ismSweep(5)[4]), cartesian(ismSweep(5)[0])},
    {"IsmInductivePointsKept", ismFile({{1e5, 2, 1.5}, {1e4, 3, 0.5}, {1e3, 4, -0.5}, {100, 5, -1}, {10, 6, -1.2}}, ""),
     DataFormat::ism, 1, 5, cartesian({10, 6, -1.2}), cartesian({1e5, 2, 1.5})},
};
INSTANTIATE_TEST_SUITE_P(Files, BuiltBinaryFileTest, ::testing::ValuesIn(kBuilt),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Made-up files that are refused ----

struct RefusedCase {
    const char* name;
    std::string bytes;
    std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedBinaryFileTest : public ReadTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedBinaryFileTest, SaysWhy)
{
    const RefusedCase& c = GetParam();
    const ReadOutcome out = read(c.bytes, "/data/run.bin");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, NotRecognized(c.reason));
}

const std::string kGood = eisFile(Header::old, 3, twoSweeps(2, 0));
const std::string kGoodModern = eisFile(Header::modern, 0, twoSweeps(2, 0));

std::string replaced(std::string bytes, std::size_t at, std::string_view with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

/// A CV file: time, potential, current and flags, no impedance column.
std::string voltammetryFile()
{
    std::string rows;
    for (int k = 0; k < 4; ++k) rows += std::string(1, '\x01') + f8(k) + f4(0.1 * k) + f4(0.01 * k);
    return mprFile(Header::old, 3, {1, 4, 6, 8}, 4, rows, 6);
}

std::size_t dataModuleAt(const std::string& file)
{
    return file.find("MODULEVMP data");
}

const RefusedCase kRefused[] = {
    {"SignatureCutShort", kMprSignature.substr(0, 30),
     "EC-Lab file is cut short (the signature states 52 bytes, 30 remain)"},
    {"SignatureNotFollowedByZeros", replaced(kGood, 50, "\x01"), std::string(msg::EcLabNotBinary)},
    {"FileCutInTheRows", kGood.substr(0, kGood.size() - 7),
     "EC-Lab file is cut short (module \"VMP data\" states " + std::to_string(406 + 10 * 30) + " bytes, " +
         std::to_string(406 + 10 * 30 - 7) + " remain)"},
    {"LengthBeyondTheFile", kMprSignature + mprModule("VMP Set", settingsContent(29, ""), Header::modern, 0, 1u << 31),
     "EC-Lab file is cut short (module \"VMP Set\" states 2147483648 bytes, 40 remain)"},
    {"HeaderCutShort", kGoodModern.substr(0, dataModuleAt(kGoodModern) + 6 + 55),
     "EC-Lab file is cut short (the header of module \"VMP data\" states 59 bytes, 55 remain)"},
    {"BytesAfterTheLastModule", kGood + std::string(3, '\0'),
     "EC-Lab file is cut short or damaged: the 3 bytes from offset " + std::to_string(kGood.size()) +
         " are not a module"},
    {"NoDataModule", kMprSignature + mprModule("VMP Set", settingsContent(29, ""), Header::old, 0),
     std::string(msg::EcLabNoDataModule)},
    {"TwoDataModules", kGood + mprModule("VMP data", dataContent(Header::old, 3, kEisIds, 0, ""), Header::old, 3),
     "EC-Lab file holds more than one data module"},
    {"OldestDataLayout", mprFile(Header::old, 0, {32, 37, 38}, 0, ""), "EC-Lab data module version 0 is not supported"},
    {"NoImpedanceColumns", voltammetryFile(),
     "EC-Lab file holds no impedance data (technique CV); open the file of its impedance technique"},
    {"ZeroPoints", mprFile(Header::old, 3, kEisIds, 0, ""), std::string(msg::EcLabNoPoints)},
    {"RowsDoNotFillTheModule", mprFile(Header::old, 3, kEisIds, 10, eisRows(twoSweeps(2, 0)) + "x"),
     std::string(msg::EcLabDataMismatch)},
    {"MorePointsThanRows", mprFile(Header::old, 3, kEisIds, 11, eisRows(twoSweeps(2, 0))),
     std::string(msg::EcLabDataMismatch)},
    {"ColumnListRunsIntoTheRows", mprFile(Header::old, 3, std::vector<std::uint16_t>(201, 32), 0, ""),
     std::string(msg::EcLabDataMismatch)},
    {"UnknownIdBeforeTheImpedance", mprFile(Header::modern, 0, {32, 999, 37, 38}, 5, std::string(5 * 14, '\0')),
     "EC-Lab column ID 999 is not known, so the impedance columns cannot be located"},
    {"UnknownIdBeforeTheCycle", mprFile(Header::modern, 0, {32, 37, 38, 999, 24}, 5, std::string(5 * 25, '\0')),
     "EC-Lab column ID 999 is not known, so the impedance columns cannot be located"},
    {"OnlyRowsAtZeroHertz", eisFile(Header::old, 3, withDcSteps({}, 6)), std::string(msg::EcLabNoImpedancePoints)},
    {"LoopBeyondTheRows", loopFile({0, 5, 11}),
     "EC-Lab loop module does not match the data (loop 3 starts at row 11 of 10)"},
    // A single impedance point (technique ZIR) is refused like too short a spectrum of any format.
    {"SinglePoint", eisFile(Header::old, 3, {{1000, 1.5, -0.5, 1, 0}}),
     "the spectrum holds only 1 of the 5 points needed"},
    {"IsmShorterThanItsHeader", std::string("\0\0\xFF\xFF\xFF\xFE\0\0", 8), std::string(msg::ZahnerTooShort)},
    {"IsmCountBeyondTheFile", ismFile(ismSweep(5), "", '\xFE', 999),
     "Zahner spectrum file is cut short (states 1000 points, holds 182 bytes)"},
    {"IsmNegativeCount", ismFile(ismSweep(5), "", '\xFE', -1),
     "Zahner spectrum file is cut short (states 0 points, holds 182 bytes)"},
    // Another file of the maker under the same tag: a current-time record read as frequencies.
    {"IsmTimeRecord", ismFile({{1e-316, 1, 0}, {2e-316, 1, 0}}, ""),
     "Zahner file is not an impedance spectrum (point 1: frequency 1e-316 Hz)"},
    {"IsmPhaseInDegrees", ismFile({{1e3, 1, -0.5}, {100, 2, -45}}, ""),
     "Zahner file is not an impedance spectrum (point 2: phase -45 rad)"},
    {"IsmNegativeModulus", ismFile({{1e3, -1, -0.5}}, ""),
     "Zahner file is not an impedance spectrum (point 1: |Z| -1 Ohm)"},
    {"IsmTooFewPoints", ismFile(ismSweep(4), ismStrings(kIsmStrings)),
     "the spectrum holds only 4 of the 5 points needed"},
};
INSTANTIATE_TEST_SUITE_P(Files, RefusedBinaryFileTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Fixture files ----

// The binary fixtures (which also seed the fuzzers) are files made by the builders above; this
// keeps them so, and reads them as the Open command reads a file from disk.
struct FixtureCase {
    const char* file;
    std::string built;
    int spectra;
    int points;  // of the first spectrum
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.file;
}

class BinaryFixtureTest : public ReadTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(BinaryFixtureTest, IsTheBuiltFileAndReads)
{
    const FixtureCase& c = GetParam();
    EXPECT_EQ(testing::FileBytes(testing::FixturePath(c.file)), c.built);
    const ReadOutcome out = readFixture(c.file);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.spectrumCount, c.spectra);
    EXPECT_EQ(s.NumPoints, c.points);
    EXPECT_EQ(s.DataFileName, testing::FixturePath(c.file).string());
}

const FixtureCase kFixtures[] = {
    {"eclab-sequences.mpr", eisFile(Header::modern, 0, withDcSteps(twoSweeps(1, 1), 2)), 2, 5},
    {"eclab-cycles.mpr", eisFile(Header::old, 3, twoSweeps(2, 0)), 2, 5},
    {"zahner-lead-in.ism", ismFile(kLeadIn, ismStrings(kIsmStrings)), 1, 8},
};
INSTANTIATE_TEST_SUITE_P(Fixtures, BinaryFixtureTest, ::testing::ValuesIn(kFixtures), [](const auto& info) {
    std::string name = info.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

// ---- The samples of the corpus ----

/// The corpus folder; NORVANE_CORPUS_DIR in the environment points elsewhere.
std::filesystem::path corpusDir()
{
    const char* elsewhere = std::getenv("NORVANE_CORPUS_DIR");
    return elsewhere && *elsewhere ? std::filesystem::path(elsewhere) : std::filesystem::path(NORVANE_CORPUS_DIR);
}

struct SampleCase {
    const char* file;
    DataFormat format;
    int spectra;
    int points;         // in each spectrum
    Point first, last;  // of the first spectrum, lowest and highest frequency
    // Of the last spectrum, when there are several.
    Point lastFirst = {}, lastLast = {};
};

void PrintTo(const SampleCase& c, std::ostream* os)
{
    *os << c.file;
}

class CorpusSampleTest : public ReadTest, public ::testing::WithParamInterface<SampleCase> {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(corpusDir() / GetParam().file))
            GTEST_SKIP() << GetParam().file << " not in " << corpusDir();
    }
    ReadOutcome readSample(const std::string& name, int spectrum = 1)
    {
        return OpenDataFile(s, tp.platform, form1, (corpusDir() / name).string(),
                            OpenOptions{.writeSettings = false, .spectrum = spectrum});
    }
};

TEST_P(CorpusSampleTest, ReadsEverySweep)
{
    const SampleCase& c = GetParam();
    for (int spectrum = 1; spectrum <= c.spectra; ++spectrum) {
        const ReadOutcome out = readSample(c.file, spectrum);
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(FormatName(out.format), FormatName(c.format));
        EXPECT_EQ(out.spectrumCount, c.spectra);
        ASSERT_EQ(s.NumPoints, c.points) << "spectrum " << spectrum;
        if (spectrum != 1 && spectrum != c.spectra) continue;
        // The values as the file stores them: single precision in the .mpr, double in the .ism.
        const std::string which = " of spectrum " + std::to_string(spectrum);
        expectPoint(s, 1, spectrum == 1 ? c.first : c.lastFirst, 1e-15, "first point" + which);
        expectPoint(s, s.NumPoints, spectrum == 1 ? c.last : c.lastLast, 1e-15, "last point" + which);
    }
}

const SampleCase kSamples[] = {
    {"ECSHackWeek_impedance.py__data_exampleDataBioLogic.mpr",
     DataFormat::mpr,
     1,
     43,
     {0.016895540058612823, 110.97003173828125, -2.3458566665649414},
     {1000.320068359375, 65.47088623046875, -0.38998979330062866}},
    {"dgbowl_yadg__tests_test_x_eclab_peis.issue_225.with_ece.mpr",
     DataFormat::mpr,
     1,
     32,
     {1.0016024112701416, 25.24165153503418, -13.083142280578613},
     {199998.140625, 1.227384328842163, -0.11151811480522156}},
    // Three potentials of four sweeps each; the cycle number alone would merge two pairs.
    {"nomad-hzb_nomad-chemical-energy__tests_data_GEIS_nesd.mpr",
     DataFormat::mpr,
     12,
     19,
     {1.0000638961791992, 5055.8388671875, -173.33328247070312},
     {1000.3201904296875, 1488.2364501953125, -131.77322387695312},
     {1.0000638961791992, 5056.3662109375, -173.03236389160156},
     {1000.3201904296875, 1488.113525390625, -131.7822265625}},
    {"nomad-hzb_nomad-chemical-energy__tests_data_PEIS_nesd.mpr",
     DataFormat::mpr,
     12,
     19,
     {1.0000638961791992, 5060.13427734375, -171.603515625},
     {1000.3201904296875, 1489.2513427734375, -134.5564422607422},
     {1.0000638961791992, 5075.62109375, -178.03810119628906},
     {1000.3201904296875, 1488.14892578125, -129.18446350097656}},
    // 75 points, of which the 20 of the lead-in up to 100 kHz are left out.
    {"Zahner-elektrik_Zahner-Analysis-Python__Examples_BasicIntroduction_rc-data.ism",
     DataFormat::ism,
     1,
     55,
     {0.2, 99513834.0720253, -1933631.4253542447},
     {100000.0, 165.60710138014684, -10868.178381324426}},
    // Inductive at the top: Z'' positive there.
    {"nomad-hzb_nomad-chemical-energy__tests_data_02_peis_ocv.ism",
     DataFormat::ism,
     1,
     66,
     {0.1, 314.4164171089141, -446.2396447559387},
     {200000.0, 0.05258189351746107, 0.07239652985805593}},
    {"nomad-hzb_nomad-chemical-energy__tests_data_geis-100ma.ism",
     DataFormat::ism,
     1,
     33,
     {1.0, 0.13304193501524397, -0.05213972527549032},
     {200000.0, -0.0462085913176959, -0.020702514273259646}},
};
INSTANTIATE_TEST_SUITE_P(Samples, CorpusSampleTest, ::testing::ValuesIn(kSamples), [](const auto& info) {
    std::string name = std::filesystem::path(info.param.file).stem().string();
    name = name.substr(name.rfind("__") + 2);
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

class BinarySampleTest : public ReadTest {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(corpusDir())) GTEST_SKIP() << "no corpus folder at " << corpusDir();
    }
    ReadOutcome readSample(const std::string& name)
    {
        return OpenDataFile(s, tp.platform, form1, (corpusDir() / name).string(), OpenOptions{false});
    }
};

// The text export of the same run: the binary file's single-precision values agree with its eight
// digits, and the description lines that both files hold are the same.
TEST_F(BinarySampleTest, MprAgreesWithItsTextExport)
{
    ASSERT_TRUE(readSample("ECSHackWeek_impedance.py__data_exampleDataBioLogic.mpt").ok);
    const auto text = std::make_unique<SharedState>(s);
    ASSERT_TRUE(readSample("ECSHackWeek_impedance.py__data_exampleDataBioLogic.mpr").ok);
    ASSERT_EQ(s.NumPoints, text->NumPoints);
    for (int i = 1; i <= s.NumPoints; ++i)
        expectPoint(s, i, {text->FreqData[i], text->ZReData[i], text->ZImData[i]}, 5e-8, "point " + std::to_string(i));
    EXPECT_EQ(s.FileInfo[1], text->FileInfo[1]);
    EXPECT_EQ(s.FileInfo[2], text->FileInfo[2]);
    EXPECT_EQ(s.FileInfo[3], "Software version : 11.18");
    EXPECT_EQ(s.FileInfo[4], "Comments :");
    EXPECT_EQ(s.FileInfo[5], msg::EcLabBinaryFileInfo);
}

TEST_F(BinarySampleTest, MprDescribesTechniqueDateAndComment)
{
    ASSERT_TRUE(readSample("dgbowl_yadg__tests_test_x_eclab_peis.issue_225.with_ece.mpr").ok);
    EXPECT_EQ(s.FileInfo[1], "Potentio Electrochemical Impedance Spectroscopy");
    EXPECT_EQ(s.FileInfo[2].substr(0, 35), "Acquisition started on : 08/01/2025");
    EXPECT_EQ(s.FileInfo[3], "Software version : 11.61");
    EXPECT_EQ(s.FileInfo[4].substr(0, 34), "Comments : Swaglock t-cell SS (3),");
}

TEST_F(BinarySampleTest, IsmDescriptionStringsInTheirOwnCase)
{
    ASSERT_TRUE(readSample("nomad-hzb_nomad-chemical-energy__tests_data_geis-100ma.ism").ok);
    EXPECT_EQ(s.FileInfo[1], "MEA13");
    EXPECT_EQ(s.FileInfo[2], "2025-07-02 15:05:00 - 15:06:55");
    EXPECT_EQ(s.FileInfo[3], "E: 1.4430V; I: 99.916mA, Ampl: 5mA; T: 0.1+-0.9C");
    EXPECT_EQ(s.FileInfo[4], "");
    EXPECT_EQ(s.FileInfo[5], msg::ZahnerFileInfo);
}

TEST_F(BinarySampleTest, IsmLeadInLeftOutWithANote)
{
    ASSERT_TRUE(readSample("Zahner-elektrik_Zahner-Analysis-Python__Examples_BasicIntroduction_rc-data.ism").ok);
    ASSERT_EQ(tp.messages.warnings.size(), 1u);
    EXPECT_EQ(tp.messages.warnings.front(),
              "File holds 75 points; the 20 measured before the sweep reached its highest frequency are left out");
    EXPECT_EQ(s.FileInfo[1], "RC HIZ");
    EXPECT_EQ(s.FileInfo[4], "First Line / 2 / 3 / Last Line");
}

// A file cut anywhere is refused with a reason, never read as something else.
TEST_F(BinarySampleTest, EverySampleCutShortIsRefusedWithItsReason)
{
    for (const std::string name : {"nomad-hzb_nomad-chemical-energy__tests_data_PEIS_nesd.mpr",
                                   "nomad-hzb_nomad-chemical-energy__tests_data_02_peis_ocv.ism"}) {
        const std::string bytes = testing::FileBytes(corpusDir() / name);
        ASSERT_FALSE(bytes.empty()) << name;
        const bool mpr = name.ends_with(".mpr");
        for (std::size_t size = 0; size < bytes.size(); size += 97) {
            const ReadOutcome out = read(bytes.substr(0, size), "/data/cut.bin");
            EXPECT_FALSE(out.ok && out.format != (mpr ? DataFormat::mpr : DataFormat::ism))
                << name << " cut at " << size;
            if (out.ok) continue;
            if (size < 6) continue;
            EXPECT_TRUE(out.error.find(mpr ? "EC-Lab" : "Zahner") != std::string::npos ||
                        out.error.find("points needed") != std::string::npos)
                << name << " cut at " << size << ": " << out.error;
        }
    }
}

}  // namespace
}  // namespace norvane
