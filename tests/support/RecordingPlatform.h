// Recording fakes of the platform seams: what the logic showed, set and asked for, for tests.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Platform.h"

namespace norvane::testing {

// Message boxes that return at once instead of opening. Warnings, aborts and questions go to
// separate lists, so each list keeps its own order, but the order between a warning and a question
// is not kept.
class RecordingMessages : public MessageBoxes {
public:
    void warn(std::string_view text) override { warnings.emplace_back(text); }
    // Returns normally, just as `warn` does, so the calling code runs on after it.
    void abortWarn(std::string_view text) override { aborts.emplace_back(text); }
    /// Answers from `answers` in turn, No once they are used up.
    bool ask(std::string_view text) override
    {
        // Recorded before the script is consulted, so a question that falls back to No is listed
        // too.
        questions.emplace_back(text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> warnings;
    std::vector<std::string> aborts;
    std::vector<std::string> questions;
    std::deque<bool> answers;
};

class RecordingStatusBar : public StatusBar {
public:
    void setPanelText(int panel, std::string_view text) override
    {
        // `at` throws std::out_of_range for a panel outside 0 to 3; -1 throws as well, since the
        // cast turns it into a huge index. A rejected panel therefore adds nothing to `writes`.
        panels.at(static_cast<std::size_t>(panel)) = std::string(text);
        writes.push_back({panel, std::string(text)});
    }
    void setPanelTone(int panel, PanelTone tone) override { tones.at(static_cast<std::size_t>(panel)) = tone; }
    std::array<std::string, 4> panels;
    std::array<PanelTone, 4> tones{};
    struct Write {
        int panel;
        std::string text;
    };
    // The full history, repeats included: after "a" and then "b" on panel 1, `panels[1]` holds "b"
    // while this holds both entries.
    std::vector<Write> writes;
};

class RecordingCommandStates : public CommandStates {
public:
    void setEnabled(UiItem item, bool on) override { enabled[item] = on; }
    void setChecked(UiItem item, bool on) override { checked[item] = on; }
    void setAutoPopup(bool on) override { autoPopup = on; }
    /// The state last set, or `otherwise` when the logic never set it.
    bool isEnabled(UiItem item, bool otherwise = false) const
    {
        auto it = enabled.find(item);
        return it == enabled.end() ? otherwise : it->second;
    }
    bool isChecked(UiItem item) const
    {
        auto it = checked.find(item);
        // An item never set counts as unchecked; look in `checked` itself to tell it from one set
        // to off.
        return it != checked.end() && it->second;
    }
    std::map<UiItem, bool> enabled;
    std::map<UiItem, bool> checked;
    bool autoPopup = false;
};

/// Answers the file dialogs from a script; an exhausted script answers "cancelled".
class ScriptedFileChooser : public FileChooser {
public:
    std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) override
    {
        openRequests.push_back(request);
        return next(openAnswers);
    }
    std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        return next(saveAnswers);
    }
    // A nullopt entry scripts a cancel between answers: {nullopt, "a"} cancels the first dialog
    // and gives "a" to the second.
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;

private:
    // Takes the queue by reference because each call must use up one answer of the member it is
    // given.
    static std::optional<std::string> next(std::deque<std::optional<std::string>>& answers)
    {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class RecordingWindows : public ModalWindows {
public:
    void showDifferenceGraph() override { ++differenceGraphShown; }
    int differenceGraphShown = 0;
};

}  // namespace norvane::testing
