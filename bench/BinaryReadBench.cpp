// Speed of the readers of the instruments' binary files on made-up files: an EC-Lab data file of
// many sweeps (1, 4 and 16 MB of rows) and a Zahner spectrum of 800 points, read by the reader
// alone, so that the figure is the reader's and not the dispatcher's.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "datafiles/SpectrumFormats.h"

namespace norvane {
namespace {

// Builds two binary instrument files in memory and times a format's reader on them. The file
// builders append every number through one helper that sets its width and byte order, low byte
// first for the sweeps file and high byte first for the 800-point spectrum. The bytes are made
// before the timed loop, which then checks the spectrum count of each read. Widths stay within 8
// bytes, since a 64-bit shift would be undefined.
std::string bytesOf(std::uint64_t v, int width, bool bigEndian)
{
    std::string out;
    for (int k = 0; k < width; ++k)
        out.push_back(static_cast<char>((v >> (8 * (bigEndian ? width - 1 - k : k))) & 0xFF));
    return out;
}

/// New-form modules; sweeps of 50 points, each its own cycle; columns f, Z', -Z'', cycle, Ns.
std::string mprOfBytes(std::size_t rowBytes)
{
    // Must equal the bytes appended per row below: three floats, one double and two bytes, 22 in
    // all.
    constexpr std::size_t rowSize = 4 * 3 + 8 + 2;
    const std::size_t rows = rowBytes / rowSize;
    std::string content = bytesOf(rows, 4, false) + bytesOf(5, 2, false);
    for (const int id : {32, 37, 38, 24, 131}) content += bytesOf(static_cast<std::uint64_t>(id), 2, false);
    // Zero padding puts the first row at offset 1007 of the content, whatever the number of
    // columns listed before it.
    content.resize(1007, '\0');
    content[1006] = '\x01';
    for (std::size_t r = 0; r < rows; ++r) {
        const double f = 1e5 * std::pow(1e-6, static_cast<double>(r % 50) / 49.0);
        for (const float v : {static_cast<float>(f), 20.0f + static_cast<float>(r % 50), 5.0f})
            content += bytesOf(std::bit_cast<std::uint32_t>(v), 4, false);
        // Integer division numbers the cycles from 1: rows 0 to 49 get 1, row 50 gets 2, just
        // where the frequency jumps back to 1e5.
        content +=
            bytesOf(std::bit_cast<std::uint64_t>(static_cast<double>(1 + r / 50)), 8, false) + bytesOf(0, 2, false);
    }
    std::string name = "VMP data";
    name.resize(35, ' ');
    return std::string("BIO-LOGIC MODULAR FILE\x1A") + std::string(25, ' ') + std::string(4, '\0') + "MODULE" + name +
        std::string(4, '\xFF') + bytesOf(content.size(), 4, false) + bytesOf(0, 4, false) + bytesOf(11, 4, false) +
        "02/04/18" + content;
}

std::string ismOfPoints(int n)
{
    // The explicit length 6 keeps the leading zero bytes, at which a plain literal would end. The
    // count is stored less one, so 800 points give 799; n must be at least 2, as the frequencies
    // divide by n - 1.
    std::string out = std::string("\0\0\xFF\xFF\xFF\xFE", 6) + bytesOf(static_cast<std::uint64_t>(n - 1), 6, true);
    const auto array = [&](auto value) {
        for (int k = 0; k < n; ++k)
            out += bytesOf(std::bit_cast<std::uint64_t>(static_cast<double>(value(k))), 8, true);
    };
    array([n](int k) { return 1e5 * std::pow(1e-6, k / (n - 1.0)); });
    array([](int k) { return 100.0 + k; });
    array([](int) { return -0.5; });
    array([](int) { return 0.0; });
    for (int k = 0; k < n; ++k) out += bytesOf(1000, 2, true);
    return out;
}

void readAll(benchmark::State& state, const SpectrumFormat& format, const std::string& bytes, std::size_t spectra)
{
    TextLines text;
    text.bytes = bytes;
    for (auto _ : state) {
        const SpectrumRead r = format.read(text);
        benchmark::DoNotOptimize(r.file.spectra.data());
        if (r.problem || r.file.spectra.size() != spectra) state.SkipWithError("not read as made");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadEcLabBinary(benchmark::State& state)
{
    const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
    const std::string bytes = mprOfBytes(megabytes << 20);
    // Rounds up to count a last, partial sweep: 1 MB gives 47662 rows, hence 954 spectra, the last
    // of 12 points. The 22 and 50 repeat the builder's row size and sweep length and must change
    // with them.
    readAll(state, EcLabBinaryFormat, bytes, ((megabytes << 20) / 22 + 49) / 50);
}
BENCHMARK(BM_ReadEcLabBinary)->ArgName("MB")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ReadZahner(benchmark::State& state)
{
    const std::string bytes = ismOfPoints(800);
    readAll(state, ZahnerFormat, bytes, 1);
}
BENCHMARK(BM_ReadZahner)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace norvane
