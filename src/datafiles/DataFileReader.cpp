// The reading operations over a data file held in memory.
#include "datafiles/DataFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/Messages.h"
#include "util/NumberSyntax.h"

namespace norvane {

namespace {

// Loads a data file into memory and hands out its lines, words and numbers. ReadDataFileBytes
// checks the kind and size of the file before readAll fetches the bytes, and open puts them into a
// reader. The reading operations share the position m_pos in m_text, which is cut at the first
// end-of-file character when the reader is made. A word that does not convert does not stop the
// reading: it yields 0 and sets the sticky error, so the caller must ask error() before using the
// values.
constexpr char EndOfFileChar = '\x1A';
constexpr std::size_t MaxNumberChars = 64;
constexpr std::size_t MaxIntegerChars = 32;

bool isBlankOrControl(char c)
{
    // Without the cast, bytes above 127 would be negative where char is signed and would count as
    // blanks.
    return static_cast<unsigned char>(c) <= 32;
}

// Appends the file's bytes to `bytes`, at most MaxDataFileBytes of them (the file may have grown
// since its size was asked); the message when it cannot.
std::optional<std::string_view> readAll(const std::string& path, std::string& bytes)
{
    char buffer[65536];
#ifdef _WIN32
    // Cleared first, since fopen need not set errno on failure and an old EACCES would give the
    // wrong message.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno == EACCES || errno == EPERM ? msg::FileNotPermitted : msg::FileUnreadable;
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
        // Checked after each block, so the string may pass the limit by at most one buffer before
        // the file is refused.
        if (bytes.size() > MaxDataFileBytes) {
            std::fclose(f);
            return msg::FileTooLarge;
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return msg::FileUnreadable;
#else
    // Not blocking: a name that became a pipe since it was looked at reads as empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == EACCES || errno == EPERM ? msg::FileNotPermitted : msg::FileUnreadable;
    for (;;) {
        // Straight into the room reserved; beyond it through the buffer.
        const std::size_t room = bytes.capacity() - bytes.size();
        const std::size_t old = bytes.size();
        ssize_t n = 0;
        if (room > 0) {
            // The string must have its full length before read may write into it. Growing to the
            // capacity allocates nothing, and the resize after the read cuts it back to what
            // arrived; a result of -1 counts as 0 there and restores the old length.
            bytes.resize(old + room);
            n = ::read(fd, bytes.data() + old, room);
            bytes.resize(old + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        } else {
            n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        }
        // A signal interrupted the call before any byte came, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const bool failed = n < 0;
            ::close(fd);
            if (failed) return msg::FileUnreadable;
            break;
        }
        if (bytes.size() > MaxDataFileBytes) {
            ::close(fd);
            return msg::FileTooLarge;
        }
    }
#endif
    return std::nullopt;
}

}  // namespace

DataFileReader::DataFileReader(std::string contents) : m_owned(std::move(contents)), m_owns(true), m_text(m_owned)
{
    endAtEofChar();
}

DataFileReader DataFileReader::over(std::string_view contents)
{
    DataFileReader in;
    in.m_text = contents;
    in.endAtEofChar();
    return in;
}

DataFileReader::DataFileReader(DataFileReader&& other) noexcept
    : m_owned(std::move(other.m_owned)), m_owns(other.m_owns), m_pos(other.m_pos), m_error(other.m_error),
      m_errorText(std::move(other.m_errorText))
{
    // An owned text needs a new view: a short string keeps its characters inside the object, so
    // the old view would still point into the other reader. The old length is kept because m_owned
    // still holds what follows an end-of-file character. A caller's text has not moved, so its
    // view is copied.
    m_text = m_owns ? std::string_view(m_owned).substr(0, other.m_text.size()) : other.m_text;
}

void DataFileReader::endAtEofChar()
{
    // Nothing behind an end-of-file character can ever be read, so it ends the text for good.
    if (auto eof = m_text.find(EndOfFileChar); eof != std::string_view::npos) m_text = m_text.substr(0, eof);
}

FileBytes ReadDataFileBytes(const std::string& path)
{
    FileBytes out;
#ifdef _WIN32
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        // No error code, or the one for a missing file, means not found; the next line singles out
        // a refused permission from the other errors.
        out.problem = ec && ec != std::errc::no_such_file_or_directory ? msg::FileUnreadable : msg::FileNotFound;
        if (ec == std::errc::permission_denied) out.problem = msg::FileNotPermitted;
        return out;
    }
    if (std::filesystem::is_directory(status)) return {{}, msg::FileIsFolder};
    if (!std::filesystem::is_regular_file(status)) return {{}, msg::FileNotRegular};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    const bool sized = !ec;
#else
    // One look at the name says what it is and how large: a pipe or a device is never opened
    // (it would block, or do what opening it does).
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        const int error = errno;
        out.problem = error == ENOENT ? msg::FileNotFound
            : error == EACCES         ? msg::FileNotPermitted
                                      : msg::FileUnreadable;
        return out;
    }
    if (S_ISDIR(named.st_mode)) return {{}, msg::FileIsFolder};
    if (!S_ISREG(named.st_mode)) return {{}, msg::FileNotRegular};
    const auto size = static_cast<std::uintmax_t>(named.st_size);
    const bool sized = true;
#endif
    if (sized && size > MaxDataFileBytes) return {{}, msg::FileTooLarge};
    // Read into room for the whole file at once: a string grown step by step may hold twice its size.
    if (sized) out.bytes.reserve(static_cast<std::size_t>(size) + 1);
    if (auto problem = readAll(path, out.bytes)) return {{}, *problem};
    return out;
}

std::optional<DataFileReader> DataFileReader::open(const std::string& path)
{
    FileBytes file = ReadDataFileBytes(path);
    if (file.problem) return std::nullopt;
    return DataFileReader(std::move(file.bytes));
}

std::string DataFileReader::readLine()
{
    return std::string(readLineView());
}

std::string_view DataFileReader::readLineView()
{
    const std::size_t start = m_pos;
    std::size_t stop = start;
    while (stop < m_text.size() && m_text[stop] != '\r' && m_text[stop] != '\n') ++stop;
    const std::string_view line = m_text.substr(start, stop - start);
    // The position is left on the line's end character, from which endLine looks for the LF:
    // "ab\r\ncd" returns "ab" and leaves the position at 4, on the "c".
    m_pos = stop;
    endLine();
    return line;
}

void DataFileReader::skipLine()
{
    endLine();
}

void DataFileReader::skipLines(int count)
{
    // Stops at the end of the text, however large the count; zero or a negative count skips
    // nothing.
    for (int i = 0; i < count && !atEnd(); ++i) endLine();
}

void DataFileReader::endLine()
{
    const std::size_t lf = m_text.find('\n', m_pos);
    m_pos = lf == std::string_view::npos ? m_text.size() : lf + 1;
}

// Line ends count as blanks, so a value missing at the end of a line is taken from the next line.
// A run longer than maxChars is cut, and its remainder becomes the next word. The result is empty
// only at the end of the text, and otherwise views m_text, which lets callers compute its offset.
std::string_view DataFileReader::nextWord(std::size_t maxChars)
{
    while (m_pos < m_text.size() && isBlankOrControl(m_text[m_pos])) ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && m_pos - start < maxChars && !isBlankOrControl(m_text[m_pos])) ++m_pos;
    return m_text.substr(start, m_pos - start);
}

double DataFileReader::readNumber()
{
    const std::string_view word = nextWord(MaxNumberChars);
    if (word.empty()) return 0.0;
    const std::optional<double> value = ParseReal(word);
    // A huge exponent may convert to infinity; no reader may store that.
    if (!value || !std::isfinite(*value)) {
        // Must come before m_error is set, because noteBadWord does nothing once an error stands.
        noteBadWord(static_cast<std::size_t>(word.data() - m_text.data()));
        m_error = true;
        return 0.0;
    }
    return *value;
}

std::int32_t DataFileReader::readInteger()
{
    const std::string_view word = nextWord(MaxIntegerChars);
    if (word.empty()) return 0;
    const std::optional<std::int32_t> value = ParseInteger(word);
    if (!value) {
        // The same order as in readNumber: note the place first, then set the error.
        noteBadWord(static_cast<std::size_t>(word.data() - m_text.data()));
        m_error = true;
        return 0;
    }
    return *value;
}

int DataFileReader::lineNumber() const
{
    const auto upTo = m_text.begin() + static_cast<std::ptrdiff_t>(std::min(m_pos, m_text.size()));
    return 1 + static_cast<int>(std::count(m_text.begin(), upTo, '\n'));
}

bool DataFileReader::onlyBlanksLeft() const
{
    // At the very end the range is empty and the answer is true.
    return std::all_of(m_text.begin() + static_cast<std::ptrdiff_t>(std::min(m_pos, m_text.size())), m_text.end(),
                       isBlankOrControl);
}

void DataFileReader::setError(std::string what)
{
    // The first error wins; one set earlier without a text stays without one.
    if (!m_error && m_errorText.empty()) m_errorText = std::move(what);
    m_error = true;
}

void DataFileReader::noteBadWord(std::size_t start)
{
    if (m_error) return;
    // When no LF comes before the word, rfind gives npos, and adding 1 wraps it to 0, the start of
    // the first line. A start of 0 is handled apart, as start - 1 would wrap and search the whole
    // text.
    const std::size_t lineStart = start == 0 ? 0 : m_text.rfind('\n', start - 1) + 1;
    const long long line =
        1 + std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n');
    // Each step from a blank to a non-blank begins a field. In " 1.5 abc" with the bad word "abc"
    // the count goes from 1 to 3, and the leading blank takes one off: field 2. Looking at i + 1
    // stays within the text, as it reaches start at most.
    int field = 1;
    for (std::size_t i = lineStart; i < start; ++i)
        if (isBlankOrControl(m_text[i]) && !isBlankOrControl(m_text[i + 1])) ++field;
    // A line with a leading blank has no empty first field.
    if (lineStart < start && isBlankOrControl(m_text[lineStart])) --field;
    m_errorText = msg::AtLineField(static_cast<int>(line), field, msg::NotANumber);
}

}  // namespace norvane
