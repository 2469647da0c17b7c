// Writing and reading the re-saved data file.
#include "datafiles/ResavedFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/Messages.h"
#include "datafiles/FormatReaders.h"
#include "util/AtomicFile.h"
#include "util/TextForms.h"

namespace norvane {

namespace {

constexpr int ResavedNumberWidth = 14;
constexpr std::string_view CrLf = "\r\n";

}  // namespace

std::string ResavedFileText(const SharedState& s)
{
    std::string text;
    text.reserve(64 * 7 + 46u * s.NumPoints);
    text.append(msg::ResavedSignature).append(CrLf);
    for (std::size_t r = 1; r <= 5; ++r) text.append(s.FileInfo[r]).append(CrLf);
    text.append(std::to_string(s.NumPoints)).append(CrLf);
    for (int i = 1; i <= s.NumPoints; ++i) {
        text.append(ExpText(ResavedNumberWidth, s.FreqData[i])).append(" ");
        text.append(ExpText(ResavedNumberWidth, s.ZReData[i])).append(" ");
        text.append(ExpText(ResavedNumberWidth, s.ZImData[i])).append(CrLf);
    }
    return text;
}

std::string ResavedTargetName(std::string_view dataFileName, PathStyle style)
{
    const NameExt parts = PathNameExt(dataFileName, style);
    // Appended piece by piece: a literal + a temporary string makes GCC 12 warn about a memcpy
    // overlap that cannot happen (-Wrestrict).
    std::string target = PathDir(dataFileName, style);
    target.append(parts.name);
    if (!parts.ext.empty() && parts.ext[0] == 'P') target.append("-").append(parts.ext.substr(1, 2));
    return target.append(".dat");
}

bool IsOwnResavedFile(const std::string& path)
{
    // One character more than the signature tells a longer first line from the signature alone.
    std::ifstream in(path, std::ios::binary);
    char start[msg::ResavedSignature.size() + 1] = {};
    in.read(start, static_cast<std::streamsize>(sizeof start));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got < msg::ResavedSignature.size()) return false;
    if (std::string_view(start, msg::ResavedSignature.size()) != msg::ResavedSignature) return false;
    return got == msg::ResavedSignature.size() || start[got - 1] == '\r' || start[got - 1] == '\n';
}

void SpeedButton2Click(SharedState& s, Platform& p)
{
    const std::string target = ResavedTargetName(s.DataFileName);
    // Points left by a failed read belong to no file; they must not replace the file they came from.
    bool save = s.DataSetIntact;
    // The target may be the measured file itself (a .dat file is re-saved under its own name) or
    // another measured file: its header lines, its further columns and its digits would be lost.
    std::error_code error;
    if (save && std::filesystem::is_regular_file(target, error) && !IsOwnResavedFile(target))
        save = p.messages.ask(std::string(msg::OverwriteMeasuredFile) + target + "?");
    if (!save) {
        p.messages.warn(msg::DataNotSaved);
        return;
    }
    // The second line of the warning says why, in the system's words.
    if (const FileWriteResult written = ReplaceFile(target, ResavedFileText(s)); !written.ok) {
        p.messages.warn(std::string(msg::DataNotSaved) + "\r" + written.reason);
        return;
    }
    p.commands.setEnabled(UiItem::SpeedButton2, false);
}

void ReadResavedFile(ReadContext& c)
{
    SharedState& s = c.s;
    const bool withWeights = c.firstLine == msg::ResavedWeightsSignature;
    s.SystemSettings.WeightMode = withWeights ? TWeightMode::wfRealImag : TWeightMode::wfInternal;
    for (std::size_t r = 1; r <= 5; ++r) s.FileInfo[r] = c.in.readLine();
    const std::int32_t count = c.in.readInteger();
    c.in.endLine();
    if (!StoreStatedCount(c, count)) return;
    for (int k = 1; k <= s.NumPoints; ++k) {
        s.FreqData[k] = c.in.readNumber();
        s.ZReData[k] = c.in.readNumber();
        s.ZImData[k] = c.in.readNumber();
        if (withWeights) {
            s.WeightRe[k] = c.in.readNumber();
            s.WeightIm[k] = c.in.readNumber();
        }
        c.in.endLine();
    }
}

}  // namespace norvane
