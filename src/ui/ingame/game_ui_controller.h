#pragma once
// GameUIController: the logic of the in-game UI. It is the content module's UI sink (ContentUI: text,
// choices, popups) and its render layer (IRenderLayer), reports what the reader sees to the story-flow
// side through its GameUIListener, and asks it for choice prices, purchases and the backlog text.
//
//   GameUIView* view = GameUIView::Build(world, uiCamera);
//   GameUIController controller(view);          // installs itself as the content module's UI
//   controller.SetListener(&storyFlowListener);  // before the chapter's first question
//
// Popups, banners and the end menus go to the view's game modal root (`GameModalPort`); without one they
// are logged and answered as dismissed. A question that arrives before a listener is installed is shown
// free (logged): there is nobody to ask for a price. Main thread only; the view must outlive it.
#include <functional>
#include <string>

#include "engine/engine_module.h"
#include "modules/content_ui.h"
#include "platform/core/statics.h"

namespace narravel::player::ui {

class GameUIListener;
class GameUIView;

class GameUIController final : public ContentUI, public IRenderLayer {
public:
    // What the app may want to trace (the player logs it); each optional.
    struct Trace {
        std::function<void(const std::string& speaker, const std::string& text)> onText;
        std::function<void(size_t index, const std::string& text, int price)> onChoiceOffered;
        std::function<void(size_t index, const std::string& text)> onChoiceTaken;
    };

    explicit GameUIController(GameUIView* view);
    ~GameUIController() override;
    GameUIController(const GameUIController&) = delete;
    GameUIController& operator=(const GameUIController&) = delete;

    void SetListener(GameUIListener* listener) { listener_ = listener; }
    GameUIListener* Listener() const { return listener_; }
    Trace trace;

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

    // IRenderLayer.
    int GetRenderDepth() override;
    void RenderInto(platform::RenderTexture& target) override;
    void SetVisible(bool visible) override;

    // For the story-flow controller.
    void ShowChapterEnd(bool restartFree, Callback onRestart, Callback onContinue, Callback onDramaList);
    void ShowGameEnd(Callback onRestartChapter, Callback onRestartEpisode, Callback onSelectSeason,
                     Callback onDramaList);
    void CloseAllModals() { CloseModals(); }
    bool TryCloseTopModal();
    void HideBacklog();
    void SetJpTextMode(bool on);
    bool IsJpTextShown() const;

    GameUIView* View() const { return view_; }

private:
    void OnBacklogVisible(bool visible);
    void ProcessQuestion(const std::string& purchaseId, const Callback& onComplete);

    GameUIView* view_ = nullptr;
    GameUIListener* listener_ = nullptr;
    platform::SinkToken uiToken_;
    size_t choiceCount_ = 0;
};

} // namespace narravel::player::ui
