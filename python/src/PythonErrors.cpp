// The module's own exceptions and warnings, raised from C++.
#include "PythonErrors.h"

namespace norvane::python {

namespace {

py::object errorsModule()
{
    return py::module_::import("norvane._errors");
}

}  // namespace

py::object FileRefusedError(const std::string& reason, const std::string& file, std::optional<int> spectrum)
{
    py::object index = spectrum ? py::object(py::int_(*spectrum)) : py::object(py::none());
    return errorsModule().attr("FileRefused")(reason, file, index);
}

void RaiseFileRefused(const std::string& reason, const std::string& file)
{
    const py::object error = FileRefusedError(reason, file);
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

void Warn(const std::string& text, const char* category)
{
    const py::object type = std::string(category) == "user" ? py::reinterpret_borrow<py::object>(PyExc_UserWarning)
                                                            : errorsModule().attr(category);
    // The extension's functions are called from the package's wrappers: stack level 2 points at
    // the caller's own line.
    py::module_::import("warnings").attr("warn")(text, type, 2);
}

}  // namespace norvane::python
