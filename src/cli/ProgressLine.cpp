// Progress line drawn with a carriage return and erased with the terminal's erase-line sequence.
#include "cli/ProgressLine.h"

#ifdef _WIN32
#include <io.h>
#define NORVANE_ISATTY _isatty
#define NORVANE_FILENO _fileno
#else
#include <unistd.h>
#define NORVANE_ISATTY isatty
#define NORVANE_FILENO fileno
#endif

namespace norvane::cli {

ProgressLine::ProgressLine(std::FILE* out, std::size_t total)
    : m_out(out), m_total(total), m_active(wanted(NORVANE_ISATTY(NORVANE_FILENO(out)) != 0, total))
{}

ProgressLine::~ProgressLine()
{
    // Erases a line still on screen, so text written after this object's lifetime starts on a
    // clean line.
    clear();
}

void ProgressLine::update(std::size_t finished)
{
    if (!m_active) return;
    m_finished = finished;
    std::fprintf(m_out, "\rchecked %zu of %zu files", m_finished, m_total);
    // The text has no line end, so a line-buffered stream would hold it back without this flush.
    std::fflush(m_out);
    m_shown = true;
}

void ProgressLine::clear()
{
    // Without a shown line nothing is written, which keeps the escape sequence out of redirected
    // output.
    if (!m_shown) return;
    std::fputs("\r\x1b[K", m_out);
    std::fflush(m_out);
    m_shown = false;
}

}  // namespace norvane::cli
