// Testing many files on several threads.
#include "FileBatch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "engine/ReadSpectra.h"
#include "engine/RunTest.h"

namespace norvane::python {

namespace {

// Gives one entry per spectrum in file order, or a single entry without a spectrum number when the
// file as a whole is refused. A spectrum that fails to read or to test fills only its own entry,
// and the loop goes on to the next.
std::vector<BatchEntry> testFile(const std::string& path, const engine::TestOptions& options,
                                 const engine::GenericLayout& layout)
{
    const Expected<engine::FileSpectra> read = engine::ReadSpectra(path, layout);
    if (!read) return {BatchEntry{path, std::nullopt, std::nullopt, read.error()}};
    std::vector<BatchEntry> entries;
    const std::size_t count = read->spectra.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Numbers count from 1 and are set only for files with several spectra: with three, k = 0
        // gives 1; with one, the number stays unset.
        BatchEntry entry{
            path, count > 1 ? std::optional<int>(static_cast<int>(k) + 1) : std::nullopt, std::nullopt, {}};
        const Expected<engine::Spectrum>& spectrum = read->spectra[k];
        if (!spectrum) {
            entry.error = spectrum.error();
        } else if (Expected<engine::TestResult> tested = engine::RunTest(spectrum.value(), options); !tested) {
            entry.error = tested.error();
        } else {
            entry.result = MakeRecord(std::move(tested).value(), spectrum.value());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The same, with anything thrown (out of memory) turned into the file's error, so that no
// exception leaves a worker thread.
std::vector<BatchEntry> testFileCaught(const std::string& path, const engine::TestOptions& options,
                                       const engine::GenericLayout& layout)
{
    try {
        return testFile(path, options, layout);
    } catch (const std::exception& e) {
        return {BatchEntry{path, std::nullopt, std::nullopt, e.what()}};
    }
}

}  // namespace

std::vector<BatchEntry> TestFiles(const std::vector<std::string>& paths, const engine::TestOptions& options,
                                  const engine::GenericLayout& layout, unsigned jobs, const std::atomic<bool>& stop)
{
    // One slot per file, sized before any thread starts. Each index goes to one thread, so slots
    // are written without a lock and input order survives whichever file finishes first.
    std::vector<std::vector<BatchEntry>> perFile(paths.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The stop flag is looked at between files, so a file already begun is finished. An index
        // claimed after the stop leaves its slot empty and adds no entries.
        for (std::size_t k = next++; k < paths.size() && !stop; k = next++)
            perFile[k] = testFileCaught(paths[k], options, layout);
    };
    // Eight jobs for three files give 3 threads, and zero jobs give 1. The inner max keeps the
    // upper bound at 1 for an empty list, since clamp needs its bounds in order.
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(paths.size(), 1));
    std::vector<std::thread> workers;
    try {
        // Counts from 1 because the calling thread also runs the work below.
        for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one do the work.
    }
    work();
    // Joining must come before the slots are read, and destroying a thread still joinable would
    // end the process.
    for (std::thread& w : workers) w.join();
    std::vector<BatchEntry> entries;
    for (auto& file : perFile)
        for (auto& entry : file) entries.push_back(std::move(entry));
    return entries;
}

}  // namespace norvane::python
