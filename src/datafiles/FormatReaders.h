// The readers of the data-file formats: each fills the data set from the open file, positioned
// after the first line, and leaves every failure to the read error and the completion's checks.
#pragma once

#include <string_view>

#include "datafiles/DataFileReader.h"
#include "util/TextHelpers.h"

namespace norvane {

class MessageBoxes;
struct SharedState;

/// What a reader works on. `values` is the field buffer of the delimited formats, zero at the start
/// of each read; a field that fails keeps later fields at the previous line's values.
struct ReadContext {
    SharedState& s;
    MessageBoxes& messages;
    DataFileReader& in;
    std::string_view firstLine;
    FieldValues values{};
};

/// Stores the point count a file states. A count below 0 or above MaxPoints stores 0 and sets the
/// read error, so the file is refused rather than read past the arrays; false then.
bool StoreStatedCount(ReadContext& c, long long count);

/// The layout described by the settings (header lines, count line, heading, columns).
void ReadGenericFile(ReadContext& c);
void ReadZPlotWFile(ReadContext& c);
void ReadZPlot2File(ReadContext& c);
void ReadAutolabFile(ReadContext& c);
void ReadNineColumnFile(ReadContext& c);
void ReadVersion6File(ReadContext& c);
void ReadVersion8File(ReadContext& c);
void ReadNumberedFile(ReadContext& c);
void ReadAcmFile(ReadContext& c);
/// The program's own re-saved layout, with two weight columns under "RESAVED-ZZFuncW".
void ReadResavedFile(ReadContext& c);

}  // namespace norvane
