// What the readers of today's instrument and software formats work on and return: the file as
// lines of text, the spectra found in it, and the reason when a file is refused.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SharedState.h"
#include "datafiles/FormatRecognition.h"

namespace norvane {

/// A file's text split into lines. LF, CR LF and CR CR LF all end a line; a UTF-8 byte-order mark
/// and UTF-16 have been decoded away, so `text` is the file as 8-bit or UTF-8 text. `text` and
/// `lines` view the caller's bytes, or the decoded text held here; `bytes` are the file's bytes as
/// they were given (for the binary formats), which the caller keeps alive.
struct TextLines {
    std::string_view bytes;
    std::string_view text;
    std::vector<std::string_view> lines;
    /// The decoded text when it differs from the bytes (UTF-16); on the heap, so moves keep views.
    std::unique_ptr<std::string> decoded;
    /// The file began with a byte-order mark (UTF-8 or UTF-16).
    bool hadByteOrderMark = false;
    /// The file was UTF-16.
    bool wasUtf16 = false;
};

/// Decodes the bytes of a file (byte-order marks, UTF-16) and splits them into lines; the result
/// views `bytes`, which must outlive it.
[[nodiscard]] TextLines SplitTextLines(std::string_view bytes);

/// One sweep in the order of the file; Z'' negative for capacitive behaviour.
struct Spectrum {
    std::vector<double> freq;
    std::vector<double> zre;
    std::vector<double> zim;
    /// What tells this sweep apart from the file's others, as the file names it ("cycle number 3",
    /// "loop 2", a DC potential...); empty when the file says nothing (the sweep's place in the file
    /// then tells it).
    std::string label;
    void add(double f, double re, double im)
    {
        freq.push_back(f);
        zre.push_back(re);
        zim.push_back(im);
    }
    [[nodiscard]] std::size_t size() const { return freq.size(); }
};

/// Why a reader refused a file: where (1-based line and field, 0 when it does not apply) and what
/// was wrong, as a user reads it ("is not a number").
struct ReadProblem {
    int line = 0;
    int field = 0;
    std::string what;
};
/// "line 12, field 3 is not a number", "line 4: no column of frequencies", or the bare text.
[[nodiscard]] std::string ProblemText(const ReadProblem& problem);

/// Everything a reader found in a file.
struct SpectrumFile {
    std::vector<Spectrum> spectra;
    /// FileInfo[1..5], UTF-8.
    std::array<std::string, 5> info;
    /// Said once to the user when this reader's file is opened ("File holds 21 of 56 points").
    std::vector<std::string> notes;
};

/// What every reader's spectra go through before one is offered: a spectrum is split where its
/// frequency steps back against the direction it has been sweeping in (a downward sweep that
/// starts again at a high frequency, or the reverse), so that repeated sweeps without a cycle
/// column are each a spectrum of their own. Runs of equal frequencies stay together; points at
/// 0 Hz stay where they are. Spectra left empty are removed.
void SplitSweeps(SpectrumFile& file);

/// A reader's answer: the file, or the problem that refuses it.
struct SpectrumRead {
    SpectrumFile file;
    std::optional<ReadProblem> problem;
};

/// One format of today: its name, a recognition without side effects, and the reader.
struct SpectrumFormat {
    DataFormat format;
    bool (*recognize)(const TextLines& text);
    SpectrumRead (*read)(const TextLines& text);
};

/// A refusal with a problem.
[[nodiscard]] inline SpectrumRead Refusal(int line, int field, std::string what)
{
    SpectrumRead r;
    r.problem = ReadProblem{line, field, std::move(what)};
    return r;
}

/// A description line for FileInfo: UTF-8, blanks at both ends removed, at most `width` characters.
[[nodiscard]] std::string InfoLine(std::string_view line, std::size_t width = 80);

/// The line without blanks, tabs and CRs at both ends.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

}  // namespace norvane
