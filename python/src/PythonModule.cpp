// The extension _norvane: norvane.read, norvane.test and norvane.test_files over the engine.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "FileBatch.h"
#include "OptionArguments.h"
#include "PythonErrors.h"
#include "PythonResult.h"
#include "PythonSpectrum.h"
#include "engine/ReadSpectra.h"
#include "engine/RunTest.h"

namespace norvane::python {

namespace {

// A path as os.fspath gives it (str, bytes or os.PathLike), as text; ValueError for anything else.
std::string pathText(const py::handle& path, const char* what)
{
    const py::module_ os = py::module_::import("os");
    std::string text;
    try {
        // fsdecode turns a bytes path into text with the file system's encoding, so the rest of
        // the module handles only strings.
        text = py::cast<std::string>(os.attr("fsdecode")(os.attr("fspath")(path)));
    } catch (py::error_already_set&) {
        // Whatever Python error the conversion raises, one from the object's own __fspath__
        // included, is replaced by this ValueError naming the argument.
        throw py::value_error(std::string(what) + " must be a path (str, bytes or os.PathLike)");
    }
    // The file system would see the name only up to the NUL: another file than the one named.
    if (text.find('\0') != std::string::npos) throw py::value_error(std::string(what) + " holds a NUL character");
    return text;
}

// Lets pathList tell one path from a collection. Text and bytes can be iterated as well, so
// without this test "a.dat" would be taken as five paths of one character each.
bool isPath(const py::handle& value)
{
    return py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) || py::hasattr(value, "__fspath__");
}

// The generic layout in force: that of the settings file named, or the one the batch checker
// would find (KKsystem.dat in the working folder, else the user's own, else the first-run values).
engine::GenericLayout layoutFor(const py::object& settings)
{
    std::optional<std::string> file;
    if (!settings.is_none()) file = pathText(settings, "settings");
    // The working folder is asked for at each call, so a change of folder between calls takes
    // effect.
    const std::string folder = py::cast<std::string>(py::module_::import("os").attr("getcwd")());
    engine::LoadedLayout loaded = engine::LoadGenericLayout(file, folder);
    if (loaded.error) throw py::value_error(*loaded.error);
    // With Python's warnings filter set to raise, this call throws and the read or test ends here.
    if (loaded.warning) Warn(*loaded.warning, "user");
    return loaded.layout;
}

// Moves the spectra that were read into a list and issues a warning for each refused one. With
// three spectra of which the second is refused, the list has two items and the warning says
// "spectrum 2", so a list position need not be the spectrum's number in the file.
py::list spectraList(engine::FileSpectra read, const std::string& file)
{
    py::list out;
    for (std::size_t k = 0; k < read.spectra.size(); ++k) {
        Expected<engine::Spectrum>& spectrum = read.spectra[k];
        if (spectrum)
            out.append(py::cast(std::make_shared<engine::Spectrum>(std::move(spectrum).value())));
        else
            Warn(file + ": spectrum " + std::to_string(k + 1) + ": " + spectrum.error());
    }
    return out;
}

py::list readFile(const py::object& path, const py::object& settings)
{
    const std::string file = pathText(path, "path");
    // The path and the settings are resolved first because both need Python calls, which are not
    // allowed once the interpreter is released below.
    const engine::GenericLayout layout = layoutFor(settings);
    // The optional lets the result be made inside the released block and outlive it; errors and
    // lists are Python objects and are built only after the block, with the interpreter held
    // again.
    std::optional<Expected<engine::FileSpectra>> result;
    {
        py::gil_scoped_release released;
        result.emplace(engine::ReadSpectra(file, layout));
    }
    if (!*result) RaiseFileRefused(result->error(), file);
    return spectraList(std::move(*result).value(), file);
}

py::list readBytes(const py::bytes& data, const std::string& name, const py::object& settings)
{
    // A copy of the data, so the engine works on memory of its own while other Python threads run.
    // The name takes the place of a path in errors and warnings.
    const std::string bytes = data;
    const engine::GenericLayout layout = layoutFor(settings);
    std::optional<Expected<engine::FileSpectra>> result;
    {
        py::gil_scoped_release released;
        result.emplace(engine::ReadSpectraBytes(bytes, name, layout));
    }
    if (!*result) RaiseFileRefused(result->error(), name);
    return spectraList(std::move(*result).value(), name);
}

// Accepts either a Spectrum with None for the impedance, or two arrays, from which a spectrum is
// made with the same checks as the Spectrum constructor. A refusal by the engine is raised as
// ValueError.
py::object test(const py::object& first, const py::object& impedance, const py::dict& options)
{
    SpectrumHandle spectrum;
    if (py::isinstance<engine::Spectrum>(first)) {
        if (!impedance.is_none())
            throw py::value_error("give norvane.test a Spectrum, or frequency and impedance, not both");
        // Shares ownership with the Python object, so the spectrum stays alive while the
        // interpreter is released during the test.
        spectrum = first.cast<SpectrumHandle>();
    } else if (impedance.is_none()) {
        throw py::value_error("norvane.test needs a Spectrum, or frequency and impedance arrays");
    } else {
        spectrum = std::make_shared<engine::Spectrum>(SpectrumFromArrays(first, impedance));
    }
    const engine::TestOptions testOptions = TestOptionsFrom(options);
    std::optional<Expected<engine::TestResult>> result;
    {
        py::gil_scoped_release released;
        result.emplace(engine::RunTest(*spectrum, testOptions));
    }
    if (!*result) throw py::value_error(result->error());
    return py::cast(MakeRecord(std::move(*result).value(), *spectrum));
}

std::vector<std::string> pathList(const py::object& paths)
{
    if (isPath(paths)) return {pathText(paths, "paths")};
    std::vector<std::string> out;
    try {
        // A bad item raises pathText's own ValueError, which is not an error_already_set and so
        // passes the catch below with its text unchanged. An empty iterable gives an empty list.
        for (const py::handle item : py::iter(paths)) out.push_back(pathText(item, "each of paths"));
    } catch (py::error_already_set&) {
        throw py::value_error("paths must be a path or an iterable of paths");
    }
    return out;
}

unsigned jobCount(const py::object& jobs)
{
    // True would pass as the integer 1, hence the separate bool test. The limits are compared as
    // Python integers, so a huge number is refused before the cast could fail on it.
    if (PyBool_Check(jobs.ptr()) || !PyLong_Check(jobs.ptr()) || jobs < py::int_(1) || jobs > py::int_(1024))
        throw py::value_error("jobs must be a whole number from 1 to 1024");
    return py::cast<unsigned>(jobs);
}

// TestFiles on a thread of its own while this one, the interpreter released, looks for Ctrl-C
// (a notebook's Interrupt) every few hundredths of a second: then no further file is started
// and KeyboardInterrupt is raised once the files being tested are done.
std::vector<BatchEntry> testInterruptibly(const std::vector<std::string>& files, const engine::TestOptions& options,
                                          const engine::GenericLayout& layout, unsigned threads)
{
    // Atomic because this thread sets it while the batch is running. The variables down to
    // `failure` are shared with the runner by reference, so it must be joined before they go out
    // of scope.
    std::atomic<bool> stop{false};
    std::vector<BatchEntry> entries;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    {
        py::gil_scoped_release released;
        std::thread runner([&] {
            try {
                entries = TestFiles(files, options, layout, threads, stop);
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is kept
                // and rethrown on the calling thread after the join.
                failure = std::current_exception();
            }
            // `done` is set under the mutex, so the waiting thread cannot miss it between testing
            // the condition and going to sleep.
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
            finished.notify_one();
        });
        std::unique_lock<std::mutex> lock(mutex);
        // Each wait lasts at most 50 ms before signals are looked at. The condition is tested
        // first, so a batch that has already finished ends the loop at once.
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            // The mutex is given up before asking for the interpreter, which another Python thread
            // may hold for long; the runner can report its end meanwhile.
            lock.unlock();
            {
                const py::gil_scoped_acquire acquired;
                // A non-zero return means a signal handler raised, and Python's error stays
                // pending for the throw after the join. The loop still waits for the runner to
                // finish.
                if (PyErr_CheckSignals() != 0) stop = true;
            }
            lock.lock();
        }
        lock.unlock();
        runner.join();
    }
    if (failure) std::rethrow_exception(failure);
    // The second check catches a signal that came after the last look in the loop. Either way a
    // Python error is pending, and error_already_set takes it up.
    if (stop || PyErr_CheckSignals() != 0) throw py::error_already_set();
    return entries;
}

py::list testFiles(const py::object& paths, const py::object& jobs, const py::object& settings, const py::dict& options)
{
    // All arguments are checked before any file is tested, so a wrong option or job count costs no
    // work.
    const std::vector<std::string> files = pathList(paths);
    const unsigned threads = jobCount(jobs);
    const engine::TestOptions testOptions = TestOptionsFrom(options);
    const engine::GenericLayout layout = layoutFor(settings);
    std::vector<BatchEntry> entries = testInterruptibly(files, testOptions, layout, threads);
    py::list out;
    // A refused file or spectrum is put in the list as a FileRefused object and not raised, so the
    // results of the others are kept.
    for (BatchEntry& e : entries)
        out.append(e.result ? py::cast(std::move(*e.result)) : FileRefusedError(e.error, e.file, e.spectrum));
    return out;
}

}  // namespace

}  // namespace norvane::python

PYBIND11_MODULE(_norvane, m)
{
    namespace py = pybind11;
    using namespace norvane::python;
    m.doc() = "The engine of norvane: reading spectra and the linear Kramers-Kronig test.";
    m.attr("__version__") = NORVANE_VERSION;
    BindSpectrum(m);
    BindResult(m);
    m.def("read", &readFile, py::arg("path"), py::kw_only(), py::arg("settings") = py::none());
    m.def("read_bytes", &readBytes, py::arg("data"), py::kw_only(), py::arg("name") = std::string(),
          py::arg("settings") = py::none());
    // The arguments of test and test_files have no defaults here, so the caller passes every one,
    // with None for an impedance or settings not given.
    m.def("test", &test, py::arg("spectrum"), py::arg("impedance"), py::arg("options"));
    m.def("test_files", &testFiles, py::arg("paths"), py::arg("jobs"), py::arg("settings"), py::arg("options"));
    m.def("default_options", &DefaultOptions);
}
