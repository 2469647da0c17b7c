// The platform seams of the batch checker: no windows, no dialogs, warnings collected as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Platform.h"

namespace norvane::cli {

/// Keeps every warning in the order shown; nothing waits for a user.
class CollectingMessages : public MessageBoxes {
public:
    void warn(std::string_view text) override { m_texts.emplace_back(text); }
    void abortWarn(std::string_view text) override { m_texts.emplace_back(text); }
    const std::vector<std::string>& texts() const { return m_texts; }
    /// How many texts have been shown so far; with `since` the texts shown after such a mark.
    std::size_t mark() const { return m_texts.size(); }
    std::vector<std::string> since(std::size_t mark) const;

private:
    std::vector<std::string> m_texts;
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

}  // namespace norvane::cli
