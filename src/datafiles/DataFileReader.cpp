// The reading operations over a data file held in memory.
#include "datafiles/DataFileReader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "util/NumberSyntax.h"

namespace norvane {

namespace {

constexpr char EndOfFileChar = '\x1A';
constexpr std::size_t MaxNumberChars = 64;
constexpr std::size_t MaxIntegerChars = 32;

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

DataFileReader::DataFileReader(std::string contents) : m_text(std::move(contents))
{
    // Nothing behind an end-of-file character can ever be read, so it ends the text for good.
    if (auto eof = m_text.find(EndOfFileChar); eof != std::string::npos) m_text.resize(eof);
}

std::optional<DataFileReader> DataFileReader::open(const std::string& path)
{
    std::error_code ec;
    // Only regular files: a folder, a pipe or a device would fail or never end.
    if (!std::filesystem::is_regular_file(path, ec) || ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string contents;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        contents.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (contents.size() > MaxDataFileBytes) return std::nullopt;
        if (!in) break;
    }
    if (in.bad()) return std::nullopt;
    return DataFileReader(std::move(contents));
}

std::string DataFileReader::readLine()
{
    const std::size_t start = m_pos;
    std::size_t stop = start;
    while (stop < m_text.size() && m_text[stop] != '\r' && m_text[stop] != '\n') ++stop;
    std::string line = m_text.substr(start, stop - start);
    m_pos = stop;
    endLine();
    return line;
}

void DataFileReader::skipLine() { endLine(); }

void DataFileReader::skipLines(int count)
{
    for (int i = 0; i < count && !atEnd(); ++i) endLine();
}

void DataFileReader::endLine()
{
    const std::size_t lf = m_text.find('\n', m_pos);
    m_pos = lf == std::string::npos ? m_text.size() : lf + 1;
}

std::string_view DataFileReader::nextWord(std::size_t maxChars)
{
    while (m_pos < m_text.size() && isBlankOrControl(m_text[m_pos])) ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && m_pos - start < maxChars && !isBlankOrControl(m_text[m_pos])) ++m_pos;
    return std::string_view(m_text).substr(start, m_pos - start);
}

double DataFileReader::readNumber()
{
    const std::string_view word = nextWord(MaxNumberChars);
    if (word.empty()) return 0.0;
    const std::optional<double> value = ParseReal(word);
    // A huge exponent may convert to infinity; no reader may store that.
    if (!value || !std::isfinite(*value)) {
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
        m_error = true;
        return 0;
    }
    return *value;
}

}  // namespace norvane
