// Testing many files on several threads, as norvane.test_files does: every spectrum of every
// file, in input order, without Python's help (so the caller can let go of the interpreter).
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "PythonResult.h"
#include "engine/GenericLayout.h"
#include "engine/TestOptions.h"

namespace norvane::python {

/// One line of norvane-kk's output: a tested spectrum, or why a file or a spectrum of it was
/// refused or could not be tested.
struct BatchEntry {
    std::string file;
    /// Set for a spectrum of a file that holds several; unset for a file refused as a whole.
    std::optional<int> spectrum;
    std::optional<ResultRecord> result;
    std::string error;
};

/// Every spectrum of each file of `paths` tested with `options`, `jobs` files at a time (at
/// least one thread, at most one per file), in input order. Once `stop` is set no further file
/// is started, and what was tested is returned. Touches no Python object.
[[nodiscard]] std::vector<BatchEntry> TestFiles(const std::vector<std::string>& paths,
                                                const engine::TestOptions& options, const engine::GenericLayout& layout,
                                                unsigned jobs, const std::atomic<bool>& stop);

}  // namespace norvane::python
