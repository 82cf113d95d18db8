#pragma once
// GameModalRoot: the game's modal root (GameModalUI) as the in-game UI talks to it (GameModalPort).
// Attach builds the root's panel on the in-game view's canvas, above the text box and the choices, with a
// back key (Escape closes the top modal where the dialog allows) and hands the port to the view.
//
// The end menus' buttons call their callbacks on every press and the menus stay open until the caller
// closes them. With `answerOnce` (the default, for a caller that closes the menu on the first answer) a menu
// answers once through this port: the first press of any of its buttons wins and later presses (a double
// tap, a second button in the same frame) do nothing. A caller whose steps may stop and leave the menu up
// for another press (the app's story flow: a ticket check, a failed request) turns it off.
#include <memory>

#include "platform/core/object.h"
#include "ui/ingame/game_modal_port.h"
#include "ui/modals/modal_back_key.h"
#include "ui/modals/modal_roots.h"

namespace narravel::platform {
class Button;
}

namespace narravel::player::ui {

class GameUIView;

class GameModalRoot final : public GameModalPort {
public:
    explicit GameModalRoot(platform::Ref<GameModalUI> root) : root_(root) {}
    // Builds the root on the view's canvas with its back key and installs the result as the view's port
    // (the caller keeps it, and outlives the view's use of it).
    static std::unique_ptr<GameModalRoot> Attach(GameUIView& view);

    GameModalUI* Root() const { return root_.Get(); }
    bool answerOnce = true;
    bool HasModals() const override;
    bool ChapterEndShown() const;
    bool GameEndShown() const;
    // The button a reader who agrees would press on the shown dialog: OK, Yes, continue on the
    // chapter-end menu; none on the game-end menu (the story is over) or with nothing shown.
    platform::Button* DefaultButton() const;

    void CloseAll() override;
    bool TryCloseTopmost() override;
    void ShowMessage(const std::string& title, const std::string& text, Callback onOK) override;
    void ShowYesNoModal(const std::string& title, const std::string& text, Callback onYes, Callback onNo) override;
    void ShowBannerModal(std::shared_ptr<platform::Texture> picture, Callback onOK, Callback onCancel) override;
    void ShowChapterEnd(bool restartFree, Callback onRestart, Callback onContinue, Callback onDramaList) override;
    void ShowGameEnd(Callback onRestartChapter, Callback onRestartEpisode, Callback onSelectSeason,
                     Callback onDramaList) override;

private:
    platform::Ref<GameModalUI> root_;
};

} // namespace narravel::player::ui
