// The version number of every program of the project, as the build gives it (from NEWS.md).
#include "core/Version.h"

namespace norvane {

std::string_view VersionNumber()
{
    // The build takes it from the newest release heading of NEWS.md.
    return NORVANE_VERSION;
}

}  // namespace norvane
