// Conversions between numpy arrays and the engine's vectors.
#include "NumpyArrays.h"

#include <string>

namespace norvane::python {

namespace {

// numpy.asarray, looked up once; kept for the life of the process (never released at exit,
// when the interpreter may already be gone).
const py::object& asArray()
{
    static const py::object* function = new py::object(py::module_::import("numpy").attr("asarray"));
    return *function;
}

// The array-like as a one-dimensional numpy array whose dtype kind is one of `kinds`.
py::array checkedArray(const py::handle& values, std::string_view what, std::string_view kinds,
                       std::string_view expected)
{
    const std::string problem = std::string(what) + " must be a one-dimensional array of " + std::string(expected);
    py::array array;
    try {
        array = asArray()(values);
    } catch (py::error_already_set&) {
        // Whatever Python error the conversion raised is replaced by a ValueError naming the
        // argument.
        throw py::value_error(problem);
    }
    // The dtype kind is tested before the callers cast, so booleans, strings and objects are
    // refused rather than converted.
    if (array.ndim() != 1 || kinds.find(array.dtype().kind()) == std::string_view::npos) throw py::value_error(problem);
    return array;
}

void makeReadOnly(py::array& array)
{
    // Clears the flag on this array object alone; the vector behind it stays writable from C++.
    py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
}

template <typename T>
py::array view(const std::vector<T>& values, const py::handle& owner)
{
    // The array points into the vector without copying and holds a reference to the owner, which
    // must keep the vector alive and unresized. An empty vector may have a null data pointer, so
    // it gets a zero-length array of its own.
    py::array array = values.empty() ? py::array_t<T>(0) : py::array_t<T>(values.size(), values.data(), owner);
    makeReadOnly(array);
    return array;
}

}  // namespace

std::vector<double> RealVector(const py::handle& values, std::string_view what)
{
    // The c_style flag makes the elements contiguous, copying a strided slice such as a[::2] if
    // needed, so the pointer range below covers exactly its values.
    const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(
        checkedArray(values, what, "iuf", "real numbers"));
    return std::vector<double>(array.data(), array.data() + array.size());
}

std::vector<std::complex<double>> ComplexVector(const py::handle& values, std::string_view what)
{
    // Real input is accepted too and gets zero imaginary parts.
    const auto array = py::array_t<std::complex<double>, py::array::c_style | py::array::forcecast>::ensure(
        checkedArray(values, what, "iufc", "numbers"));
    return std::vector<std::complex<double>>(array.data(), array.data() + array.size());
}

py::array ReadOnlyView(const std::vector<double>& values, const py::handle& owner)
{
    return view(values, owner);
}

py::array ReadOnlyView(const std::vector<std::complex<double>>& values, const py::handle& owner)
{
    return view(values, owner);
}

py::array BoolArray(const std::vector<std::uint8_t>& flags)
{
    // Copies the flags, any non-zero byte becoming true, so this array owns its memory and needs
    // no owner.
    py::array_t<bool> array(flags.size());
    bool* out = array.mutable_data();
    for (std::size_t k = 0; k < flags.size(); ++k) out[k] = flags[k] != 0;
    makeReadOnly(array);
    return array;
}

}  // namespace norvane::python
