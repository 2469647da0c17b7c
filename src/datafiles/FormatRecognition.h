// The formats a data file can be read as, and which reader a file goes to by the beginning of its
// first line.
#pragma once

#include <string_view>

namespace norvane {

/// The layout a file was recognised as, by its first line.
enum class DataFormat {
    generic,
    zplotw,
    zplot2,
    autolab,
    ninecolumn,
    version6,
    version8,
    resaved,
    numbered,
    acm,
    // Formats of today's instruments and programs, read beside the layouts above.
    biologic,
    gamry,
    ivium,
    palmsens,
    versastudio,
    delimited,
    columns,
    // The instruments' own binary files.
    mpr,
    ism,
};
/// The lower-case name of a format, as the batch checker prints it.
[[nodiscard]] std::string_view FormatName(DataFormat format);

/// The first signature the line begins with, exactly and with the same case; generic when none.
[[nodiscard]] DataFormat RecognizeFormat(std::string_view firstLine);

}  // namespace norvane
