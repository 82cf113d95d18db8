#pragma once
// RecordingContentUI / RecordingFlowHandler: stand-ins for the in-game UI and the story flow that record
// every call ("SetText(Ann|Hello)") and keep the callbacks they are given, so a test can press buttons.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modules/content_flow_handler.h"
#include "modules/content_ui.h"

namespace narravel::test {

class RecordingContentUI : public player::ContentUI {
public:
    struct Question {
        std::string text;
        std::string purchaseID;
        Callback onChoice;
    };
    // An open popup: kind "message", "yesno" or "banner"; first = onOk / onYes / onClick, second = onNo /
    // onClose.
    struct Popup {
        std::string kind;
        std::string title;
        std::string text;
        std::shared_ptr<platform::Texture> image;
        Callback first;
        Callback second;
    };

    void SetTextBoxVisible(bool visible) override;
    void SetText(const std::string& speaker, const std::string& text) override;
    void SetTextBoxAlpha(float alpha) override;
    void CompleteText() override;
    bool IsTextComplete() override;
    void ShowAutoMode(bool autoMode) override;
    void ShowReadyIcon(bool ready) override;
    void ClearQuestions() override;
    void AddQuestion(const std::string& text, const std::string& purchaseID, Callback onChoice) override;
    void CloseModals() override;
    void ShowMessage(const std::string& title, const std::string& text, Callback onOk) override;
    void ShowYesNo(const std::string& title, const std::string& text, Callback onYes, Callback onNo) override;
    void ShowBanner(std::shared_ptr<platform::Texture> image, Callback onClick, Callback onClose) override;

    // Picks choice button `index` (the list as shown now).
    void Pick(size_t index);
    // Presses the first or second button of the newest open popup; the popup closes.
    void PressFirst();
    void PressSecond();

    size_t Count(std::string_view call) const;
    bool Has(std::string_view call) const { return Count(call) > 0; }
    // Calls since the last ClearCalls, joined with ", ".
    std::string Calls() const;
    void ClearCalls() { calls.clear(); }

    std::vector<std::string> calls;
    std::vector<Question> questions;
    std::vector<Popup> popups;
    // When true, SetText starts a reveal that runs until CompleteText (or FinishReveal).
    bool typing = true;
    bool textComplete = true;
    bool textBoxVisible = false;
    bool readyIcon = false;
    bool autoShown = false;
    float alpha = -1;
    std::string speaker;
    std::string text;

private:
    void Press(bool first);
};

class RecordingFlowHandler : public player::ContentFlowHandler {
public:
    void OnInput(const std::string& nextCommandId) override;
    bool OnChoice(const std::string& commandId, const std::string& nextCommandId,
                  const std::string& purchaseId) override;
    void OnChapterEnd(const std::string& commandId) override;
    void OnJumpToChapter(const std::string& commandId, const std::string& nextChapterId) override;
    void OnEpisodeEnd(const std::string& commandId) override;
    void OnPauseChanged(bool paused) override;
    void StartAIChat(const std::string& commandId, const std::string& profile, ChatType type, int affection,
                     std::function<void()> onDone) override;

    size_t Count(std::string_view call) const;
    bool Has(std::string_view call) const { return Count(call) > 0; }
    std::string Calls() const;

    std::vector<std::string> calls;
    bool choiceResult = true;
    std::function<void()> onChoice; // runs inside OnChoice, before it answers
    std::function<void()> chatDone; // the onDone of the last chat started
};

} // namespace narravel::test
