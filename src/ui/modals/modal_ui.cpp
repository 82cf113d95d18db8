/*
 * Moves the modal stack from one state to the next: Push and CloseModal edit it and let
 * UpdateVisible settle which entry shows, while CloseAll hides everything itself. Entries run code
 * that may call back in here, so handles are held by copy across such calls. SetVisible starts the
 * panel's fade and Update advances it.
 */
#include "ui/modals/modal_ui.h"

#include <algorithm>
#include <exception>

#include "platform/core/check.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "ui/modals/dialog_entry.h"
#include "ui/modals/message_dialogs.h"

namespace narravel::player::ui {

void ModalUI::ModalHandle::SetVisible(bool visible) {
    visible_ = visible;
    if (visible)
        entry_->Show();
    else
        entry_->Hide();
}

// Copies the settings only: a clone starts with an empty stack, a fresh fade and no rebuilds
// counted.
ModalUI::ModalUI(const ModalUI& other)
    : Behaviour(other), _messageView(other._messageView), _fadeSeconds(other._fadeSeconds) {}

void ModalUI::RemapReferences(const platform::CloneMap& map) { map.Remap(_messageView); }

void ModalUI::Awake() {
    // SetVisible binds too, as an inactive panel can get a request before this runs.
    if (!fade_.IsBound()) fade_.Bind(GetEntity());
}

// Unscaled time keeps the fade moving while game time is paused.
void ModalUI::Update() { fade_.Step(GetWorld().GetTime().UnscaledDeltaTime()); }

ModalUI::Handle ModalUI::Push(std::shared_ptr<ModalEntry> entry) {
    // Every pushed modal is a request with a view; where checks are off, a no-op entry keeps the stack whole.
    NARRAVEL_CHECK(entry != nullptr, "a null modal pushed");
    struct Empty : ModalEntry {
        void Show() override {}
        void Hide() override {}
        void Cancel() override {}
    };
    if (!entry) entry = std::make_shared<Empty>();
    auto handle = std::make_shared<ModalHandle>(std::move(entry));
    stack_.push_back(handle);
    UpdateVisible();
    return handle;
}

void ModalUI::UpdateVisible() {
    SetVisible(!stack_.empty());
    if (stack_.empty()) return;
    Handle top = stack_.back();
    // Pushing B over a visible A finds A here, hides it and shows B. Once B has closed, nothing is
    // visible and A is shown again. Closing A under B finds B, already the top, and changes
    // nothing more.
    auto shown = std::find_if(stack_.begin(), stack_.end(), [](const Handle& h) { return h->IsVisible(); });
    Handle previous = shown == stack_.end() ? nullptr : *shown;
    if (previous == top) return;
    if (previous) {
        try {
            previous->SetVisible(false);
        } catch (...) {
            // A broken view below must not keep the new top from showing.
        }
    }
    top->SetVisible(true);
    RebuildLayout();
}

void ModalUI::CloseModal(const Handle& modal) {
    auto it = std::find(stack_.begin(), stack_.end(), modal);
    if (!modal || it == stack_.end()) return;
    // The argument may refer into the stack itself, as Top's result does, so a copy keeps the
    // handle alive past the erase.
    Handle keep = modal;
    keep->SetVisible(false);
    // Hide may have re-entered and changed the stack: look the handle up again.
    it = std::find(stack_.begin(), stack_.end(), keep);
    if (it != stack_.end()) stack_.erase(it);
    UpdateVisible();
}

void ModalUI::CloseAll() {
    if (stack_.empty()) return;
    std::vector<Handle> closing;
    // Emptied before any Hide runs, so code called from there sees no open modals.
    closing.swap(stack_);
    for (auto it = closing.rbegin(); it != closing.rend(); ++it)
        (*it)->SetVisible(false);
    SetVisible(false);
    RebuildLayout();
}

bool ModalUI::TryCloseTopmost() {
    if (stack_.empty()) return false;
    Handle top = stack_.back();
    top->Cancel();
    // False means the same modal is still on top; one that closed and was replaced by another
    // counts as true.
    return stack_.empty() || stack_.back() != top;
}

const ModalUI::Handle& ModalUI::Top() const {
    static const Handle none;
    return stack_.empty() ? none : stack_.back();
}

void ModalUI::ShowMessage(const std::string& title, const std::string& text, std::function<void()> onOK) {
    auto slot = std::make_shared<std::weak_ptr<ModalHandle>>();
    // The slot is still empty here and gets its handle from Push below. The bool only fits the
    // wrapper's signature; its value is ignored.
    auto close = CloseThenCall<bool>(platform::Ref<ModalUI>(this), slot, [onOK = std::move(onOK)](bool) mutable {
        if (onOK) onOK();
    });
    *slot = Push(
        MakeDialogEntry(_messageView, MessageDialog{.title = title, .text = text, .onOK = [close] { close(true); }}));
}

void ModalUI::SetVisible(bool visible) {
    if (!fade_.IsBound()) fade_.Bind(GetEntity());
    // Both are compared, since the entity can still be active while a fade-out is running.
    if (visible == fade_.IsShown() && GetEntity().ActiveSelf() == visible) return;
    if (visible) {
        // A dialog that was fading out when the panel went away must not resume its fade now.
        if (!GetEntity().ActiveInHierarchy())
            for (platform::Entity* child : GetEntity().Children())
                if (auto* view = child->GetComponent<ModalView>(); view && !view->IsVisible()) view->FinishFade();
        fade_.Show(_fadeSeconds);
    } else
        fade_.Hide(_fadeSeconds);
}

void ModalUI::RebuildLayout() {
    ++rebuilds_;
    try {
        if (auto* rect = GetComponent<platform::RectTransform>())
            platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    } catch (const std::exception& e) {
        platform::Log::Error(e.what());
    } catch (...) {
        platform::Log::Error("Unable to rebuild the modal layout");
    }
}

} // namespace narravel::player::ui
