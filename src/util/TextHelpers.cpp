// Entry fields, delimited data lines and paths turned into numbers and parts.
#include "util/TextHelpers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "util/NumberSyntax.h"
#include "util/NumericHelpers.h"
#include "util/TextEncoding.h"

namespace norvane {

namespace {

bool isSeparator(char c, PathStyle style)
{
    if (style == PathStyle::Windows) return c == ':' || c == '\\';
    return c == '/';
}

// Index of the last folder separator, or npos.
std::size_t lastSeparator(std::string_view path, PathStyle style)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1], style)) return i - 1;
    }
    return std::string_view::npos;
}

}  // namespace

bool TextFileExists(const std::string& name)
{
    std::error_code error;
    if (name.empty() || !std::filesystem::is_regular_file(name, error)) return false;
    std::ifstream file(name, std::ios::in);
    return file.is_open();
}

std::string PathDir(std::string_view path, PathStyle style)
{
    const std::size_t at = lastSeparator(path, style);
    if (at == std::string_view::npos) return {};
    return std::string(path.substr(0, at + 1));
}

NameExt PathNameExt(std::string_view path, PathStyle style)
{
    const std::size_t at = lastSeparator(path, style);
    const std::string_view rest = at == std::string_view::npos ? path : path.substr(at + 1);
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) return {std::string(rest), {}};
    return {std::string(rest.substr(0, dot)), std::string(rest.substr(dot + 1))};
}

std::string ShortenPath(std::string_view path, unsigned width, PathStyle style)
{
    // The tail starts at the last folder separator after the middle of the allowed width, or at
    // that middle when there is none; the head fills what the width leaves. Positions count
    // characters, so a UTF-8 name is never cut inside a character (for 8-bit text each byte is one).
    const char folderSeparator = style == PathStyle::Windows ? '\\' : '/';
    std::vector<std::size_t> starts = CharacterStarts(path);
    const std::size_t length = starts.size();
    starts.push_back(path.size());
    const std::size_t limit = width / 2 + 2;
    std::size_t from = length;  // 1-based character position
    while (from > limit && path[starts[from - 1]] != folderSeparator) --from;
    const std::string_view tail = from == 0 ? std::string_view{} : path.substr(starts[from - 1]);
    const long long k =
        static_cast<long long>(width) - 2 - static_cast<long long>(length - (from == 0 ? length : from - 1));
    std::string result;
    if (k > 0) result = std::string(path.substr(0, starts[std::min(static_cast<std::size_t>(k), length)]));
    result += "..";
    result += tail;
    return result;
}

std::string FitPath(std::string_view path, unsigned width, PathStyle style)
{
    if (CharacterCount(path) <= width) return std::string(path);
    std::string shortened = ShortenPath(path, width, style);
    if (CharacterCount(shortened) <= width || width < 8) return shortened;
    // Even the file name is too long: ".." for the folders, then the name with its middle
    // replaced by "..", its beginning and its end with the extension kept.
    const std::size_t separator = path.find_last_of(style == PathStyle::Windows ? "\\/" : "/");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    std::vector<std::size_t> starts = CharacterStarts(name);
    const std::size_t length = starts.size();
    starts.push_back(name.size());
    const std::size_t dot = name.rfind('.');
    const std::size_t extension = dot == std::string_view::npos ? 0 : CharacterCount(name.substr(dot));
    const std::size_t room = width - 4;
    // The end keeps the extension (when it is not most of the room) and half of the room.
    const std::size_t tail = std::max<std::size_t>(room / 2, extension <= room - 3 ? extension : 0);
    const std::size_t head = room - tail;
    return ".." + std::string(name.substr(0, starts[head])) + ".." + std::string(name.substr(starts[length - tail]));
}

int IntAt(std::string_view text, int pos)
{
    std::size_t i = pos < 1 ? 0 : static_cast<std::size_t>(pos - 1);
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Saturate rather than overflow on an absurdly long run of digits.
        if (value <= std::numeric_limits<int>::max()) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace norvane
