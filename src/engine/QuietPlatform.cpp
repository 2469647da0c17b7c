// Seams of the batch checker that collect warnings and ignore window state.
#include "engine/QuietPlatform.h"

#include "graphics/Canvas.h"
#include "graphics/HeadlessCanvas.h"

namespace norvane::engine {

namespace {

// Supplies the platform for code that runs without a window: status, command and window calls do
// nothing, file choices come back as cancelled, and warnings are collected as text. BatchPlatform
// owns these parts and joins them into one Platform. Callers take a mark before a step and then
// ask for the texts shown since.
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

struct BatchPlatform::Quiet {
    QuietStatusBar status;
    QuietCommandStates commands;
    NoFileChooser files;
    NoModalWindows windows;
};

void CollectingMessages::collect(std::string_view text)
{
    // Counted before any text is dropped, so positions stay comparable with mark(): 150 equal
    // texts leave 100 kept and a count of 150.
    const std::size_t shownAt = m_count++;
    if (m_texts.size() >= KeptTexts + KeptNewTexts) return;
    std::string kept(text);
    if (m_texts.size() >= KeptTexts && m_kept.count(kept) != 0) return;
    // Filled from the first text on, so that later repeats of early texts are recognised.
    m_kept.insert(kept);
    m_texts.push_back(std::move(kept));
    m_shownAt.push_back(shownAt);
}

std::vector<std::string> CollectingMessages::since(std::size_t mark) const
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        if (m_shownAt[i] >= mark) result.push_back(m_texts[i]);
    return result;
}

BatchPlatform::BatchPlatform()
    : m_quiet(std::make_unique<Quiet>()), m_canvas(std::make_unique<HeadlessCanvas>()),
      m_platform(std::make_unique<Platform>(
          Platform{messages, m_quiet->status, m_quiet->commands, m_quiet->files, m_quiet->windows, *m_canvas}))
{}

// Defined here because destroying m_quiet needs the complete Quiet type.
BatchPlatform::~BatchPlatform() = default;

}  // namespace norvane::engine
