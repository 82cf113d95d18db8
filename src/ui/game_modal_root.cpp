/*
 * Connects the in-game view to the modal root: calls go through a reference that is checked each
 * time, because the root can disappear before this port does. While the root exists, requests are
 * forwarded to it. Once it is gone, a dialog request is answered at once with a fallback choice,
 * so a story waiting on the answer does not hang, while the end menus are only logged. The end
 * menus' callbacks first pass through a guard that can limit a menu to one answer.
 */
#include "ui/game_modal_root.h"

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/ui/selectable.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/modals/modal_back_key.h"
#include "ui/modals/modal_scene.h"

namespace narravel::player::ui {
namespace {

using platform::Button;
using platform::Entity;

// Shares one "answered" flag among the callbacks of one menu: the first call of any of them runs its
// callback, every later call of any of them does nothing. A missing callback stays missing (its button
// is hidden).
class Once {
public:
    explicit Once(bool enabled) : enabled_(enabled) {}
    GameModalPort::Callback operator()(GameModalPort::Callback callback) const {
        // With the guard disabled the callback goes through unwrapped and can run on each press.
        // The setting is read when the menu is shown, so changing it later does not affect an open
        // menu.
        if (!callback || !enabled_) return callback;
        return [answered = answered_, callback = std::move(callback)] {
            // The flag is set before the callback runs, so a callback that triggers another button
            // of the same menu finds it already answered.
            if (*answered) return;
            *answered = true;
            callback();
        };
    }

private:
    bool enabled_;
    // Shared ownership lets the wrapped callbacks outlive this object, which is a local of the
    // Show method, and still see one flag.
    std::shared_ptr<bool> answered_ = std::make_shared<bool>(false);
};

bool Shown(const ModalView* view) { return view && view->GetEntity().ActiveInHierarchy() && view->IsVisible(); }

Button* ButtonOf(const ModalView* view, const char* name) {
    if (!Shown(view)) return nullptr;
    Entity* button = view->GetEntity().Find(name);
    return button ? button->GetComponent<Button>() : nullptr;
}

} // namespace

// The view receives a plain pointer while ownership goes to the caller, so destroying the returned
// port early leaves the view with a dangling pointer.
std::unique_ptr<GameModalRoot> GameModalRoot::Attach(GameUIView& view) {
    GameModalUI* root = BuildGameModalUI(view.GetEntity());
    auto port = std::make_unique<GameModalRoot>(platform::Ref<GameModalUI>(root));
    auto* backKey = view.GetEntity().AddComponent<ModalBackKey>();
    backKey->roots.push_back(platform::Ref<ModalUI>(root));
    view._modal = port.get();
    return port;
}

bool GameModalRoot::HasModals() const { return root_.Get() && root_->HasModals(); }

bool GameModalRoot::ChapterEndShown() const { return root_.Get() && Shown(root_->_chapterEnd.Get()); }

bool GameModalRoot::GameEndShown() const { return root_.Get() && Shown(root_->_gameEnd.Get()); }

Button* GameModalRoot::DefaultButton() const {
    GameModalUI* root = root_.Get();
    if (!root || !root->HasModals()) return nullptr;
    // The chapter-end menu decides alone: if its continue button is hidden the result is null, and
    // the dialogs below are not searched.
    if (ChapterEndShown()) {
        Entity* next = root->_chapterEnd->_continue.Get();
        return next && next->ActiveSelf() ? next->GetComponent<Button>() : nullptr;
    }
    // Dialogs are tried in the order confirm, banner, message; a hidden one yields null and the
    // search moves on.
    if (Button* b = ButtonOf(root->_confirm.Get(), "BtnOK")) return b;
    if (Button* b = ButtonOf(root->_banner.Get(), "BtnOK")) return b;
    return ButtonOf(root->_messageView.Get(), "BtnOK");
}

void GameModalRoot::CloseAll() {
    if (GameModalUI* root = root_.Get()) root->CloseAll();
}

bool GameModalRoot::TryCloseTopmost() {
    GameModalUI* root = root_.Get();
    return root && root->TryCloseTopmost();
}

void GameModalRoot::ShowMessage(const std::string& title, const std::string& text, Callback onOK) {
    // The callback is moved only inside the taken branch, so the fallback below still holds it
    // intact.
    if (GameModalUI* root = root_.Get()) return root->ShowMessage(title, text, std::move(onOK));
    platform::Log::Warning("The game modal root is gone: the message \"" + title + "\" is answered OK");
    if (onOK) onOK();
}

void GameModalRoot::ShowYesNoModal(const std::string& title, const std::string& text, Callback onYes, Callback onNo) {
    if (GameModalUI* root = root_.Get()) return root->ShowYesNoModal(title, text, std::move(onYes), std::move(onNo));
    platform::Log::Warning("The game modal root is gone: the question \"" + title + "\" is answered no");
    if (onNo) onNo();
}

void GameModalRoot::ShowBannerModal(std::shared_ptr<platform::Texture> picture, Callback onOK, Callback onCancel) {
    if (GameModalUI* root = root_.Get())
        return root->ShowBannerModal(std::move(picture), std::move(onOK), std::move(onCancel));
    // Without a root the banner counts as cancelled, never as accepted.
    if (onCancel) onCancel();
}

void GameModalRoot::ShowChapterEnd(bool restartFree, Callback onRestart, Callback onContinue, Callback onDramaList) {
    GameModalUI* root = root_.Get();
    if (!root) return platform::Log::Warning("The game modal root is gone: no chapter-end menu");
    // A fresh guard for each call gives each shown menu its own flag, so an answer to an earlier
    // menu does not block this one.
    Once once(answerOnce);
    root->ShowChapterEnd(restartFree, once(std::move(onRestart)), once(std::move(onContinue)),
                         once(std::move(onDramaList)));
}

void GameModalRoot::ShowGameEnd(Callback onRestartChapter, Callback onRestartEpisode, Callback onSelectSeason,
                                Callback onDramaList) {
    GameModalUI* root = root_.Get();
    if (!root) return platform::Log::Warning("The game modal root is gone: no game-end menu");
    Once once(answerOnce);
    root->ShowGameEnd(once(std::move(onRestartChapter)), once(std::move(onRestartEpisode)),
                      once(std::move(onSelectSeason)), once(std::move(onDramaList)));
}

} // namespace narravel::player::ui
