// The platform seams of code that runs without a window (the engine's drawings, the batch): no
// dialogs, warnings collected as text.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Platform.h"

namespace norvane::engine {

/// Keeps the warnings in the order shown; nothing waits for a user. A file may give a warning on
/// every one of millions of lines, so only the first KeptTexts texts are kept, and after them
/// only texts not kept yet (up to KeptNewTexts more); the others are counted.
class CollectingMessages : public MessageBoxes {
public:
    static constexpr std::size_t KeptTexts = 100;
    static constexpr std::size_t KeptNewTexts = 100;

    void warn(std::string_view text) override { collect(text); }
    void abortWarn(std::string_view text) override { collect(text); }
    /// The texts kept, in the order shown.
    const std::vector<std::string>& texts() const { return m_texts; }
    /// How many texts have been shown, kept or not.
    std::size_t count() const { return m_count; }
    /// How many texts have been shown so far; with `since` the kept texts shown after such a mark.
    std::size_t mark() const { return m_count; }
    std::vector<std::string> since(std::size_t mark) const;

private:
    void collect(std::string_view text);

    std::vector<std::string> m_texts;
    /// When each kept text was shown, counting every text.
    std::vector<std::size_t> m_shownAt;
    std::unordered_set<std::string> m_kept;
    std::size_t m_count = 0;
};

/// One file's platform: collected warnings, a drawing area of the main window's size with fixed
/// text metrics and no pixels, and seams that ignore what a window would show. The file chooser
/// always answers "cancelled"; the batch checker never asks it.
class BatchPlatform {
public:
    BatchPlatform();
    ~BatchPlatform();
    BatchPlatform(const BatchPlatform&) = delete;
    BatchPlatform& operator=(const BatchPlatform&) = delete;

    CollectingMessages messages;
    Platform& platform() { return *m_platform; }

private:
    struct Quiet;
    std::unique_ptr<Quiet> m_quiet;
    std::unique_ptr<Canvas> m_canvas;
    std::unique_ptr<Platform> m_platform;
};

}  // namespace norvane::engine
