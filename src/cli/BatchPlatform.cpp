// Seams of the batch checker that collect warnings and ignore window state.
#include "cli/BatchPlatform.h"

#include "graphics/Canvas.h"
#include "graphics/HeadlessCanvas.h"

namespace norvane::cli {

namespace {

// Panel texts are dropped, so code that writes to a status bar can run without a window.
class QuietStatusBar : public StatusBar {
public:
    void setPanelText(int, std::string_view) override {}
};

class QuietCommandStates : public CommandStates {
public:
    void setEnabled(UiItem, bool) override {}
    void setChecked(UiItem, bool) override {}
    void setAutoPopup(bool) override {}
};

class NoFileChooser : public FileChooser {
public:
    std::optional<std::string> chooseOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
};

// The difference graph is not shown; the batch checker computes the residuals itself.
class NoModalWindows : public ModalWindows {
public:
    void showDifferenceGraph() override {}
};

}  // namespace

// Defined here because the header only declares it; one allocation owns the four stateless seams
// for as long as the BatchPlatform lives.
struct BatchPlatform::Quiet {
    QuietStatusBar status;
    QuietCommandStates commands;
    NoFileChooser files;
    NoModalWindows windows;
};

std::vector<std::string> CollectingMessages::since(std::size_t mark) const
{
    // The mark is clamped to the number of texts: with three texts, mark 2 yields the third, and
    // mark 5 yields an empty list instead of an iterator past the end.
    return {m_texts.begin() + static_cast<std::ptrdiff_t>(std::min(mark, m_texts.size())), m_texts.end()};
}

// Members initialize in header order, so m_quiet and m_canvas must stay declared before
// m_platform, whose initializer dereferences both.
BatchPlatform::BatchPlatform()
    : m_quiet(std::make_unique<Quiet>()),
      m_canvas(std::make_unique<HeadlessCanvas>()),
      m_platform(std::make_unique<Platform>(
          Platform{messages, m_quiet->status, m_quiet->commands, m_quiet->files, m_quiet->windows, *m_canvas}))
{
}

// Defaulted here, where Quiet is complete, because unique_ptr cannot delete an incomplete type.
BatchPlatform::~BatchPlatform() = default;

}  // namespace norvane::cli
