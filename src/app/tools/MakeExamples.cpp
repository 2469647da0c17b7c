// Writes the example data files: a two-arc spectrum that obeys the KK relations, the same
// spectrum measured while the cell drifts, and one small file in each instrument layout that the
// Open command recognises. Usage: norvane-make-examples <folder>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

// One measured point: frequency in Hz, then the real and imaginary parts in ohm. im keeps its
// sign, negative for this capacitive cell; the writers whose layout holds -Z'' negate it while
// writing.
struct Sample {
    double f;
    double re;
    double im;
};

// Two RC arcs in series with an ohmic resistance: R0 + R1 / (1 + jwR1C1) + R2 / (1 + jwR2C2).
struct Cell {
    double r0 = 20.0;
    double r1 = 100.0;
    double c1 = 1e-6;
    double r2 = 250.0;
    double c2 = 1e-3;

    std::complex<double> impedance(double f, double r2Scale = 1.0) const
    {
        const std::complex<double> jw(0.0, 2.0 * std::numbers::pi * f);
        const double r2s = r2 * r2Scale;
        // r2s enters both the height and the time constant of the second arc, because C2 stays
        // fixed: at scale 1 the arc is 250 Ohm with 0.25 s, at scale 1.3 it is 325 Ohm with 0.325
        // s.
        return r0 + r1 / (1.0 + jw * r1 * c1) + r2s / (1.0 + jw * r2s * c2);
    }
};

// A small generator of its own, so the files come out the same on every machine.
class Noise {
public:
    double next()
    {
        // The product overflows on purpose: unsigned arithmetic wraps modulo 2^64, which is
        // defined and the same everywhere.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 53 bits, as many as a double holds exactly, so the quotient lies in [0,
        // 1) and the result in [-1, 1).
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t m_state = 20260101ULL;
};

// The sweep runs from the highest frequency down, as instruments measure.
std::vector<double> sweep(double fHigh, double fLow, int perDecade)
{
    std::vector<double> result;
    // Rounding absorbs a logarithm that lands just beside a whole number. 1e5 down to 1e-2 is 7
    // decades, so 7 per decade gives 49 steps and, with both ends included, 50 points.
    const int steps = static_cast<int>(std::lround(std::log10(fHigh / fLow) * perDecade));
    for (int k = 0; k <= steps; ++k) result.push_back(fHigh * std::pow(10.0, -static_cast<double>(k) / perDecade));
    return result;
}

// Seconds from the start of the sweep to the end of each point: three periods and two seconds of
// settling per point, so the slow low-frequency points take most of the time.
std::vector<double> measuringTimes(const std::vector<double>& freqs)
{
    std::vector<double> times;
    double t = 0.0;
    // The pushed value is the running sum after the addition. A point at 0.01 Hz adds 302 s, one
    // at 100 kHz barely more than 2 s.
    for (double f : freqs) times.push_back(t += 3.0 / f + 2.0);
    return times;
}

// drift: the second resistance grows by this fraction, steadily in time, over the whole sweep.
std::vector<Sample> spectrum(const std::vector<double>& freqs, double noise, double drift)
{
    const Cell cell;
    // The generator starts afresh in each call, so two spectra over the same frequencies get the
    // same noise sequence and differ only by their drift.
    Noise rng;
    const std::vector<double> times = measuringTimes(freqs);
    std::vector<Sample> result;
    for (std::size_t k = 0; k < freqs.size(); ++k) {
        // Progress reaches exactly 1 at the last point, so a drift of 0.3 ends with R2 at 325 Ohm.
        // An empty frequency list never gets here, where back() would be undefined.
        const double progress = times[k] / times.back();
        const std::complex<double> z = cell.impedance(freqs[k], 1.0 + drift * progress);
        const double scale = std::abs(z) * noise;
        // A braced list is evaluated from left to right, so the real part takes its random number
        // before the imaginary part. Both errors are at most noise times |Z|, not a fraction of
        // the part itself.
        result.push_back({freqs[k], z.real() + scale * rng.next(), z.imag() + scale * rng.next()});
    }
    return result;
}

// Gives forms such as 1.000000E+05. The decimal point depends on the C locale, which stays at its
// default because this program never sets another.
std::string sci(double x, int precision = 6)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*E", precision, x);
    return buffer;
}

// Writes one text file line by line. Errors are not reported per line: the stream remembers them,
// and each write function ends by returning close().
class Writer {
public:
    // Binary mode keeps the "\r\n" of line() as written; text mode on Windows would add a second
    // carriage return. A failed open shows up only in close().
    explicit Writer(const std::filesystem::path& path) : m_path(path), m_out(path, std::ios::binary) {}
    Writer& line(const std::string& text = {})
    {
        m_out << text << "\r\n";
        return *this;
    }
    bool close()
    {
        m_out.close();
        // Tested after closing, since the last buffered bytes are written then and a full disk may
        // be noticed only at that moment.
        if (!m_out) std::cerr << "cannot write " << m_path.string() << "\n";
        return static_cast<bool>(m_out);
    }

private:
    std::filesystem::path m_path;
    std::ofstream m_out;
};

// Repeats the default values of Cell in words; nothing ties the two together, so change them in
// step.
const char* const SpectrumDescription = "R0 = 20 Ohm, R1 = 100 Ohm, C1 = 1 uF, R2 = 250 Ohm, C2 = 1 mF";

bool writeGeneric(const std::filesystem::path& path, const std::vector<Sample>& points, const std::string& title,
                  const std::string& remark)
{
    Writer w(path);
    w.line(title)
        .line(SpectrumDescription)
        .line(remark)
        .line("Sweep from 100 kHz down to 10 mHz")
        .line("Columns: f/Hz  Z'/Ohm  Z''/Ohm")
        .line("Written by norvane-make-examples");
    // The count follows exactly six text lines, then come the points.
    w.line(std::to_string(points.size()));
    for (const Sample& p : points) w.line(sci(p.f) + "  " + sci(p.re) + "  " + sci(p.im));
    return w.close();
}

bool writeZPlotW(const std::filesystem::path& path, const std::vector<Sample>& points, const std::string& signature)
{
    Writer w(path);
    // The signature brings its own opening quote, and the closing one is added here, so a caller
    // must pass it unbalanced.
    w.line(signature + ": Version 2.6\"").line("\"Sweep Frequency: Control Voltage\"").line("\"Date: 01-15-2026\"");
    w.line("Example cell, two arcs").line(SpectrumDescription).line("\"Integration Time: 1 s\"");
    w.line("Amplitude 10 mV").line("\"DC potential\"").line("0 V versus open circuit");
    w.line(std::to_string(points.size()));
    w.line("Freq(Hz),Ampl,Bias,Time(Sec),Z'(a),Z''(b),GD");
    double t = 0.0;
    for (const Sample& p : points) {
        // This clock only fills the Time column; it is separate from measuringTimes, which drives
        // the drift.
        t += 1.0 / p.f + 0.5;
        w.line(sci(p.f) + ",1.0E-02,0.0E+00," + sci(t, 4) + "," + sci(p.re) + "," + sci(p.im) + ",0.0E+00");
    }
    return w.close();
}

bool writeZPlot2(const std::filesystem::path& path, const std::vector<Sample>& points)
{
    Writer w(path);
    w.line("ZPLOT2 ASCII").line("CELL: example").line("SOFTWARE: norvane-make-examples");
    w.line("Example cell, two arcs").line(SpectrumDescription);
    w.line("SYSTEM: none").line("VERSION: 1");
    std::string countLine = "  Data Points:";
    // Pads the label to 29 characters, so the number starts in column 30. A label longer than that
    // would be cut.
    countLine.resize(29, ' ');
    w.line(countLine + std::to_string(points.size()));
    w.line("Freq(Hz)\tAmpl\tBias\tTime(Sec)\tZ'(a)\tZ''(b)").line("End Comments");
    for (const Sample& p : points) w.line(sci(p.f) + "\t1.0E-02\t0.0E+00\t0.0E+00\t" + sci(p.re) + "\t" + sci(p.im));
    return w.close();
}

// Layouts that keep -Z'' in their third value.
bool writeAutolab(const std::filesystem::path& path, const std::vector<Sample>& points)
{
    Writer w(path);
    w.line("Procedure: FRA impedance potentiostatic").line("Example cell, two arcs").line(SpectrumDescription);
    w.line("Amplitude 10 mV, 0 V versus open circuit").line("f/Hz  Z'/Ohm  -Z''/Ohm");
    w.line(std::to_string(points.size()));
    for (const Sample& p : points) w.line(sci(p.f) + " " + sci(p.re) + " " + sci(-p.im));
    return w.close();
}

bool writeNineColumn(const std::filesystem::path& path, const std::vector<Sample>& points)
{
    Writer w(path);
    w.line(std::string("\xFE\xAB\x5A") + " impedance data").line("run 1").line("channel 1");
    w.line("Example cell, two arcs")
        .line(SpectrumDescription)
        .line("Amplitude 10 mV")
        .line("0 V versus open circuit")
        .line("Columns: f, E, I, t, |Z|, phase, Z', -Z'', cycle");
    w.line(std::to_string(points.size()));
    for (const Sample& p : points) {
        const double modulus = std::hypot(p.re, p.im);
        // The phase keeps the sign of Z'' while the eighth column holds -Z'', so a capacitive
        // point has a negative phase beside a positive eighth value.
        const double phase = std::atan2(p.im, p.re) * 180.0 / std::numbers::pi;
        w.line(sci(p.f) + " 0.0 0.0 0.0 " + sci(modulus) + " " + sci(phase) + " " + sci(p.re) + " " + sci(-p.im) +
               " 1");
    }
    return w.close();
}

bool writeVersion6(const std::filesystem::path& path, const std::vector<Sample>& points)
{
    Writer w(path);
    w.line("VERSION6.0").line(std::to_string(points.size()));
    for (std::size_t k = 0; k < points.size(); ++k) {
        w.line("point " + std::to_string(k + 1))
            .line(sci(points[k].f))
            .line(sci(points[k].re))
            .line(sci(-points[k].im));
        // Completes a record of six lines: label, frequency, Z', -Z'' and two fillers. With 15
        // points and two head lines the file has 92 lines.
        w.line("0").line("0");
    }
    return w.close();
}

bool writeVersion8(const std::filesystem::path& path, const std::vector<Sample>& points)
{
    Writer w(path);
    w.line("VERSION8.0").line(std::to_string(points.size())).line("example cell");
    for (const Sample& p : points) {
        w.line(sci(p.f)).line(sci(p.re)).line(sci(-p.im));
        // Six fillers make each record nine lines long, against six in writeVersion6.
        for (int k = 0; k < 6; ++k) w.line("0");
    }
    w.line("END");
    return w.close();
}

bool writeResaved(const std::filesystem::path& path, const std::vector<Sample>& points)
{
    Writer w(path);
    w.line("RESAVED-ZZ")
        .line("Example cell, two arcs")
        .line(SpectrumDescription)
        .line("Written by norvane-make-examples")
        .line("")
        .line("");
    w.line(std::to_string(points.size()));
    // Built with append: a literal + a temporary string makes GCC 12 warn wrongly (-Wrestrict).
    auto field = [](double x) { return std::string(x < 0 ? "" : " ").append(sci(x, 7)); };
    // field() puts a space where a minus sign would stand, so positive and negative numbers are
    // equally wide and the columns line up.
    for (const Sample& p : points) w.line(field(p.f).append(" ").append(field(p.re)).append(" ").append(field(p.im)));
    return w.close();
}

bool writeNumbered(const std::filesystem::path& path, const std::vector<Sample>& points)
{
    Writer w(path);
    w.line("File.. example.crv").line("").line("Example cell, two arcs").line(SpectrumDescription);
    w.line("Amplitude 10 mV").line("0 V versus open circuit");
    for (int k = 7; k <= 18; ++k) w.line("parameter " + std::to_string(k - 6) + " = 0");
    w.line("Pt  f/Hz  Z'/Ohm  Z''/Ohm");
    for (std::size_t k = 0; k < points.size(); ++k)
        w.line(std::to_string(k + 1) + " " + sci(points[k].f) + " " + sci(points[k].re) + " " + sci(points[k].im));
    // A closing empty line, so that the last point number also gives the count.
    w.line();
    return w.close();
}

bool writeAcm(const std::filesystem::path& path, const std::vector<Sample>& points)
{
    Writer w(path);
    w.line("ACM Instruments impedance file").line(std::to_string(points.size()));
    for (const Sample& p : points) w.line(sci(p.f)).line(sci(p.re)).line(sci(p.im));
    return w.close();
}

}  // namespace

// An EC-Lab text export of twelve cycles of the same cell: R2 grows by 0.5 % from cycle to cycle,
// cycle 8 steps up by 10 %, and during cycle 10 R2 drifts by 30 % within the sweep.
bool writeCycles(const std::filesystem::path& path, const std::vector<double>& freqs)
{
    Writer w(path);
    // The 4 counts this line, the one before it and the two after it; adding a header line means
    // raising it.
    w.line("EC-Lab ASCII FILE").line("Nb header lines : 4");
    w.line("Twelve cycles of a two-arc cell: a slow growth, a step at cycle 8, a drift within cycle 10");
    w.line("freq/Hz\tRe(Z)/Ohm\t-Im(Z)/Ohm\tcycle number");
    const Cell cell;
    // One generator runs through all cycles, so each cycle has its own noise, unlike separate
    // calls of spectrum().
    Noise rng;
    const std::vector<double> times = measuringTimes(freqs);
    for (int cycle = 1; cycle <= 12; ++cycle) {
        // The step stays from cycle 8 on. Cycle 7 has a scale of 1.03, cycle 8 has 1.035 * 1.10 =
        // 1.1385, which makes R2 about 284.6 Ohm.
        const double scale = (1.0 + 0.005 * (cycle - 1)) * (cycle >= 8 ? 1.10 : 1.0);
        const double drift = cycle == 10 ? 0.3 : 0.0;
        for (std::size_t k = 0; k < freqs.size(); ++k) {
            const std::complex<double> z = cell.impedance(freqs[k], scale * (1.0 + drift * times[k] / times.back()));
            const double noise = std::abs(z) * 0.002;
            // The noise is added before the sign is turned, because the third column holds -Im(Z).
            w.line(sci(freqs[k]) + "\t" + sci(z.real() + noise * rng.next()) + "\t" +
                   sci(-(z.imag() + noise * rng.next())) + "\t" + std::to_string(cycle));
        }
    }
    return w.close();
}

// Exit status: 0 when every file was written, 1 when the folder or a file failed, 2 for wrong
// usage.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: norvane-make-examples <folder>\n";
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::error_code ec;
    // Creates the root folder along the way; folders that already exist are no error, so the
    // program can be run again over its own output.
    std::filesystem::create_directories(root / "formats", ec);
    if (ec) {
        std::cerr << "cannot create " << (root / "formats").string() << ": " << ec.message() << "\n";
        return 1;
    }

    const std::vector<double> full = sweep(1e5, 1e-2, 7);
    const std::vector<double> small = sweep(1e5, 1e-2, 2);
    // All files in "formats" share these 15 points, so readings of different layouts can be
    // compared with each other.
    const std::vector<Sample> formatPoints = spectrum(small, 0.002, 0.0);

    using Job = std::function<bool()>;
    // The jobs capture the locals by reference and must therefore run before main returns.
    const std::vector<Job> jobs = {
        [&] {
            return writeGeneric(root / "two-arc.dat", spectrum(full, 0.002, 0.0), "Two-arc cell, stationary",
                                "Noise 0.2 % of |Z|, no drift");
        },
        [&] {
            return writeGeneric(root / "two-arc-drift.dat", spectrum(full, 0.002, 0.3), "Two-arc cell, drifting",
                                "Noise 0.2 % of |Z|; R2 grows steadily by 30 % during the sweep");
        },
        [&] { return writeCycles(root / "twelve-cycles.mpt", sweep(1e5, 1e-2, 5)); },
        [&] { return writeZPlotW(root / "formats" / "zplotw.z", formatPoints, "\"ZPlotW Data File"); },
        [&] {
            return writeZPlotW(root / "formats" / "zview-calculated.z", formatPoints, "\"ZView Calculated Data File");
        },
        [&] { return writeZPlot2(root / "formats" / "zplot2.z", formatPoints); },
        [&] { return writeAutolab(root / "formats" / "autolab.P00", formatPoints); },
        [&] { return writeNineColumn(root / "formats" / "nine-column.dat", formatPoints); },
        [&] { return writeVersion6(root / "formats" / "version6.dfr", formatPoints); },
        [&] { return writeVersion8(root / "formats" / "version8.dfr", formatPoints); },
        [&] { return writeResaved(root / "formats" / "resaved.dat", formatPoints); },
        [&] { return writeNumbered(root / "formats" / "numbered.crv", formatPoints); },
        [&] { return writeAcm(root / "formats" / "acm.txt", formatPoints); },
    };
    bool ok = true;
    // job() stands on the left of && so that it runs even after an earlier failure; the other way
    // round, one failed file would stop all later ones.
    for (const Job& job : jobs) ok = job() && ok;
    return ok ? 0 : 1;
}
