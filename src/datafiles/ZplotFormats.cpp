// The ZPlotW / ZView and ZPLOT2 ASCII data files: delimited lines with the values in fields 1, 5, 6.
#include <string>

#include "core/FieldEntry.h"
#include "core/Messages.h"
#include "core/SharedState.h"
#include "datafiles/FormatReaders.h"
#include "datafiles/TextTable.h"
#include "util/NumberSyntax.h"

namespace norvane {

namespace {

/// Column of the ZPLOT2 count on its "Data Points" line (1-based).
constexpr int ZPlot2CountColumn = 30;

/// The first of the fields 1, 5 and 6 of a data line that is no number (1-based), 0 when all are.
int badZplotField(std::string_view line)
{
    int field = 1;
    std::size_t pos = 0;
    for (; field <= 6; ++field) {
        const std::size_t end = line.find_first_of(Delimiters, pos);
        const std::string_view text = pos > line.size() ? std::string_view() : line.substr(pos, end - pos);
        if ((field == 1 || field == 5 || field == 6) && !ParseReal(text)) return field;
        pos = end == std::string_view::npos ? line.size() + 1 : end + 1;
    }
    return 0;
}

/// The heading names its columns elsewhere than fields 1, 5 and 6, or names a sign or unit that
/// reading them as they stand would lose: the file is its variant reader's, which reads by name.
bool headingContradictsFields(std::string_view heading, std::string_view firstRow)
{
    const std::optional<TableLayout> layout = LayoutOverRow(heading, firstRow);
    if (!layout) return false;
    const ColumnMap& m = layout->columns;
    return m.freq != 0 || !m.cartesian() || m.re != 4 || m.im != 5 || m.negRe || m.negIm || m.freqScale != 1.0 ||
        m.reScale != 1.0 || m.imScale != 1.0;
}

/// One line per point. A field that fails (after ParseFields has warned) refuses the file
/// naming its line, so that no made-up 0 is stored as a value. Points stated but missing because
/// the file ends early are stored as zeros without a warning each (a trimmed file would
/// otherwise raise one box per missing line); their zero frequency then refuses the file once.
void readZplotPoints(ReadContext& c, std::string_view heading)
{
    SharedState& s = c.s;
    const WantedFields wanted{1, 5, 6, 0};
    for (int k = 1; k <= s.NumPoints; ++k) {
        if (c.in.atEnd()) {
            s.FreqData[k] = s.ZReData[k] = s.ZImData[k] = 0.0;
            continue;
        }
        const int line = c.in.lineNumber();
        const std::string text = c.in.readLine();
        if (k == 1 && headingContradictsFields(heading, text)) c.in.setError();
        if (!ParseFields(text, wanted, c.values, c.messages))
            c.in.setError(msg::AtLineField(line, badZplotField(text), msg::NotANumber));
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
        const std::string heading = c.in.readLine();
        readZplotPoints(c, heading);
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
        const std::string heading = c.in.readLine();
        c.in.skipLine();
        readZplotPoints(c, heading);
    }
    s.FileInfo[5] = msg::ZplotFileInfo;
    s.SystemSettings.WeightMode = TWeightMode::wfInternal;
}

}  // namespace norvane
