#pragma once
// PlayerStoryFlow: the desktop player's stand-in for the app's story-flow side around the real in-game UI
// (ui::GameUIView and ui::GameUIController). It is
// - the in-game UI's listener (prices: every choice is free, as with no product list loaded; a purchase
//   succeeds at once; the backlog is the chapter's transcript from a TranscriptRecorder),
// - the content module's flow handler (chapter and episode ends show a closing text; a jump to another
//   chapter is handed to `onJumpToChapter`),
// - the owner of the game's real modal root (ui::GameModalRoot on the in-game view's canvas): the content
//   module's popups and banners, and the end menus: at a chapter's end the chapter-end menu (continue with
//   the drama's next chapter, or restart this one), after the drama's last chapter or at an episode's end
//   the game-end menu (restart the chapter, or the drama from its first chapter). Chapter changes are
//   handed to `onJumpToChapter`; the drama's chapters come from SetChapters.
// Everything shown is also logged at info level ("line", "choice offered", "chose", "popup",
// "chapter end"), so headless runs can be read.
//
// Each dialog is logged once when it shows ("dialog shown: " with its view, texts and numbered button
// captions, the agreeing button first: OK, Yes, continue, the next episode).
//
// With `answerForReader` (headless runs) it presses the buttons itself, through the same Button::Press a
// click uses, once a choice list or dialog has been up for `answerDelay` seconds: choices by the next index
// of `answers` (the first button when the list is used up or names a button that is not offered, with a
// warning), dialogs by the next index of `dialogAnswers` in that caption list (its first, agreeing button
// without one). A game-end menu with no next episode is left open unless `dialogAnswers` names a button:
// the story is over.
//
// The chapters follow each other through the drama: at the end of an episode's last chapter, when a later
// episode exists, the game-end menu offers it on its season button (this player has no season list; the
// button plays the next episode's first chapter).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/content_flow_handler.h"
#include "modules/transcript_recorder.h"
#include "platform/core/behaviour.h"
#include "platform/core/statics.h"
#include "ui/game_modal_root.h"
#include "ui/ingame/game_modal_port.h"
#include "ui/ingame/game_ui_controller.h"
#include "ui/ingame/game_ui_listener.h"
#include "ui/ingame/game_ui_view.h"

namespace narravel::platform {
class Button;
class Camera;
class Entity;
class Label;
class World;
} // namespace narravel::platform

namespace narravel::player {

class PlayerStoryFlow final : public platform::Behaviour, public ContentFlowHandler, public ui::GameUIListener {
public:
    struct Options {
        bool answerForReader = false;
        std::vector<int> answers;
        std::vector<int> dialogAnswers;
        float answerDelay = 1.0f; // seconds a list or popup stays up before it is answered
    };

    // Builds the in-game UI drawn by `camera` and this stand-in around it.
    static PlayerStoryFlow* Create(platform::World& world, platform::Camera* camera, Options options);
    ~PlayerStoryFlow() override;

    std::function<void(const std::string& chapterId)> onJumpToChapter;
    // The drama's chapters by episode, in order, and the one playing (the end menus' continue and restart).
    void SetChapters(std::vector<std::vector<std::string>> episodes, std::string playingId);

    ui::GameUIView* View() const { return view_; }
    ui::GameUIController* Controller() const { return controller_.get(); }
    TranscriptRecorder& Transcript() { return transcript_; }
    // What is shown, for tests.
    bool TextBoxShown() const;
    std::string SpeakerShown() const;
    size_t PopupCount() const;
    ui::GameModalRoot* Modals() const { return modals_.get(); }
    bool BacklogShown() const { return backlogShown_; }

    // GameUIListener.
    int GetChoicePrice(const std::string& purchaseId) override;
    void PurchaseChoice(const std::string& purchaseId, std::function<void()> onSuccess) override;
    std::string GetBacklogText() override;
    void OnTextBoxVisible(bool) override {}
    void OnChoicesVisible(bool) override {}
    void OnBacklogVisible(bool visible) override;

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

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Build(platform::World& world, platform::Camera* camera);
    void ShowChapterEndMenu();
    void ShowGameEndMenu();
    void PlayChapter(const std::string& chapterId, const char* why);
    void AnswerForReader();
    void LogShownDialog();
    platform::Button* AgreeingButton() const;
    // The episode of the playing chapter, and the first chapter of the episode after it (empty: none).
    const std::vector<std::string>* PlayingEpisode() const;
    std::string NextEpisodeStart() const;
    std::string Stamp() const;

    Options options_;
    ui::GameUIView* view_ = nullptr;
    std::unique_ptr<ui::GameUIController> controller_;
    TranscriptRecorder transcript_;
    platform::SinkToken flowToken_;
    std::unique_ptr<ui::GameModalRoot> modals_;
    std::vector<std::vector<std::string>> episodes_;
    std::string playingId_;
    bool backlogShown_ = false;
    bool transcriptRegistered_ = false;
    float interactionTime_ = 0; // seconds the current list / popup has been up
    size_t nextAnswer_ = 0;
    size_t nextDialogAnswer_ = 0;
    const void* loggedDialog_ = nullptr; // the modal request last logged
    bool gameEndLeftOpen_ = false;
};

} // namespace narravel::player
