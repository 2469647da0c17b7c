// Checked writes to standard output.
#include "cli/CheckedOutput.h"

#include <cerrno>
#include <cstring>

namespace norvane::cli {

void CheckedOutput::noteFailure()
{
    // The first reason stands: later writes to a stream in error fail for the same cause.
    if (m_error == 0) m_error = errno != 0 ? errno : EIO;
}

void CheckedOutput::text(std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), m_out) != text.size()) noteFailure();
}

void CheckedOutput::line(std::string_view line)
{
    text(line);
    errno = 0;
    if (std::fputc('\n', m_out) == EOF) noteFailure();
}

void CheckedOutput::flush()
{
    errno = 0;
    if (std::fflush(m_out) != 0) noteFailure();
}

std::optional<std::string> CheckedOutput::finish()
{
    flush();
    if (m_error == 0 && std::ferror(m_out)) m_error = EIO;
    if (m_error == 0) return std::nullopt;
    return std::string(std::strerror(m_error));
}

std::string OutputFailure(std::string_view reason)
{
    return "norvane-kk: cannot write standard output: " + std::string(reason);
}

}  // namespace norvane::cli
