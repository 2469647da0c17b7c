// The ZPlotW / ZView and ZPLOT2 ASCII data files: delimited lines with the values in fields 1, 5, 6.
#include <string>

#include "core/FieldEntry.h"
#include "core/Messages.h"
#include "core/SharedState.h"
#include "datafiles/FormatReaders.h"

namespace norvane {

namespace {

/// Column of the ZPLOT2 count on its "Data Points" line (1-based).
constexpr int ZPlot2CountColumn = 30;

/// One line per point; a field that fails is stored as 0 after ParseFields has warned. Points
/// stated but missing because the file ends early are stored as zeros without a warning each
/// (a trimmed file would otherwise raise one box per missing line); their zero frequency then
/// refuses the file once.
void readZplotPoints(ReadContext& c)
{
    SharedState& s = c.s;
    const WantedFields wanted{1, 5, 6, 0};
    for (int k = 1; k <= s.NumPoints; ++k) {
        if (c.in.atEnd()) {
            s.FreqData[k] = s.ZReData[k] = s.ZImData[k] = 0.0;
            continue;
        }
        (void)ParseFields(c.in.readLine(), wanted, c.values, c.messages);
        s.FreqData[k] = c.values[1];
        s.ZReData[k] = c.values[2];
        s.ZImData[k] = c.values[3];
    }
}

bool isDataPointsLine(std::string_view line)
{
    return line.size() >= 2 + msg::ZPlot2DataPoints.size() &&
        line.substr(2, msg::ZPlot2DataPoints.size()) == msg::ZPlot2DataPoints;
}

}  // namespace

void ReadZPlotWFile(ReadContext& c)
{
    SharedState& s = c.s;
    c.in.skipLines(2);
    s.FileInfo[1] = c.in.readLine();
    s.FileInfo[2] = c.in.readLine();
    c.in.skipLine();
    s.FileInfo[3] = c.in.readLine();
    c.in.skipLine();
    s.FileInfo[4] = c.in.readLine();
    const std::int32_t count = c.in.readInteger();
    c.in.endLine();
    if (StoreStatedCount(c, count)) {
        c.in.skipLine();
        readZplotPoints(c);
    }
    s.FileInfo[5] = msg::ZplotFileInfo;
    s.SystemSettings.WeightMode = TWeightMode::wfInternal;
}

void ReadZPlot2File(ReadContext& c)
{
    SharedState& s = c.s;
    c.in.skipLines(2);
    s.FileInfo[1] = c.in.readLine();
    s.FileInfo[2] = c.in.readLine();
    bool found = false;
    std::string line;
    while (!found && !c.in.atEnd()) {
        line = c.in.readLine();
        found = isDataPointsLine(line);
    }
    s.NumPoints = 0;
    if (found && StoreStatedCount(c, IntAt(line, ZPlot2CountColumn))) {
        c.in.skipLines(2);
        readZplotPoints(c);
    }
    s.FileInfo[5] = msg::ZplotFileInfo;
    s.SystemSettings.WeightMode = TWeightMode::wfInternal;
}

}  // namespace norvane
