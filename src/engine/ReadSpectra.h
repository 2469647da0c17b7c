// Reading a data file into spectra: a path or bytes to every spectrum of the file, or the reason
// in words why the file is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/GenericLayout.h"
#include "engine/Spectrum.h"
#include "util/Expected.h"

namespace norvane::engine {

/// Every spectrum of one file, in file order.
struct FileSpectra {
    /// The format the file was read as (Spectrum::format).
    std::string format;
    /// One entry per spectrum: the spectrum, or why that spectrum alone is refused (too few
    /// points, a zero frequency, ...) while the others can be tested. A file of a single spectrum
    /// that is refused is refused as a whole instead.
    std::vector<Expected<Spectrum>> spectra;
};

/// Reads the file at `path` as the desktop's Open command does (every format of the readers'
/// table, tried in its order), without writing any settings file. A refused file gives the
/// message the desktop shows ("File not recognized: line 12, field 3 is not a number", ...).
/// Thread-safe: calls share no state.
[[nodiscard]] Expected<FileSpectra> ReadSpectra(const std::string& path, const GenericLayout& layout = {});

/// The same over a file's bytes already in memory; `name` is the name the spectra are given.
[[nodiscard]] Expected<FileSpectra> ReadSpectraBytes(std::string_view bytes, const std::string& name,
                                                     const GenericLayout& layout = {});

}  // namespace norvane::engine
