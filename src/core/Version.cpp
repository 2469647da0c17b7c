// The version number, kept in one place for every program of the project.
#include "core/Version.h"

namespace norvane {

std::string_view VersionNumber()
{
    return "1.0.1";
}

}  // namespace norvane
