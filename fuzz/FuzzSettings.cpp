// Fuzz target over the settings file reader: any bytes as KKsystem.dat.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/SharedState.h"
#include "core/SystemFile.h"

namespace {

/// A file of this process's own in the temporary folder.
std::string scratchPath(const char* name)
{
    return "/tmp/norvane-fuzz-" + std::to_string(getpid()) + "-" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace norvane;
    static const std::string input = scratchPath("KKsystem.dat");
    if (FILE* f = std::fopen(input.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    TSystemSettings settings;
    (void)ReadSystemFile(input, settings);
    std::remove(input.c_str());
    return 0;
}
