#pragma once
// PlayerContentUI: the desktop player's stand-in for the game's story UI, on the platform UI toolkit. It is
// both sinks of the Content module: ContentUI (a text box at the bottom with the speaker's name plate and
// the line revealed letter by letter, a ready mark, an auto-mode button, the choice buttons, message and
// yes/no popups) and ContentFlowHandler (chapter and episode ends show a closing text; a jump to another
// chapter is handed to `onJumpToChapter`).
//
// Installs itself with Content::SetUI / SetFlowHandler while enabled. Everything shown is also logged at
// info level ("line", "choice offered", "chose", "popup", "chapter end"), so headless runs can be read.
//
// With `answerForReader` (headless runs) it presses the buttons itself, through the same Button::Press a
// click uses, once a choice list or popup has been up for `answerDelay` seconds: choices by the next index
// of `answers` (the first button when the list is used up or names a button that is not offered, with a
// warning), popups with their first button (OK / Yes). Banners cannot be shown and close at once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules/content_flow_handler.h"
#include "modules/content_ui.h"
#include "modules/rich_text_revealer.h"
#include "platform/core/behaviour.h"

namespace narravel::platform {
class Button;
class Camera;
class Entity;
class Image;
class Label;
class World;
} // namespace narravel::platform

namespace narravel::player {

class PlayerContentUI final : public platform::Behaviour, public ContentUI, public ContentFlowHandler {
public:
    struct Options {
        bool answerForReader = false;
        std::vector<int> answers;
        float answerDelay = 1.0f;  // seconds a list or popup stays up before it is answered
        float revealSpeed = 45.0f; // characters per second
    };

    // Builds the view on a new canvas (reference 1080 x 1920) drawn by `camera`.
    static PlayerContentUI* Create(platform::World& world, platform::Camera* camera, Options options);

    std::function<void(const std::string& chapterId)> onJumpToChapter;

    // ContentUI.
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

    // ContentFlowHandler.
    void OnInput(const std::string& nextCommandId) override;
    bool OnChoice(const std::string& commandId, const std::string& nextCommandId,
                  const std::string& purchaseId) override;
    void OnChapterEnd(const std::string& commandId) override;
    void OnJumpToChapter(const std::string& commandId, const std::string& nextChapterId) override;
    void OnEpisodeEnd(const std::string& commandId) override;
    void OnPauseChanged(bool paused) override;
    void StartAIChat(const std::string& commandId, const std::string& profile, ChatType type, int affection,
                     std::function<void()> onDone) override;

    // What is shown, for tests.
    bool TextBoxShown() const;
    std::string SpeakerShown() const;
    std::string LineShown() const; // the full line (revealed or not)
    size_t QuestionCount() const { return questions_.size(); }
    size_t PopupCount() const { return popups_.size(); }
    platform::Entity* TextBox() const { return textBox_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Popup {
        platform::Entity* root = nullptr;
        std::vector<platform::Button*> buttons;
    };

    void Build(platform::Entity& root);
    void LayoutQuestions();
    void ShowPopup(const std::string& title, const std::string& text, std::vector<std::string> captions,
                   std::vector<Callback> callbacks);
    void ClosePopup(platform::Entity* root);
    void ShowEndText(const std::string& text);
    void AnswerForReader();

    Options options_;
    platform::Entity* root_ = nullptr;
    platform::Entity* textBox_ = nullptr;
    platform::Image* boxImage_ = nullptr;
    platform::Entity* namePlate_ = nullptr;
    platform::Image* plateImage_ = nullptr;
    platform::Label* speaker_ = nullptr;
    platform::Label* line_ = nullptr;
    platform::Entity* readyIcon_ = nullptr;
    platform::Label* autoLabel_ = nullptr;
    platform::Label* endText_ = nullptr;
    platform::Entity* choiceArea_ = nullptr;
    std::vector<platform::Button*> questions_;
    std::vector<Popup> popups_;

    std::optional<RichTextRevealer> revealer_;
    std::string lineText_;
    float revealed_ = 0;
    int shownCount_ = -1;
    float alpha_ = 1;
    float interactionTime_ = 0; // seconds the current list / popup has been up
    size_t nextAnswer_ = 0;
};

} // namespace narravel::player
