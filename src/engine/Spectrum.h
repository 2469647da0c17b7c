// One measured spectrum as a plain value: frequencies, impedances and what tells it apart from
// the other spectra of its file.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace norvane::engine {

/// One impedance spectrum.
///
/// `frequency` in Hz and `impedance` Z' + jZ'' (Z'' negative for capacitive behaviour), point by
/// point. A spectrum read from a file holds its points in ascending frequency, as every test
/// uses them (points of equal frequency in file order), and always as impedance: a generic file
/// written in another representation has been converted. A spectrum built by a caller may hold
/// its points in any order; RunTest orders them the same way first.
struct Spectrum {
    std::vector<double> frequency;
    std::vector<std::complex<double>> impedance;
    /// The weight factors of the real and the imaginary part, when the file carries them (the
    /// generic layout with weight columns); both empty otherwise, and the test then weights
    /// each point by 1 / |Z|^2.
    std::vector<double> weightRe;
    std::vector<double> weightIm;
    /// Which spectrum of its file this is (1-based) and how many the file holds.
    int index = 1;
    int count = 1;
    /// What the file says this spectrum is (a cycle, loop, sweep, DC potential, channel...);
    /// empty when the file says nothing.
    std::string label;
    /// The format the file was read as, by the batch checker's name ("biologic", "zplotw",
    /// "generic", ...); empty for a spectrum that was not read from a file.
    std::string format;
    /// The name the file was read under.
    std::string file;
    /// The five description lines the reader kept, as read (empty where the file gave none);
    /// the result file writes them in this order.
    std::vector<std::string> description;
    /// What the reader said about the file without refusing it ("File holds 21 of 56 points",
    /// dropped lines, ...), in the order said, repeats included. A file may give a warning on
    /// every one of millions of lines: the first 100 texts are kept, then up to 100 texts not
    /// kept yet; `warningCount` counts them all.
    std::vector<std::string> warnings;
    std::size_t warningCount = 0;

    [[nodiscard]] std::size_t size() const { return frequency.size(); }
};

/// Why a spectrum cannot be tested as it stands: the lengths of its arrays differ, it has fewer
/// than five points, a frequency is not finite or not above 0, an impedance is not finite, or a
/// weight is negative or not finite. None when it can be tested.
[[nodiscard]] std::optional<std::string> SpectrumProblem(const Spectrum& spectrum);

}  // namespace norvane::engine
