/*
 * Turns calls on two interfaces into calls on public std::function members, so one object can
 * serve both the story side and the UI side while its owner decides what happens. Each override
 * tests its member and passes the arguments on within the same call; nothing is queued, so a call
 * made before its callback is set is not replayed. Calls that need an answer return a fixed value
 * when no callback is set, and an AI chat without a handler is reported as done at once.
 */
#pragma once
// StoryFlowListener: one object that is both the content module's flow handler and the in-game UI's
// listener, each operation forwarding to a callback that StoryFlowController::Init sets (thirteen in all).
// An unset callback does nothing (and answers true, 0 or "" where an answer is asked).
#include <functional>
#include <string>

#include "modules/content_flow_handler.h"
#include "ui/ingame/game_ui_listener.h"

namespace narravel::app {

// A member and its override differ only in the case of the first letter: the owner assigns
// onInput, the story calls OnInput. A callback must not replace itself or destroy this object
// while it runs, because the std::function being executed would go with it.
class StoryFlowListener final : public player::ContentFlowHandler, public player::ui::GameUIListener {
public:
    using Action = std::function<void()>;

    // The content module's side.
    std::function<void(const std::string& nextCommandId)> onInput;
    std::function<bool(const std::string& commandId, const std::string& nextCommandId, const std::string& purchaseId)>
        onChoiceSelected;
    std::function<void(const std::string& commandId)> onChapterEnd;
    std::function<void(const std::string& commandId, const std::string& chapterId)> onJumpToChapter;
    std::function<void(const std::string& commandId)> onEpisodeEnd;
    std::function<void(bool paused)> onPaused;
    std::function<void(const std::string& commandId, const std::string& profile, int type, int affection,
                       Action onDone)>
        onAIChat;
    // The in-game UI's side.
    std::function<int(const std::string& purchaseId)> getPurchasePrice;
    std::function<void(const std::string& purchaseId, Action onSuccess)> purchase;
    std::function<std::string()> getBacklogText;
    std::function<void(bool visible)> onTextBoxVisible;
    std::function<void(bool visible)> onChoicesVisible;
    std::function<void(bool visible)> onBacklogVisible;

    // ContentFlowHandler.
    void OnInput(const std::string& nextCommandId) override {
        if (onInput) onInput(nextCommandId);
    }
    bool OnChoice(const std::string& commandId, const std::string& nextCommandId,
                  const std::string& purchaseId) override {
        return onChoiceSelected ? onChoiceSelected(commandId, nextCommandId, purchaseId) : true;
    }
    void OnChapterEnd(const std::string& commandId) override {
        if (onChapterEnd) onChapterEnd(commandId);
    }
    void OnJumpToChapter(const std::string& commandId, const std::string& nextChapterId) override {
        if (onJumpToChapter) onJumpToChapter(commandId, nextChapterId);
    }
    void OnEpisodeEnd(const std::string& commandId) override {
        if (onEpisodeEnd) onEpisodeEnd(commandId);
    }
    void OnPauseChanged(bool paused) override {
        if (onPaused) onPaused(paused);
    }
    void StartAIChat(const std::string& commandId, const std::string& profile, ChatType type, int affection,
                     std::function<void()> onDone) override {
        // onDone has one owner: it is moved into the callback, which then has to run it, or it is
        // run here. The type travels as a plain int.
        if (onAIChat)
            onAIChat(commandId, profile, static_cast<int>(type), affection, std::move(onDone));
        else if (onDone)
            onDone();
    }

    // GameUIListener.
    int GetChoicePrice(const std::string& purchaseId) override {
        return getPurchasePrice ? getPurchasePrice(purchaseId) : 0;
    }
    void PurchaseChoice(const std::string& purchaseId, std::function<void()> onSuccess) override {
        // Without a callback onSuccess is dropped and never run, so the choice does not count as
        // bought; compare StartAIChat, which does run its onDone.
        if (purchase) purchase(purchaseId, std::move(onSuccess));
    }
    std::string GetBacklogText() override { return getBacklogText ? getBacklogText() : std::string(); }
    void OnTextBoxVisible(bool visible) override {
        if (onTextBoxVisible) onTextBoxVisible(visible);
    }
    void OnChoicesVisible(bool visible) override {
        if (onChoicesVisible) onChoicesVisible(visible);
    }
    void OnBacklogVisible(bool visible) override {
        if (onBacklogVisible) onBacklogVisible(visible);
    }
};

} // namespace narravel::app
