// The readers of today's instrument and software formats, each in a file of its own; the
// dispatcher's table (FormatDispatch.cpp) says in which order they are tried.
#pragma once

#include <initializer_list>
#include <string_view>

#include "datafiles/SpectrumFile.h"

namespace norvane {

/// EC-Lab text export ("EC-Lab ASCII FILE").
extern const SpectrumFormat BiologicFormat;
/// Gamry's own format ("EXPLAIN", "ZCURVE TABLE").
extern const SpectrumFormat GamryFormat;
/// Ivium's key=value format with its "primary_data" blocks.
extern const SpectrumFormat IviumFormat;
/// PalmSens session file (JSON, usually UTF-16).
extern const SpectrumFormat PalmsensFormat;
/// VersaStudio's sectioned format ("<Application>", "<Segment1>", "Definition=").
extern const SpectrumFormat VersaStudioFormat;
/// ZPlotW-style files under another name or with the count on another line ("Z60W Data File").
extern const SpectrumFormat ZplotwVariantFormat;
/// ZPLOT2 ASCII files without a "Data Points" line, or holding fewer points than they state.
extern const SpectrumFormat Zplot2VariantFormat;
/// Delimited text under a heading row that names the columns.
extern const SpectrumFormat DelimitedFormat;
/// Numeric text of three or more columns f, Z', Z'' without a heading.
extern const SpectrumFormat ColumnsFormat;
/// EC-Lab binary data file (.mpr, "BIO-LOGIC MODULAR FILE").
extern const SpectrumFormat EcLabBinaryFormat;
/// Zahner spectrum file (.ism), big-endian binary.
extern const SpectrumFormat ZahnerFormat;

/// The first line index from `from` on, and before `to`, that begins with `prefix` (after leading
/// blanks); the line count when there is none.
[[nodiscard]] std::size_t FindLineStarting(const TextLines& text, std::string_view prefix, std::size_t from = 0,
                                           std::size_t to = static_cast<std::size_t>(-1));

/// FileInfo lines taken from the first header lines that begin with one of the keys, in the order
/// of the keys; a key that is absent gives an empty line. `label` goes into FileInfo[5].
void FillInfoFromKeys(const TextLines& text, std::size_t end, std::initializer_list<std::string_view> keys,
                      std::string_view label, SpectrumFile& file);

}  // namespace norvane
