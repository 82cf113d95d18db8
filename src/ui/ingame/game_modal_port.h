#pragma once
// GameModalPort: what the in-game UI needs of the game's modal root (popups, banners, chapter-end and
// game-end menus). The modal root implements it; the in-game UI opens modals only through it. Callbacks
// run at most once; CloseAll drops open modals without running their callbacks.
#include <functional>
#include <memory>
#include <string>

namespace narravel::platform {
class Texture;
}

namespace narravel::player::ui {

class GameModalPort {
public:
    using Callback = std::function<void()>;
    virtual ~GameModalPort() = default;
    virtual void CloseAll() = 0;
    // True while a modal is shown; the view's keyboard continue waits for it to close.
    virtual bool HasModals() const = 0;
    // False when nothing closed (empty stack, or a top modal that refuses the back key).
    virtual bool TryCloseTopmost() = 0;
    virtual void ShowMessage(const std::string& title, const std::string& text, Callback onOK) = 0;
    virtual void ShowYesNoModal(const std::string& title, const std::string& text, Callback onYes, Callback onNo) = 0;
    virtual void ShowBannerModal(std::shared_ptr<platform::Texture> picture, Callback onOK, Callback onCancel) = 0;
    virtual void ShowChapterEnd(bool restartFree, Callback onRestart, Callback onContinue, Callback onDramaList) = 0;
    virtual void ShowGameEnd(Callback onRestartChapter, Callback onRestartEpisode, Callback onSelectSeason,
                             Callback onDramaList) = 0;
};

} // namespace narravel::player::ui
