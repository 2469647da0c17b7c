// The instrument files read number by number: Autolab, nine-column, VERSION6.0, VERSION8.0,
// numbered-point and ACM Instruments files.
#include <bitset>
#include <string>

#include "core/Messages.h"
#include "core/SharedState.h"
#include "datafiles/FormatReaders.h"
#include "util/TextEncoding.h"

namespace norvane {

namespace {

constexpr std::size_t AutolabInfoWidth = 40;
/// Lines 7 to 19 of a numbered-point file hold nothing the program uses.
constexpr int NumberedHeaderSkip = 13;

bool readCount(ReadContext& c)
{
    const std::int32_t count = c.in.readInteger();
    c.in.endLine();
    return StoreStatedCount(c, count);
}

/// One number from the start of the current line; the rest of the line is discarded.
double numberLine(ReadContext& c)
{
    const double value = c.in.readNumber();
    c.in.endLine();
    return value;
}

}  // namespace

bool StoreStatedCount(ReadContext& c, long long count)
{
    if (count < 0 || count > MaxPoints) {
        c.s.NumPoints = 0;
        c.in.setError(msg::CountNotInRange(count));
        return false;
    }
    c.s.NumPoints = static_cast<std::uint16_t>(count);
    return true;
}

void ReadAutolabFile(ReadContext& c)
{
    SharedState& s = c.s;
    for (std::size_t r = 1; r <= 4; ++r) s.FileInfo[r] = FirstCharacters(c.in.readLine(), AutolabInfoWidth);
    s.FileInfo[5] = msg::AutolabFileInfo;
    if (readCount(c)) {
        for (int k = 1; k <= s.NumPoints; ++k) {
            s.FreqData[k] = c.in.readNumber();
            s.ZReData[k] = c.in.readNumber();
            s.ZImData[k] = c.in.readNumber();
            c.in.endLine();
        }
        // The third column holds -Z''.
        for (int k = 1; k <= s.NumPoints; ++k) s.ZImData[k] = -s.ZImData[k];
    }
    s.SystemSettings.WeightMode = TWeightMode::wfInternal;
}

void ReadNineColumnFile(ReadContext& c)
{
    SharedState& s = c.s;
    c.in.skipLines(2);
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r] = c.in.readLine();
    if (readCount(c)) {
        for (int k = 1; k <= s.NumPoints; ++k) {
            double column[10] = {};
            for (int j = 1; j <= 9; ++j) column[j] = c.in.readNumber();
            s.FreqData[k] = column[1];
            s.ZReData[k] = column[7];
            s.ZImData[k] = -column[8];
            c.in.endLine();
        }
    }
    s.SystemSettings.WeightMode = TWeightMode::wfInternal;
}

void ReadVersion6File(ReadContext& c)
{
    SharedState& s = c.s;
    if (!readCount(c)) return;
    for (int k = 1; k <= s.NumPoints; ++k) {
        c.in.skipLine();
        s.FreqData[k] = numberLine(c);
        s.ZReData[k] = numberLine(c);
        s.ZImData[k] = -numberLine(c);
        c.in.skipLines(2);
    }
}

void ReadVersion8File(ReadContext& c)
{
    SharedState& s = c.s;
    if (!readCount(c)) return;
    c.in.skipLine();
    for (int k = 1; k <= s.NumPoints; ++k) {
        s.FreqData[k] = numberLine(c);
        s.ZReData[k] = numberLine(c);
        s.ZImData[k] = -numberLine(c);
        c.in.skipLines(6);
    }
}

void ReadNumberedFile(ReadContext& c)
{
    SharedState& s = c.s;
    c.in.rewind();
    s.FileInfo[1] = c.in.readLine();
    c.in.skipLine();
    for (std::size_t r = 2; r <= 5; ++r) s.FileInfo[r] = c.in.readLine();
    c.in.skipLines(NumberedHeaderSkip);
    std::bitset<MaxPoints + 1> stored;
    int highest = 0;
    while (!c.in.atEnd()) {
        const std::int32_t k = c.in.readInteger();
        // A 0 is no point: the next integer comes from the rest of the same line.
        if (k == 0) continue;
        const double f = c.in.readNumber();
        const double re = c.in.readNumber();
        const double im = c.in.readNumber();
        c.in.endLine();
        // Point numbers outside the arrays are passed over, never stored.
        if (k < 1 || k > MaxPoints) continue;
        s.FreqData[k] = f;
        s.ZReData[k] = re;
        s.ZImData[k] = im;
        stored.set(static_cast<std::size_t>(k));
        if (k > highest) highest = k;
    }
    // A point number the file skipped would otherwise hold a point of an earlier file; frequency 0
    // makes the completion refuse the gap.
    for (int k = 1; k <= highest; ++k)
        if (!stored.test(static_cast<std::size_t>(k))) s.FreqData[k] = s.ZReData[k] = s.ZImData[k] = 0.0;
    s.NumPoints = static_cast<std::uint16_t>(highest);
}

void ReadAcmFile(ReadContext& c)
{
    SharedState& s = c.s;
    if (!readCount(c)) return;
    for (int k = 1; k <= s.NumPoints; ++k) {
        s.FreqData[k] = numberLine(c);
        s.ZReData[k] = numberLine(c);
        s.ZImData[k] = numberLine(c);
    }
}

}  // namespace norvane
