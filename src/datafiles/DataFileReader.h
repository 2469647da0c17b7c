// The reading operations every data-file reader is written in: lines, numbers and integers over
// the whole file held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvane {

/// Files larger than this are refused unread: no instrument writes anything near it.
inline constexpr std::size_t MaxDataFileBytes = 64u * 1024u * 1024u;

/// The bytes of a data file, or why it could not be read (a text of Messages.h).
struct FileBytes {
    std::string bytes;
    std::optional<std::string_view> problem;
};

/// Reads a regular file of at most MaxDataFileBytes; says why otherwise: not found, a folder,
/// no permission, too large, not a regular file, a read error.
[[nodiscard]] FileBytes ReadDataFileBytes(const std::string& path);

/// A data file opened for reading, with one sticky read error that the readers set and the
/// completion looks at once, after the file has been read to its end.
class DataFileReader {
public:
    /// The text of a file; a character of code 26 ends the file there.
    explicit DataFileReader(std::string contents);
    /// Reads text that the caller keeps alive, without a copy of it.
    [[nodiscard]] static DataFileReader over(std::string_view contents);
    DataFileReader(DataFileReader&& other) noexcept;
    DataFileReader& operator=(DataFileReader&&) = delete;
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;

    /// Reads the regular file at `path`; empty when it cannot be read or exceeds MaxDataFileBytes.
    [[nodiscard]] static std::optional<DataFileReader> open(const std::string& path);

    /// The characters up to the next CR or LF (or the end); the position moves past the next LF,
    /// so text between a lone CR and the next LF is dropped.
    std::string readLine();
    /// The same as a view of the text, which lives as long as the reader's text does.
    std::string_view readLineView();
    void skipLine();
    void skipLines(int count);
    /// Skips characters of code 32 or below, then converts the next run of at most 64 characters
    /// above 32 by the number syntax. 0 without error at the end of the file; 0 and the read error
    /// when the text does not convert or overflows to an infinite value.
    double readNumber();
    /// The same with at most 32 characters and the integer syntax.
    std::int32_t readInteger();
    /// Discards the rest of the current line and moves past its LF.
    void endLine();
    /// No character is left.
    [[nodiscard]] bool atEnd() const { return m_pos >= m_text.size(); }
    /// The 1-based line of the reading position (counted on each call).
    [[nodiscard]] int lineNumber() const;
    /// Only blanks, tabs and line ends are left: reading a number would give the 0 of the end.
    [[nodiscard]] bool onlyBlanksLeft() const;
    /// Back to the first character; the read error stays.
    void rewind() { m_pos = 0; }

    [[nodiscard]] bool error() const { return m_error; }
    void setError() { m_error = true; }
    /// Sets the read error with what was wrong, when no earlier error has said it.
    void setError(std::string what);
    /// Where the first error was and what it was ("line 12, field 3 is not a number"); empty when
    /// the error has no text.
    [[nodiscard]] const std::string& errorText() const { return m_errorText; }

private:
    std::string_view nextWord(std::size_t maxChars);
    /// Notes the first number that did not convert: its line and its field among the blank-separated words.
    void noteBadWord(std::size_t start);

    DataFileReader() = default;
    void endAtEofChar();

    /// The text when the reader holds it itself; m_text views it or the caller's text.
    std::string m_owned;
    bool m_owns = false;
    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_error = false;
    std::string m_errorText;
};

}  // namespace norvane
