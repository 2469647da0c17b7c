// Which reader a data file goes to, decided by the beginning of its first line.
#pragma once

#include <string_view>

#include "datafiles/OpenCommand.h"

namespace norvane {

/// The first signature the line begins with, exactly and with the same case; generic when none.
[[nodiscard]] DataFormat RecognizeFormat(std::string_view firstLine);

}  // namespace norvane
