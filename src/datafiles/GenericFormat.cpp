// The generic data file, whose layout the user describes in the File properties dialog.
#include <string>

#include "core/FieldEntry.h"
#include "core/SharedState.h"
#include "datafiles/FormatReaders.h"
#include "util/TextEncoding.h"

namespace norvane {

namespace {

constexpr std::size_t FileInfoWidth = GenericInfoWidth;

void readHeader(ReadContext& c)
{
    SharedState& s = c.s;
    for (int r = 1; r <= 5; ++r) s.FileInfo[static_cast<std::size_t>(r)].clear();
    // Stopping at the end of the file changes nothing (later lines would all be empty) and keeps
    // a huge header count from spinning.
    for (int r = 1; r <= s.SystemSettings.HeaderLines && !c.in.atEnd(); ++r) {
        const std::string_view line = c.in.readLineView();
        if (r <= 5) s.FileInfo[static_cast<std::size_t>(r)] = FirstCharacters(line, FileInfoWidth);
    }
}

/// Reads point r from blank-separated numbers.
void readSpacedPoint(ReadContext& c, int r, TWeightMode mode)
{
    SharedState& s = c.s;
    s.FreqData[r] = c.in.readNumber();
    s.ZReData[r] = c.in.readNumber();
    s.ZImData[r] = c.in.readNumber();
    if (mode == TWeightMode::wfSingle || mode == TWeightMode::wfRealImag) s.WeightRe[r] = c.in.readNumber();
    if (mode == TWeightMode::wfRealImag) s.WeightIm[r] = c.in.readNumber();
    c.in.endLine();
}

/// Reads point r from a delimited line; false when the line was dropped.
bool readDelimitedPoint(ReadContext& c, int r, TWeightMode mode)
{
    SharedState& s = c.s;
    WantedFields wanted{1, 2, 3, 0};
    if (mode == TWeightMode::wfSingle) wanted = {1, 2, 3, 4, 0};
    if (mode == TWeightMode::wfRealImag) wanted = {1, 2, 3, 4, 5, 0};
    if (!ParseFields(c.in.readLine(), wanted, c.values, c.messages)) return false;
    s.FreqData[r] = c.values[1];
    s.ZReData[r] = c.values[2];
    s.ZImData[r] = c.values[3];
    if (mode == TWeightMode::wfSingle) s.WeightRe[r] = s.WeightIm[r] = c.values[4];
    if (mode == TWeightMode::wfRealImag) {
        s.WeightRe[r] = c.values[4];
        s.WeightIm[r] = c.values[5];
    }
    return true;
}

}  // namespace

void ReadGenericFile(ReadContext& c)
{
    SharedState& s = c.s;
    const TSystemSettings& settings = s.SystemSettings;
    c.in.rewind();
    readHeader(c);
    long long n = MaxPoints;
    if (settings.HasPointCount) {
        n = c.in.readInteger();
        c.in.endLine();
        // A count the arrays cannot hold refuses the file; without a count line the read stops at 800.
        if (!StoreStatedCount(c, n < 0 ? 0 : n)) return;
    }
    if (settings.HasColumnHeading) c.in.skipLine();
    int r = 0;
    while (!c.in.atEnd() && r < n) {
        // Blanks and empty lines after the last point hold no point; a written 0 Hz line does.
        if (settings.SpaceDelimited && c.in.onlyBlanksLeft()) break;
        ++r;
        if (settings.SpaceDelimited)
            readSpacedPoint(c, r, settings.WeightMode);
        else if (!readDelimitedPoint(c, r, settings.WeightMode))
            --r;
    }
    s.NumPoints = static_cast<std::uint16_t>(r);
}

}  // namespace norvane
